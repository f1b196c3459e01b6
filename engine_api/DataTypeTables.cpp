#include "DataTypeTables.h"

namespace {

struct ConnectableRow
{
    std::uint32_t code;
    const char* name;
    bool connectable;
};

// Searched from the top; the first row of a code counts.
const ConnectableRow kConnectable[] = {
    {IEC_NDEF, "NDEF", false},
    {IEC_BOOL, "BOOL", true},
    {IEC_BYTE, "BYTE", true},
    {IEC_WORD, "WORD", true},
    {IEC_DWORD, "DWORD", true},
    {IEC_INT, "INT", true},
    {IEC_DINT, "DINT", true},
    {IEC_SINT, "SINT", true},
    {IEC_UINT, "UINT", true},
    {IEC_UDINT, "UDINT", true},
    {IEC_USINT, "USINT", true},
    {IEC_REAL, "REAL", true},
    {IEC_LREAL, "LREAL", true},
    {IEC_DATE, "DATE", true},
    {IEC_TIME, "TIME", true},
    {IEC_TOD, "TIME_OF_DAY", true},
    {IEC_DT, "DATE_AND_TIME", true},
    {IEC_STRUCT_TASK_ID, "StructTaskId", true},
    {IEC_STRUCT_ALARM_ID, "StructAlarmId", true},
    {IEC_TOBJECT, "TObject", true},
    {IEC_ANY, "ANY", true},
    {IEC_STRUCT, "STRUCT", true},
    {IEC_P3TIME, "P3TIME", false},
    {IEC_COUNTER, "COUNTER", false},
    {IEC_TIMER, "TIMER", false},
    {IEC_STR, "STR", true},
    {IEC_POINTER, "POINTER", false},
    {IEC_ARRAY, "ARRAY", false},
    {IEC_END_STRUCT, "END_STRUCT", false},
    {IEC_N_FB, "N_FB", false},
    {IEC_N_FC, "N_FC", false},
    {IEC_N_DB, "N_DB", false},
    {IEC_N_SDB, "N_SDB", false},
    {IEC_UDTYPE, "UDTYPE", false},
    {IEC_Q9STR, "Q9STR", false},
    {IEC_TASK, "TASK", false},
    {IEC_SDTIME, "SDTIME", true},
    {IEC_GLOBAL, "GLOBAL", false},
    {IEC_CHAR, "CHAR", false},
    {IEC_LWORD, "LWORD", false},
    {IEC_LINT, "LINT", false},
    {IEC_ULINT, "ULINT", false},
};
static_assert(sizeof kConnectable / sizeof kConnectable[0] == 42, "42 data types");

struct BrowseRow
{
    std::uint32_t code;
    const char* name;
};

// Codes 72 and 81 give the names of codes 16 and 8.
const BrowseRow kBrowseTypes[] = {
    {IEC_BOOL, "BOOL"},
    {IEC_BYTE, "BYTE"},
    {IEC_WORD, "WORD"},
    {IEC_INT, "INT"},
    {IEC_DWORD, "DWORD"},
    {IEC_DINT, "DINT"},
    {IEC_REAL, "REAL"},
    {IEC_DATE, "DATE"},
    {IEC_TIME, "TIME"},
    {IEC_TOD, "TIME_OF_DAY"},
    {IEC_DT, "DATE_AND_TIME"},
    {IEC_ANY, "IEC_ANY"},
    {IEC_SINT, "SINT"},
    {IEC_USINT, "USINT"},
    {IEC_UINT, "UINT"},
    {IEC_UDINT, "UDINT"},
    {IEC_LREAL, "LREAL"},
    {IEC_LWORD, "DATE"},
    {IEC_SDTIME, "REAL"},
    {IEC_STRUCT_ALARM_ID, "StructAlarmId"},
    {IEC_STRUCT_TASK_ID, "StructTaskId"},
    {IEC_TOBJECT, "AnyObject"},
};

} // namespace

const char* EngineDataTypeName(std::uint32_t code)
{
    switch (code) {
#define QOR_DATA_TYPE(t) \
    case t:              \
        return #t;
        QOR_DATA_TYPE(IEC_NDEF) QOR_DATA_TYPE(IEC_BOOL) QOR_DATA_TYPE(IEC_BYTE) QOR_DATA_TYPE(IEC_CHAR)
        QOR_DATA_TYPE(IEC_WORD) QOR_DATA_TYPE(IEC_INT) QOR_DATA_TYPE(IEC_DWORD) QOR_DATA_TYPE(IEC_DINT)
        QOR_DATA_TYPE(IEC_REAL) QOR_DATA_TYPE(IEC_DATE) QOR_DATA_TYPE(IEC_TIME) QOR_DATA_TYPE(IEC_TOD)
        QOR_DATA_TYPE(IEC_P3TIME) QOR_DATA_TYPE(IEC_COUNTER) QOR_DATA_TYPE(IEC_TIMER)
        QOR_DATA_TYPE(IEC_DT) QOR_DATA_TYPE(IEC_STR) QOR_DATA_TYPE(IEC_POINTER) QOR_DATA_TYPE(IEC_ANY)
        QOR_DATA_TYPE(IEC_ARRAY) QOR_DATA_TYPE(IEC_STRUCT) QOR_DATA_TYPE(IEC_END_STRUCT)
        QOR_DATA_TYPE(IEC_N_FB) QOR_DATA_TYPE(IEC_N_FC) QOR_DATA_TYPE(IEC_N_DB) QOR_DATA_TYPE(IEC_N_SDB)
        QOR_DATA_TYPE(IEC_UDTYPE) QOR_DATA_TYPE(IEC_Q9STR) QOR_DATA_TYPE(IEC_SINT)
        QOR_DATA_TYPE(IEC_LINT) QOR_DATA_TYPE(IEC_USINT) QOR_DATA_TYPE(IEC_UINT)
        QOR_DATA_TYPE(IEC_UDINT) QOR_DATA_TYPE(IEC_ULINT) QOR_DATA_TYPE(IEC_LREAL)
        QOR_DATA_TYPE(IEC_LWORD) QOR_DATA_TYPE(IEC_TASK) QOR_DATA_TYPE(IEC_SDTIME)
        QOR_DATA_TYPE(IEC_GLOBAL)
#undef QOR_DATA_TYPE
    }
    return nullptr;
}

bool IsConnectableDataType(std::uint32_t code, std::string& name)
{
    for (const ConnectableRow& row : kConnectable)
        if (row.code == code) {
            name = row.name;
            return row.connectable;
        }
    name = "???";
    return false;
}

const char* BrowseTypeName(std::uint32_t code)
{
    for (const BrowseRow& row : kBrowseTypes)
        if (row.code == code)
            return row.name;
    return "";
}
