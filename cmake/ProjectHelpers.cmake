# Build helpers shared by the module, the stand-ins and the tests.

# The width of this build, from the toolchain file: 32 is the product (as the
# host loads it), 64 the test build of machines that cannot run 32-bit code.
# Code sees it as QOR_POINTER_BITS; each width has its Wine loader and prefix kind.
math(EXPR QOR_POINTER_BITS "${CMAKE_SIZEOF_VOID_P} * 8")
if(QOR_POINTER_BITS EQUAL 32)
  set(QOR_WINEARCH win32)
  set(QOR_WINE_LOADER /usr/lib/wine/wine)
  set(QOR_GCC_RUNTIME_DLL libgcc_s_dw2-1.dll)
elseif(QOR_POINTER_BITS EQUAL 64)
  set(QOR_WINEARCH win64)
  set(QOR_WINE_LOADER /usr/lib/wine/wine64)
  set(QOR_GCC_RUNTIME_DLL libgcc_s_seh-1.dll)
else()
  message(FATAL_ERROR "no build for ${QOR_POINTER_BITS}-bit pointers")
endif()

set(QOR_WARNINGS -Wall -Wextra)
set(QOR_DEFINES WIN32 _WINDOWS STRICT WINVER=0x0601 _WIN32_WINNT=0x0601 NOMINMAX
                QOR_POINTER_BITS=${QOR_POINTER_BITS})

# Source paths as the code sees them (__FILE__ in exception texts, which the user
# reads in the error box) and as the debug information names them: relative to
# the checkout, "plugin/MenuCommands.cpp", wherever the checkout lies. The build
# folder (files generated there, the compiler's working folder) reads
# "build/<its name>", as a build folder of the checkout does, wherever it lies;
# the compiler tries the later map first.
get_filename_component(QOR_BUILD_NAME ${CMAKE_BINARY_DIR} NAME)
set(QOR_PATH_MAPS -ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                  -ffile-prefix-map=${CMAKE_BINARY_DIR}=build/${QOR_BUILD_NAME})

# Compile settings of our own code.
function(qor_target_defaults target)
  target_compile_options(${target} PRIVATE ${QOR_WARNINGS} ${QOR_PATH_MAPS})
  target_compile_definitions(${target} PRIVATE ${QOR_DEFINES})
endfunction()

# The C++ runtime is shared by every binary: copy its DLLs beside them.
function(qor_copy_toolchain_runtime)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                  OUTPUT_VARIABLE stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${QOR_GCC_RUNTIME_DLL}
                  OUTPUT_VARIABLE gcc_s OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                  OUTPUT_VARIABLE pthread OUTPUT_STRIP_TRAILING_WHITESPACE)
  foreach(dll ${stdcxx} ${gcc_s} ${pthread})
    if(NOT IS_ABSOLUTE ${dll} OR NOT EXISTS ${dll})
      message(FATAL_ERROR "toolchain runtime DLL not found: ${dll}")
    endif()
    file(COPY ${dll} DESTINATION ${QOR_BIN})
  endforeach()
  set(QOR_RUNTIME_DLLS ${stdcxx} ${gcc_s} ${pthread} CACHE INTERNAL "")
endfunction()

# Boost and nlohmann-json reach the cross build through a folder that holds only them.
function(qor_thirdparty_includes)
  set(dir ${CMAKE_BINARY_DIR}/thirdparty-include)
  file(MAKE_DIRECTORY ${dir})
  foreach(lib boost nlohmann)
    if(NOT EXISTS /usr/include/${lib})
      message(FATAL_ERROR "/usr/include/${lib} is missing: run scripts/setup.sh")
    endif()
    if(NOT EXISTS ${dir}/${lib})
      file(CREATE_LINK /usr/include/${lib} ${dir}/${lib} SYMBOLIC)
    endif()
  endforeach()
  add_library(thirdparty INTERFACE)
  target_include_directories(thirdparty SYSTEM INTERFACE ${dir})
endfunction()

# A DLL built from our sources, optionally with a .def file.
#   qor_dll(name SOURCES ... [DEF file] [LIBS ...] [DEFINES ...] [OUTPUT_NAME n] [OUTPUT_DIR d])
# OUTPUT_DIR takes the DLL and its import library, so that a variant built under
# the name of another DLL (OUTPUT_NAME) overwrites neither.
function(qor_dll name)
  cmake_parse_arguments(A "" "DEF;OUTPUT_NAME;OUTPUT_DIR" "SOURCES;LIBS;DEFINES" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  qor_target_defaults(${name})
  set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX "lib")
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  if(A_OUTPUT_DIR)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${A_OUTPUT_DIR}
                                             ARCHIVE_OUTPUT_DIRECTORY ${A_OUTPUT_DIR})
  endif()
  if(A_DEFINES)
    target_compile_definitions(${name} PRIVATE ${A_DEFINES})
  endif()
  if(A_DEF)
    # The .def file names the exports exactly; no stdcall decoration on top.
    target_sources(${name} PRIVATE ${A_DEF})
    target_link_options(${name} PRIVATE -Wl,--enable-stdcall-fixup -Wl,--exclude-all-symbols)
  endif()
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
endfunction()

