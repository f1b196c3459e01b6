// The functions of the chart engine library Q9DATMOD.DLL that the module calls.
//
// One table holds every function with its parameters: type, name and how the
// module's call trace shows it (the engine side ignores that column). The module
// defines these names as its binding proxies, the engine library as its
// implementations; both include this header, so their signatures cannot drift
// (a C function declared twice with different parameters does not compile, and
// each function has a pointer type name##_t for static_assert).
//
// Every function is cdecl and exported under its plain name, except gl_CpuIdGet,
// a C++ overload exported under its MSVC-decorated name kGlCpuIdGetExportName.
#pragma once

#include <windows.h>

#include <boost/preprocessor/punctuation/comma_if.hpp>
#include <boost/preprocessor/seq/for_each_i.hpp>
#include <boost/preprocessor/tuple/elem.hpp>

#include "EngineRecords.h"
#include "EngineTypes.h"

// A parameter: ((type, name, direction, trace kind, trace name)).
// Directions: Both (an "IN:" line before and an "OUT:" line after the call),
// InOnly, OutOnly, None. Trace kinds: see EngineTrace.h; TextOut marks a text
// that the engine writes into the caller's buffer.
#define QOR_ENGINE_P(type, name, kind) ((type, name, Both, kind, #name))
#define QOR_ENGINE_PN(type, name, kind, label) ((type, name, Both, kind, label))
#define QOR_ENGINE_U(type, name) ((type, name, None, Untraced, ""))
#define QOR_ENGINE_U_TEXT_OUT(name) ((char*, name, None, TextOut, ""))
#define QOR_ENGINE_TID QOR_ENGINE_PN(unsigned short, prevTransactionId, Tid, "prevTransactionId ")

