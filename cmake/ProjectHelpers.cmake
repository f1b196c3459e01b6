# Build helpers shared by the module, the stand-ins and the tests.

set(QOR_WARNINGS -Wall -Wextra)
set(QOR_DEFINES WIN32 _WINDOWS STRICT WINVER=0x0601 _WIN32_WINNT=0x0601 NOMINMAX)

# Compile settings of our own code.
function(qor_target_defaults target)
  target_compile_options(${target} PRIVATE ${QOR_WARNINGS})
  target_compile_definitions(${target} PRIVATE ${QOR_DEFINES})
endfunction()

# The C++ runtime is shared by every binary: copy its DLLs beside them.
function(qor_copy_toolchain_runtime)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                  OUTPUT_VARIABLE stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_dw2-1.dll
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
#   qor_dll(name SOURCES ... [DEF file] [LIBS ...] [OUTPUT_NAME n] [OUTPUT_DIR d])
function(qor_dll name)
  cmake_parse_arguments(A "" "DEF;OUTPUT_NAME;OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  qor_target_defaults(${name})
  set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX "lib")
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  if(A_OUTPUT_DIR)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${A_OUTPUT_DIR})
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

# A GoogleTest executable; every test case runs in its own Wine process.
#   qor_test(name SOURCES ... [LIBS ...] [DIR bin-subdir] [PROPERTIES ...] [OWN_MAIN])
function(qor_test name)
  cmake_parse_arguments(A "OWN_MAIN" "DIR" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  qor_target_defaults(${name})
  target_link_libraries(${name} PRIVATE gmock gtest ${A_LIBS})
  if(NOT A_OWN_MAIN)
    target_link_libraries(${name} PRIVATE gtest_main)
  endif()
  set(workdir ${QOR_BIN})
  if(A_DIR)
    set(workdir ${QOR_BIN}/${A_DIR})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${workdir})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${workdir}
    PROPERTIES TIMEOUT 120 ${A_PROPERTIES})
endfunction()