# A resource-only DLL (string tables, dialogs, icons) from .rc files; no code, no entry point.
#   qor_resource_dll(name SOURCES file.rc ... [OUTPUT_DIR d])
function(qor_resource_dll name)
  cmake_parse_arguments(A "" "OUTPUT_DIR" "SOURCES" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" LINKER_LANGUAGE C)
  target_link_options(${name} PRIVATE -nostdlib -Wl,-e,0)
  if(A_OUTPUT_DIR)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${A_OUTPUT_DIR}
                                             ARCHIVE_OUTPUT_DIRECTORY ${A_OUTPUT_DIR})
  endif()
endfunction()

# Folder of variant DLLs: each variant target gets build/variants/<target>/.
set(QOR_VARIANTS ${CMAKE_BINARY_DIR}/variants)

# A folder of its own under a build's bin folder, for programs that must see a chosen set of
# DLLs: the loader takes a DLL from the program's folder first, and a missing
# DLL is simply not there. The C++ runtime DLLs and standinkit.dll are always copied.
#   qor_bin_folder(name [DLLS target[=file.dll] ...])
# target=file.dll copies the target's DLL under another name. Programs go into
# the folder with RUNTIME_OUTPUT_DIRECTORY ${QOR_BIN}/<name> and
# add_dependencies(<program> qor_bin_<name>); qor_test(... DIR name) does both.
function(qor_bin_folder name)
  cmake_parse_arguments(A "" "" "DLLS" ${ARGN})
  set(dir ${QOR_BIN}/${name})
  set(outputs)
  foreach(dll ${QOR_RUNTIME_DLLS})
    get_filename_component(file ${dll} NAME)
    add_custom_command(OUTPUT ${dir}/${file}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dll} ${dir}/${file}
      DEPENDS ${dll} VERBATIM)
    list(APPEND outputs ${dir}/${file})
  endforeach()
  # The stand-ins share the call log of standinkit.dll: wherever one of them is, it is.
  if(TARGET standinkit AND NOT standinkit IN_LIST A_DLLS)
    list(APPEND A_DLLS standinkit)
  endif()
  foreach(spec ${A_DLLS})
    if(spec MATCHES "^([^=]+)=(.+)$")
      set(target ${CMAKE_MATCH_1})
      set(file ${CMAKE_MATCH_2})
    else()
      set(target ${spec})
      set(file $<TARGET_FILE_NAME:${spec}>)
    endif()
    if(NOT TARGET ${target})
      message(FATAL_ERROR "qor_bin_folder(${name}): no target ${target}")
    endif()
    # One stamp per entry: the output name may be a generator expression.
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/qor_bin_${name}_${target}.stamp)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> ${dir}/${file}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${target} VERBATIM)
    list(APPEND outputs ${stamp})
  endforeach()
  add_custom_target(qor_bin_${name} DEPENDS ${outputs})
endfunction()

# A GoogleTest executable; every test case runs in its own Wine process.
#   qor_test(name SOURCES ... [LIBS ...] [DIR folder [DLLS ...]] [PROPERTIES ...] [OWN_MAIN])
# DIR puts the test into its own folder of its build's bin (see qor_bin_folder) with
# the DLLs listed; tests that share a folder name it with DLLS once. Its test
# cases are named "<folder>/Suite.Case".
function(qor_test name)
  cmake_parse_arguments(A "OWN_MAIN" "DIR" "SOURCES;LIBS;PROPERTIES;DLLS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  qor_target_defaults(${name})
  target_link_libraries(${name} PRIVATE gmock gtest ${A_LIBS})
  if(NOT A_OWN_MAIN)
    target_link_libraries(${name} PRIVATE gtest_main)
  endif()
  set(workdir ${QOR_BIN})
  set(prefix "")
  if(A_DIR)
    set(workdir ${QOR_BIN}/${A_DIR})
    set(prefix "${A_DIR}/")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${workdir})
    if(NOT TARGET qor_bin_${A_DIR})
      qor_bin_folder(${A_DIR} DLLS ${A_DLLS})
    elseif(A_DLLS)
      message(FATAL_ERROR "qor_test(${name}): the DLLs of folder ${A_DIR} are set already")
    endif()
    add_dependencies(${name} qor_bin_${A_DIR})
  elseif(A_DLLS)
    message(FATAL_ERROR "qor_test(${name}): DLLS needs DIR")
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${prefix}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${workdir}
    PROPERTIES TIMEOUT 120 ${A_PROPERTIES})
endfunction()