// Functions that return an EngineErrorId and are exported under their plain names.
#define QOR_ENGINE_FUNCTIONS(X)                                                                   \
    X(gl_ProjectPathGet, QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_P(char*, projectPath, TextOut) \
          QOR_ENGINE_P(char*, projectFile, TextOut) QOR_ENGINE_TID)                                  \
    X(gl_ProcSeqElemPredGet, QOR_ENGINE_P(ObjectId, asTaskId, Id) QOR_ENGINE_P(ObjectId, objectId, Id) \
          QOR_ENGINE_P(ObjectId*, predId, Id) QOR_ENGINE_U(unsigned long long*, predInfo) QOR_ENGINE_TID) \
    X(gl_LocalRunSeqPtrSet, QOR_ENGINE_P(ObjectId, chartId, Id) QOR_ENGINE_P(ObjectId, parentId, Id) \
          QOR_ENGINE_P(ObjectId, predId, Id) QOR_ENGINE_TID)                                      \
    X(gl_LocalRunSeqPtrGet, QOR_ENGINE_P(ObjectId, chartId, Id) QOR_ENGINE_P(ObjectId*, asTaskId, Id) \
          QOR_ENGINE_P(ObjectId*, parentId, Id) QOR_ENGINE_P(ObjectId*, predId, Id) QOR_ENGINE_TID) \
    X(gl_ObjectAsTasksGet, QOR_ENGINE_P(MODE, mode, Mode) QOR_ENGINE_P(ObjectId, objectId, Id)    \
          QOR_ENGINE_P(ObjectId*, procGroupId, Id) QOR_ENGINE_P(ObjectId*, asTaskId, Id)          \
          QOR_ENGINE_U(OutAsTask*, outAsTask) QOR_ENGINE_TID)                                     \
    X(gl_RunSeqElemsMove, QOR_ENGINE_U(const GlElemList*, elements)                               \
          QOR_ENGINE_P(ObjectId, sourceParentId, Id) QOR_ENGINE_P(ObjectId, destParentId, Id)     \
          QOR_ENGINE_P(ObjectId, destPredId, Id) QOR_ENGINE_TID)                                  \
    X(gl_LogicalPathGetV6_0, QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_U(long*, selector)   \
          QOR_ENGINE_P(char*, projectName, TextOut) QOR_ENGINE_P(char*, logicalPath, TextOut)     \
          QOR_ENGINE_P(char*, objectName, TextOut) QOR_ENGINE_P(char*, separator, Char)           \
          QOR_ENGINE_PN(BOOL, useFullTHPath, Flag, "useFullTHPath ") QOR_ENGINE_TID)              \
    X(gl_ObjectPropertiesGet, QOR_ENGINE_P(ObjectId, objectId, Id)                                \
          QOR_ENGINE_U(GlProperties*, properties) QOR_ENGINE_TID)                                 \
    X(gl_ObjectCommentGet, QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_U_TEXT_OUT(comment)     \
          QOR_ENGINE_TID)                                                                         \
    X(gl_ObjectCommentSet, QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_U(const char*, comment) \
          QOR_ENGINE_TID)                                                                         \
    X(gl_ObjectNameGet, QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_U_TEXT_OUT(name) QOR_ENGINE_TID) \
    X(gl_ObjectCheck, QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_TID)                        \
    X(gl_ObjectIdToSurrogate, QOR_ENGINE_P(ObjectId, objectId, Id)                                \
          QOR_ENGINE_U(unsigned long long*, surrogate) QOR_ENGINE_TID)                            \
    X(gl_TimeStampGet, QOR_ENGINE_P(ObjectId, objectId, Id)                                       \
          QOR_ENGINE_U(IEC_DateAndTime*, timeStamp) QOR_ENGINE_TID)                               \
    X(gl_TimeStampAlterationGet, QOR_ENGINE_P(ObjectId, cpuId, Id)                                \
          QOR_ENGINE_U(IEC_DateAndTime*, timeStamp) QOR_ENGINE_TID)                               \
    X(gl_TimeStampAsStructureAlterationGet, QOR_ENGINE_P(ObjectId, cpuId, Id)                     \
          QOR_ENGINE_U(IEC_DateAndTime*, timeStamp) QOR_ENGINE_TID)                               \
    X(gl_TimestampSYStoIEC, QOR_ENGINE_U(SYSTEMTIME, systemTime)                                  \
          QOR_ENGINE_U(IEC_DateAndTime*, dateAndTime))                                            \
    X(gl_TimestampIECtoSYS, QOR_ENGINE_U(const IEC_DateAndTime*, dateAndTime)                     \
          QOR_ENGINE_U(SYSTEMTIME*, systemTime))                                                  \
    X(gl_UdaUpdate, QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_U(BOOL, createFlag)           \
          QOR_ENGINE_P(const GlUda*, uda, Uda) QOR_ENGINE_TID)                                    \
    X(gl_UdasGet, QOR_ENGINE_P(MODE, mode, Mode) QOR_ENGINE_P(ObjectId, objectId, Id)             \
          QOR_ENGINE_U(unsigned long long*, iter) QOR_ENGINE_P(GlUda*, uda, Uda) QOR_ENGINE_TID)  \
    X(gl_UdaGet, QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_P(GlUda*, uda, Uda) QOR_ENGINE_TID) \
    X(gl_UdaRemove, QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_P(const GlUda*, uda, Uda)     \
          QOR_ENGINE_TID)                                                                         \
    X(gl_GlobalDeclCreate, QOR_ENGINE_P(const char*, projectPath, Text)                           \
          QOR_ENGINE_P(ObjectId*, globalDeclId, Id) QOR_ENGINE_P(ObjectId*, enumTypesId, Id)      \
          QOR_ENGINE_P(ObjectId*, unitsId, Id) QOR_ENGINE_TID)                                    \
    X(gl_UnitCreate, QOR_ENGINE_P(ObjectId, unitsId, Id) QOR_ENGINE_P(const char*, unitName, Text) \
          QOR_ENGINE_P(ObjectId*, unitId, Id) QOR_ENGINE_TID)                                     \
    X(gl_ObjectId_2_OD, QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_P(tagTOD*, OD, Tod)       \
          QOR_ENGINE_TID)                                                                         \
    /* Lists of a resource, a task, a group, a chart, a block and a variable. */                  \
    X(iec_GlobalVarsGet, QOR_ENGINE_P(MODE, mode, Mode) QOR_ENGINE_P(ObjectId, resourceId, Id)    \
          QOR_ENGINE_P(ObjectId*, globalVarId, Id) QOR_ENGINE_TID)                                \
    X(iec_TasksGet, QOR_ENGINE_P(MODE, mode, Mode) QOR_ENGINE_P(ObjectId, resourceId, Id)         \
          QOR_ENGINE_P(ObjectId*, taskId, Id) QOR_ENGINE_TID)                                     \
    X(iec_TaskElementsGet, QOR_ENGINE_P(MODE, mode, Mode) QOR_ENGINE_U(IEC_SELECT, filter)        \
          QOR_ENGINE_P(ObjectId, taskId, Id) QOR_ENGINE_P(ObjectId*, elementId, Id)               \
          QOR_ENGINE_U(IEC_OBJECT_TYPE*, objectType) QOR_ENGINE_TID)                              \
    X(iec_ProcessingGroupBlocksGet, QOR_ENGINE_P(MODE, mode, Mode) QOR_ENGINE_U(IEC_SELECT, filter) \
          QOR_ENGINE_P(ObjectId, procGroupId, Id) QOR_ENGINE_P(ObjectId*, blockId, Id)            \
          QOR_ENGINE_U(IEC_OBJECT_TYPE*, objectType) QOR_ENGINE_TID)                              \
    X(iec_ChartsGet, QOR_ENGINE_P(MODE, mode, Mode) QOR_ENGINE_U(IEC_SELECT, filter)              \
          QOR_ENGINE_P(ObjectId, resourceId, Id) QOR_ENGINE_P(ObjectId*, chartId, Id)             \
          QOR_ENGINE_U(IEC_OBJECT_TYPE*, objectType) QOR_ENGINE_TID)                              \
    X(iec_VekBlocksGet, QOR_ENGINE_P(MODE, mode, Mode) QOR_ENGINE_U(IEC_SELECT, filter)           \
          QOR_ENGINE_P(ObjectId, chartId, Id) QOR_ENGINE_P(unsigned long long*, iter, Id)         \
          QOR_ENGINE_P(ObjectId*, blockId, Id) QOR_ENGINE_U(IEC_OBJECT_TYPE*, objectType)         \
          QOR_ENGINE_TID)                                                                         \
    X(iec_VarsGet, QOR_ENGINE_P(MODE, mode, Mode) QOR_ENGINE_U(IEC_SELECT, filter)                \
          QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_P(ObjectId*, varId, Id)                 \
          QOR_ENGINE_U(IEC_OBJECT_TYPE*, objectType) QOR_ENGINE_TID)                              \
    X(iec_StructureElementsGet, QOR_ENGINE_P(MODE, mode, Mode) QOR_ENGINE_P(ObjectId, objectId, Id) \
          QOR_ENGINE_P(unsigned long long*, iter, Id) QOR_ENGINE_P(ObjectId*, elementId, Id)      \
          QOR_ENGINE_TID)                                                                         \
    X(iec_SinksGet, QOR_ENGINE_P(MODE, mode, Mode) QOR_ENGINE_P(ObjectId, sourceId, Id)           \
          QOR_ENGINE_P(ObjectId*, sinkId, Id) QOR_ENGINE_U(IEC_OBJECT_TYPE*, objectType)          \
          QOR_ENGINE_P(BOOL*, isConnection, Flag) QOR_ENGINE_U(std::int32_t*, connectionFlag)     \
          QOR_ENGINE_TID)                                                                         \
    X(iec_SourcesGetV6_0, QOR_ENGINE_P(MODE, mode, Mode) QOR_ENGINE_P(ObjectId, sinkId, Id)       \
          QOR_ENGINE_P(ObjectId*, sourceId, Id) QOR_ENGINE_U(IEC_OBJECT_TYPE*, objectType)        \
          QOR_ENGINE_U(std::uint32_t*, connectionType) QOR_ENGINE_U(Iec_TextualRef*, textualRef)  \
          QOR_ENGINE_TID)                                                                         \
    /* Single relations and the kind of an object. */                                             \
    X(iec_BlockTypeGet, QOR_ENGINE_P(ObjectId, blockId, Id) QOR_ENGINE_P(ObjectId*, blockTypeId, Id) \
          QOR_ENGINE_TID)                                                                         \
    X(iec_VarTypeGet, QOR_ENGINE_P(ObjectId, varId, Id) QOR_ENGINE_P(ObjectId*, varTypeId, Id)    \
          QOR_ENGINE_TID)                                                                         \
    X(iec_ProcessingGroupTaskGet, QOR_ENGINE_P(ObjectId, objectId, Id)                            \
          QOR_ENGINE_P(ObjectId*, taskId, Id) QOR_ENGINE_TID)                                     \
    X(iec_BlockVekGet, QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_P(ObjectId*, chartId, Id)  \
          QOR_ENGINE_TID)                                                                         \
    X(iec_VarBlockGet, QOR_ENGINE_P(ObjectId, varId, Id) QOR_ENGINE_P(ObjectId*, objectId, Id)    \
          QOR_ENGINE_TID)                                                                         \
    X(iec_VarElementVarGet, QOR_ENGINE_P(ObjectId, elementId, Id) QOR_ENGINE_P(ObjectId*, varId, Id) \
          QOR_ENGINE_U(IEC_OBJECT_TYPE*, objectType) QOR_ENGINE_TID)                              \
    X(iec_ObjectTypeGet, QOR_ENGINE_P(ObjectId, objectId, Id)                                     \
          QOR_ENGINE_U(IEC_OBJECT_TYPE*, objectType) QOR_ENGINE_TID)                              \
    /* Record reads. */                                                                           \
    X(iec_ResourceRead, QOR_ENGINE_RECORD_OUT(Iec_Resource))                                      \
    X(iec_FunctionBlockTypeRead, QOR_ENGINE_RECORD_OUT(Iec_FunctionBlockType))                    \
    X(iec_FunctionTypeRead, QOR_ENGINE_RECORD_OUT(Iec_FunctionType))                              \
    X(iec_InVarTypeRead, QOR_ENGINE_RECORD_OUT(Iec_InVarType))                                    \
    X(iec_OutVarTypeRead, QOR_ENGINE_RECORD_OUT(Iec_OutVarType))                                  \
    X(iec_InOutVarTypeRead, QOR_ENGINE_RECORD_OUT(Iec_InOutVarType))                              \
    X(iec_VarTypeElementRead, QOR_ENGINE_RECORD_OUT(Iec_VarTypeElement))                          \
    X(iec_GlobalVarRead, QOR_ENGINE_RECORD_OUT(Iec_GlobalVar))                                    \
    X(iec_TaskRead, QOR_ENGINE_RECORD_OUT(Iec_Task))                                              \
    X(iec_ProcessingGroupRead, QOR_ENGINE_RECORD_OUT(Iec_ProcessingGroup))                        \
    X(iec_VekRead, QOR_ENGINE_RECORD_OUT(Iec_Vek))                                                \
    X(iec_VekInVarRead, QOR_ENGINE_RECORD_OUT(Iec_VekInVar))                                      \
    X(iec_VekOutVarRead, QOR_ENGINE_RECORD_OUT(Iec_VekOutVar))                                    \
    X(iec_VekInOutVarRead, QOR_ENGINE_RECORD_OUT(Iec_VekInOutVar))                                \
    X(iec_FunctionBlockRead, QOR_ENGINE_P(ObjectId, objectId, Id)                                 \
          QOR_ENGINE_U(Iec_FunctionBlock*, record) QOR_ENGINE_U(Iec_BlockInfo*, blockInfo)        \
          QOR_ENGINE_TID)                                                                         \
    X(iec_InVarRead, QOR_ENGINE_VAR_READ(Iec_InVar))                                              \
    X(iec_OutVarRead, QOR_ENGINE_VAR_READ(Iec_OutVar))                                            \
    X(iec_InOutVarRead, QOR_ENGINE_VAR_READ(Iec_InOutVar))                                        \
    X(iec_VarElementRead, QOR_ENGINE_RECORD_OUT(Iec_VarElement))                                  \
    /* Record writes and updates. */                                                              \
    X(iec_GlobalVarWrite, QOR_ENGINE_P(ObjectId, resourceId, Id)                                  \
          QOR_ENGINE_U(const Iec_GlobalVar*, record) QOR_ENGINE_P(ObjectId*, globalVarId, Id)     \
          QOR_ENGINE_TID)                                                                         \
    X(iec_GlobalVarUpdate, QOR_ENGINE_RECORD_IN(globalVarId, Iec_GlobalVar))                      \
    X(iec_TaskWrite, QOR_ENGINE_P(ObjectId, resourceId, Id) QOR_ENGINE_U(const Iec_Task*, record) \
          QOR_ENGINE_P(ObjectId*, taskId, Id) QOR_ENGINE_TID)                                     \
    X(iec_VekInVarUpdate, QOR_ENGINE_RECORD_IN(vekInVarId, Iec_VekInVar))                         \
    X(iec_FunctionBlockUpdate, QOR_ENGINE_RECORD_IN(functionBlockId, Iec_FunctionBlock))          \
    X(iec_InVarUpdate, QOR_ENGINE_RECORD_IN(inVarId, Iec_InVar))                                  \
    X(iec_OutVarUpdate, QOR_ENGINE_RECORD_IN(outVarId, Iec_OutVar))                               \
    /* Blobs. */                                                                                  \
    X(iec_BlobLengthGet, QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_P(long*, blobLenAct, Long) \
          QOR_ENGINE_TID)                                                                         \
    X(iec_BlobRead, QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_P(long, blobLen, Long)        \
          QOR_ENGINE_P(long*, blobLenAct, Long) QOR_ENGINE_P(char*, largeObject, Blob<1>)         \
          QOR_ENGINE_TID)                                                                         \
    X(iec_BlobWrite, QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_P(long, blobLen, Long)       \
          QOR_ENGINE_P(const char*, largeObject, Blob<1>) QOR_ENGINE_TID)                         \
    X(iec_BlobDelete, QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_TID)

