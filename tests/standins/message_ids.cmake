# Finds the message ids that the module and the stand-ins can show in their
# sources and writes them as rows of a C++ table, {id, "file"},:
#   cmake -DROOT=<source folder> -DOUTPUT=<file> -P message_ids.cmake
# An id is the value of a constant or enumerator kIds... or kMsg..., of
# K4CF_MSG_..., or the argument of TextOrInternalError.
file(GLOB_RECURSE sources RELATIVE ${ROOT}
     ${ROOT}/exp/*.cpp ${ROOT}/exp/*.h ${ROOT}/plugin/*.cpp ${ROOT}/plugin/*.h ${ROOT}/dialogs/*.cpp
     ${ROOT}/dialogs/*.h ${ROOT}/model/*.cpp ${ROOT}/model/*.h ${ROOT}/blob/*.cpp ${ROOT}/blob/*.h
     ${ROOT}/standins/*.cpp ${ROOT}/standins/*.h)
list(SORT sources)
set(pattern "k(Ids|Msg)[A-Za-z0-9_]* = [0-9]+|K4CF_MSG_[A-Z_]+ = [0-9]+|TextOrInternalError\\([0-9]+\\)")
set(rows "")
foreach(source ${sources})
  file(READ ${ROOT}/${source} text)
  string(REGEX MATCHALL "${pattern}" found "${text}")
  foreach(match ${found})
    string(REGEX MATCH "[0-9]+\\)?$" id "${match}")
    string(REPLACE ")" "" id "${id}")
    string(APPEND rows "{${id}, \"${source}\"},\n")
  endforeach()
endforeach()
file(WRITE ${OUTPUT}.new "${rows}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
