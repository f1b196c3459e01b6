# Compiles a probe of format calls with the module's compiler and flags, and
# requires a format warning on each of its lines marked "// warns" and on no other:
#   cmake -DCOMPILER=<c++> -DSOURCE=<probe.cpp> -DFLAGS=<flag|flag|...> -P check_format_warnings.cmake
string(REPLACE "|" ";" flags "${FLAGS}")
execute_process(COMMAND ${COMPILER} ${flags} -fsyntax-only -Wall -Wextra ${SOURCE}
                RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE output_out)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the probe does not compile:\n${output}")
endif()

file(STRINGS ${SOURCE} lines)
set(expected "")
set(number 0)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(line MATCHES "// warns$")
    list(APPEND expected ${number})
  endif()
endforeach()

get_filename_component(name ${SOURCE} NAME)
string(REGEX MATCHALL "${name}:[0-9]+:[0-9]+: warning: [^\n]*" warnings "${output}")
set(warned "")
foreach(warning IN LISTS warnings)
  if(NOT warning MATCHES "\\[-Wformat(=|-extra-args)\\]$")
    message(FATAL_ERROR "a warning that is not a format check: ${warning}")
  endif()
  string(REGEX MATCH "^${name}:([0-9]+):" _ "${warning}")
  list(APPEND warned ${CMAKE_MATCH_1})
endforeach()
list(REMOVE_DUPLICATES warned)

set(missing ${expected})
list(REMOVE_ITEM missing ${warned})
set(unexpected ${warned})
list(REMOVE_ITEM unexpected ${expected})
if(missing OR unexpected)
  message(FATAL_ERROR "lines marked \"warns\" without a format warning: ${missing}; "
                      "lines with one that are not marked: ${unexpected}\n${output}")
endif()
list(LENGTH expected count)
message(STATUS "${count} wrong format calls warned, the right ones not")
