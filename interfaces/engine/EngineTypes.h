// Types shared by the chart engine's function library and its callers.
#pragma once

#include <cstdint>

// Result of nearly every engine function:
// bits 0-23 error number (bits 16-23 of it the severity class), bits 24-35 sub-code,
// bits 36-39 reserved (0), bits 40-63 module number.
typedef unsigned long long EngineErrorId;

// Engine object id; 0 means none.
typedef unsigned long long ObjectId;

// Transaction id passed last to nearly every engine function.
const unsigned short kNoTransaction = 0xFFFF;

// Error numbers that callers act on.
enum : std::uint32_t {
    kEngineOk = 0,
    kEngineNotInChart = 27,                 // the object lies in no chart
    kEngineListEnd = 36,                    // list: no element
    kEngineListLast = 166,                  // list: the last element
    kEngineAlreadyExists = 0x10003,
    kEngineNameNotAllowed = 0x1000B,        // empty, too long, or taken by an object of another kind
    kEngineNoSuchUda = 0x1028D,
    kEngineTransient = 0x20125,             // callers repeat the call once
    kEngineNotBound = 0x201EA,              // the binding did not reach the library or function
};

// List cursor, the first parameter of every list function.
enum MODE : std::uint32_t {
    M_NDEF = 0,
    M_FIRST = 1,
    M_NEXT = 2,
    M_LAST = 3,
};

// Object kind.
enum IEC_OBJECT_TYPE : std::uint32_t {
    IEC_OBJ_RESOURCE = 0,
    IEC_OBJ_FUNCTION_BLOCK_TYPE = 2,
    IEC_OBJ_FUNCTION_TYPE = 3,
    IEC_OBJ_IN_VAR_TYPE = 4,
    IEC_OBJ_OUT_VAR_TYPE = 5,
    IEC_OBJ_IN_OUT_VAR_TYPE = 6,
    IEC_OBJ_GLOBAL_VAR = 7,
    IEC_OBJ_TASK = 8,
    IEC_OBJ_PROCESSING_GROUP = 9,
    IEC_OBJ_VEK = 10,
    IEC_OBJ_FUNCTION_BLOCK = 11,
    IEC_OBJ_FUNCTION = 12,
    IEC_OBJ_IN_VAR = 13,
    IEC_OBJ_OUT_VAR = 14,
    IEC_OBJ_IN_OUT_VAR = 15,
    IEC_OBJ_VAR_TYPE_ELEMENT = 26,
    IEC_OBJ_VEK_IN_VAR = 27,
    IEC_OBJ_VEK_OUT_VAR = 28,
    IEC_OBJ_VEK_IN_OUT_VAR = 29,
    IEC_OBJ_VAR_ELEMENT = 30,
    IEC_OBJ_NULL = 46,                      // kind still to be asked of the engine
};

// Preset of a kind output before each call that gives one: the list walks and
// the kind read (ReadObjectType) alike.
const IEC_OBJECT_TYPE kObjectTypePreset = static_cast<IEC_OBJECT_TYPE>(36);

// Data type held in variable and type records.
enum IEC_DATA_TYPE : std::uint32_t {
    IEC_NDEF = 0,
    IEC_BOOL = 1,
    IEC_BYTE = 2,
    IEC_CHAR = 3,
    IEC_WORD = 4,
    IEC_INT = 5,
    IEC_DWORD = 6,
    IEC_DINT = 7,
    IEC_REAL = 8,
    IEC_DATE = 16,
    IEC_TIME = 17,
    IEC_TOD = 18,
    IEC_P3TIME = 19,
    IEC_COUNTER = 20,
    IEC_TIMER = 21,
    IEC_DT = 22,
    IEC_STR = 33,
    IEC_POINTER = 34,
    IEC_ANY = 35,
    IEC_ARRAY = 42,
    IEC_STRUCT = 43,
    IEC_END_STRUCT = 44,
    IEC_N_FB = 49,
    IEC_N_FC = 50,
    IEC_N_DB = 51,
    IEC_N_SDB = 52,
    IEC_UDTYPE = 58,
    IEC_Q9STR = 64,
    IEC_SINT = 65,
    IEC_LINT = 66,
    IEC_USINT = 67,
    IEC_UINT = 68,
    IEC_UDINT = 69,
    IEC_ULINT = 70,
    IEC_LREAL = 71,
    IEC_LWORD = 72,
    IEC_TASK = 80,
    IEC_SDTIME = 81,
    IEC_GLOBAL = 82,
    // Codes of the module's own tables (DataTypeTables.h), not of the engine's list.
    IEC_STRUCT_ALARM_ID = 83,
    IEC_STRUCT_TASK_ID = 84,
    IEC_TOBJECT = 85,
};

// Selection filter of the list functions that take one.
enum IEC_SELECT : std::uint32_t {
    IEC_SELECT_ALL = 0,
    IEC_SELECT_IS_VEK = 8,
    IEC_SELECT_IS_FUNCTION_BLOCK = 10,
    IEC_SELECT_IS_FUNCTION = 11,
    IEC_SELECT_IS_IN_VAR = 13,
    IEC_SELECT_IS_OUT_VAR = 14,
    IEC_SELECT_IS_IN_OUT_VAR = 15,
};

// Filter of the user-defined attribute walk.
const std::uint32_t GL_UDA_SELECT_ALL = 0;

// Connection type of a link between a source and a sink.
enum IEC_CONNECTION_TYPE : std::uint32_t {
    IEC_CONNECTION = 1,
    IEC_NO_CONNECTION = 2,
    IEC_TEXTUAL_REF = 3,
};

static_assert(sizeof(MODE) == 4 && sizeof(IEC_OBJECT_TYPE) == 4 && sizeof(IEC_DATA_TYPE) == 4 &&
              sizeof(IEC_SELECT) == 4 && sizeof(IEC_CONNECTION_TYPE) == 4,
              "engine enumerations are 32-bit words");