#define QOR_ENGINE_RECORD_OUT(T)                                                                   \
    QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_U(T*, record) QOR_ENGINE_TID
#define QOR_ENGINE_RECORD_IN(idName, T)                                                            \
    QOR_ENGINE_P(ObjectId, idName, Id) QOR_ENGINE_U(const T*, record) QOR_ENGINE_TID
#define QOR_ENGINE_VAR_READ(T)                                                                     \
    QOR_ENGINE_P(ObjectId, objectId, Id) QOR_ENGINE_U(T*, record)                                \
        QOR_ENGINE_U(Iec_VarIdent*, varIdent) QOR_ENGINE_TID

// gl_CpuIdGet: the object id is traced before the call only, the CPU id after it only.
#define QOR_ENGINE_GL_CPUIDGET_PARAMS                                                              \
    ((ObjectId, objectId, InOnly, Id, "objectId"))((ObjectId&, cpuId, OutOnly, Id, "cpuId"))       \
    QOR_ENGINE_U(OutCpu&, outCpu) QOR_ENGINE_U(unsigned short, prevTransactionId)

// Expansions of a parameter sequence.
#define QOR_ENGINE_PARAM_DECL_(r, data, i, p)                                                      \
    BOOST_PP_COMMA_IF(i) BOOST_PP_TUPLE_ELEM(5, 0, p) BOOST_PP_TUPLE_ELEM(5, 1, p)
