# ExtFuncs.dll read from its file, without running it: the image of the build's
# width and exactly the export names that the host looks up.
#   cmake -DOBJDUMP=<objdump> -DDLL=<ExtFuncs.dll> -DBITS=32|64 -P check_module_image.cmake
set(expected_exports
  "?DoVekMsgBox@@YGHPAUHWND__@@IJJ@Z"
  "?DoVekMsgBox@@YGHPAUHWND__@@IPAV?$vector@PBDV?$allocator@PBD@std@@@std@@JJ@Z"
  "?DoVekMsgBox@@YGHPAUHWND__@@IPBD1JJ@Z"
  "?DoVekMsgBox@@YGHPAUHWND__@@IPBDJJ@Z"
  SpecButtonFunc
  UVX_BlockDialog
  UVX_BlockTypeCopy
  UVX_ChartContainerInit
  UVX_ChartHelp
  UVX_ChartMenuItemContextCheck
  UVX_ChartMenuItemGet
  UVX_EditMenuItemContextCheck
  UVX_EditMenuItemGetV6_1
  UVX_ExtrasMenuItemGetV6_1
  UVX_GlobalVarConnect
  UVX_Initialize
  UVX_IsAssignable
  UVX_IsConnectable
  UVX_ObjectCopyPost
  UVX_ObjectCopyPre
  UVX_ObjectCreate
  UVX_ObjectDelete
  UVX_ObjectMovePost
  UVX_ObjectMovePre
  UVX_OnChartMenuItem
  UVX_OnEditMenuItem
  UVX_OnExtrasMenuItem
  UVX_PostAssign
  UVX_PostConnect
  UVX_TaskCopy
  UVX_Uninitialize)

if(BITS EQUAL 32)
  set(format "pei-i386")
  set(magic "010b (PE32)")
else()
  set(format "pei-x86-64")
  set(magic "020b (PE32+)")
endif()

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed: ${status}")
endif()
set(failures)
if(NOT dump MATCHES "file format ${format}\n")
  list(APPEND failures "not of file format ${format}")
endif()
string(REGEX MATCH "\nMagic\t+[0-9a-f]+\t[^\n]*" magic_line "${dump}")
string(REGEX REPLACE "^\nMagic\t+" "" magic_line "${magic_line}")
string(REPLACE "\t" " " magic_line "${magic_line}")
if(NOT magic_line STREQUAL magic)
  list(APPEND failures "optional header magic \"${magic_line}\", not \"${magic}\"")
endif()

# The names between "[Ordinal/Name Pointer] Table" and the next empty line.
set(exports)
string(FIND "${dump}" "[Ordinal/Name Pointer] Table\n" start)
if(start GREATER_EQUAL 0)
  string(SUBSTRING "${dump}" ${start} -1 table)
  string(REGEX REPLACE "\n\n.*" "" table "${table}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${table}")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${entry}")
    list(APPEND exports "${name}")
  endforeach()
endif()
list(SORT exports)
list(SORT expected_exports)
if(NOT exports STREQUAL expected_exports)
  string(REPLACE ";" "\n  " got "${exports}")
  list(APPEND failures "exports other than the host's names:\n  ${got}")
endif()

if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${DLL}:\n${failures}")
endif()
message(STATUS "${DLL}: ${format}, ${magic}, the host's export names")
