# Puts an executable into a folder of its build's bin of its own, beside only the given DLLs
# and the C++ runtime, so that the libraries it loads by name are exactly these; a stand-in
# comes with the call log it writes (standinkit.dll), as in qor_bin_folder.
#   engine_api_dll_folder(target FOLDER folder [DLLS targets...])
function(engine_api_dll_folder target)
  cmake_parse_arguments(A "" "FOLDER" "DLLS" ${ARGN})
  set(folder ${QOR_BIN}/${A_FOLDER})
  if(A_DLLS AND NOT standinkit IN_LIST A_DLLS)
    list(APPEND A_DLLS standinkit)
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
  set(copies)
  foreach(dll ${A_DLLS})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${dll}> ${folder})
    add_dependencies(${target} ${dll})
  endforeach()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QOR_RUNTIME_DLLS} ${folder}
    ${copies}
    VERBATIM)
endfunction()