#define QOR_ENGINE_PARAM_NAME_(r, data, i, p) BOOST_PP_COMMA_IF(i) BOOST_PP_TUPLE_ELEM(5, 1, p)
#define QOR_ENGINE_PARAMS(seq) BOOST_PP_SEQ_FOR_EACH_I(QOR_ENGINE_PARAM_DECL_, ~, seq)
#define QOR_ENGINE_ARGS(seq) BOOST_PP_SEQ_FOR_EACH_I(QOR_ENGINE_PARAM_NAME_, ~, seq)

// Exported name of gl_CpuIdGet.
#define QOR_GL_CPUIDGET_EXPORT_NAME "?gl_CpuIdGet@@YA_K_KAA_KAAUOutCpu@@G@Z"
const char kGlCpuIdGetExportName[] = QOR_GL_CPUIDGET_EXPORT_NAME;

#define QOR_ENGINE_DECLARE_(name, seq) EngineErrorId __cdecl name(QOR_ENGINE_PARAMS(seq));
#define QOR_ENGINE_TYPEDEF_(name, seq) typedef EngineErrorId(__cdecl* name##_t)(QOR_ENGINE_PARAMS(seq));

extern "C" {
QOR_ENGINE_FUNCTIONS(QOR_ENGINE_DECLARE_)

// The error number of a result, as the engine computes it.
std::uint32_t __cdecl gl_ErrorIdGet(EngineErrorId rc);
// The engine's own handling of a failed result.
std::uint32_t __cdecl gl_ErrorHandler(EngineErrorId rc);
}

EngineErrorId __cdecl gl_CpuIdGet(QOR_ENGINE_PARAMS(QOR_ENGINE_GL_CPUIDGET_PARAMS));

QOR_ENGINE_FUNCTIONS(QOR_ENGINE_TYPEDEF_)
typedef EngineErrorId(__cdecl* gl_CpuIdGet_t)(QOR_ENGINE_PARAMS(QOR_ENGINE_GL_CPUIDGET_PARAMS));
typedef std::uint32_t(__cdecl* gl_ErrorIdGet_t)(EngineErrorId rc);
typedef std::uint32_t(__cdecl* gl_ErrorHandler_t)(EngineErrorId rc);

#undef QOR_ENGINE_DECLARE_
#undef QOR_ENGINE_TYPEDEF_
