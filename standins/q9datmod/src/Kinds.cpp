/*
 * Holds the table that describes each kind of object: its names, its record and the fields in it,
 * the longest name, and the kinds it may lie under. The table is built on first use and then only
 * read, and the lookups by code, JSON name, field and parent all scan it. A second table pairs
 * data type codes with names. The predicates at the end sort kinds into families, partly by ranges
 * of codes, so they depend on how the codes are numbered.
 */
#include "Kinds.h"

#include <cstddef>
#include <cstring>

#include "EngineRecords.h"

namespace q9 {

namespace {

// Takes offset and width from the record's declaration, so an entry follows the struct when its
// layout changes. The field's name in the code is also the text that FindField compares.
#define Q9_FIELD(record, field, type) \
    FieldInfo { #field, offsetof(record, field), sizeof(record::field), FieldType::type }

// Fields of the engine's own bytes, which the callers' records leave open.
const std::uint16_t kBlockNameOffset = 0;
// With offset 0 the block's name takes bytes 0 to 51 of the record.
const std::uint16_t kBlockNameWidth = 52;
const std::uint16_t kBlockVarDataTypeOffset = 88;

// One byte of the name array is left for the terminating zero.
const std::size_t kNameMax = sizeof(GlProperties::name) - 1;

std::vector<KindInfo> MakeKinds()
{
    // The shared entries are built by hand where the record has no member to take an offset from,
    // and are used by several rows below.
    const FieldInfo blockName{"name", kBlockNameOffset, kBlockNameWidth, FieldType::Text};
    const FieldInfo blockNumberInVars = Q9_FIELD(Iec_FunctionBlock, numberInVars, U16);
    const FieldInfo blockVarDataType{"dataType", kBlockVarDataTypeOffset, 4, FieldType::DataType};
    const std::size_t blockVarNameMax = sizeof(Iec_VarIdent::name) - 1;
    // These lists are the containment rules: a row names the kinds its objects may be placed
    // under, and MayContain reads nothing else.
    const std::vector<std::uint32_t> varTypeParents{IEC_OBJ_FUNCTION_BLOCK_TYPE, IEC_OBJ_FUNCTION_TYPE};
    const std::vector<std::uint32_t> blockVarParents{IEC_OBJ_FUNCTION_BLOCK, IEC_OBJ_FUNCTION};
    const std::vector<std::uint32_t> chart{IEC_OBJ_VEK};
    const std::vector<std::uint32_t> resource{IEC_OBJ_RESOURCE};

    // A row gives the code, JSON name, record name, record size, fields, longest name and
    // permitted parents. Kinds without a record have a null record name, size 0 and no fields. The
    // project's parent list is empty, so MayContain refuses to put it under anything. Charts list
    // themselves as a parent and can therefore be nested, as can variable elements and variable
    // type elements.
    return {
        {IEC_OBJ_RESOURCE, "resource", "Iec_Resource", sizeof(Iec_Resource),
         {Q9_FIELD(Iec_Resource, name, Text)}, kNameMax, {kKindProject}},
        {IEC_OBJ_FUNCTION_BLOCK_TYPE, "functionBlockType", "Iec_FunctionBlockType",
         sizeof(Iec_FunctionBlockType),
         {Q9_FIELD(Iec_FunctionBlockType, name, Text),
          Q9_FIELD(Iec_FunctionBlockType, hasVariableInputCount, U32)},
         kNameMax, resource},
        {IEC_OBJ_FUNCTION_TYPE, "functionType", "Iec_FunctionType", sizeof(Iec_FunctionType),
         {Q9_FIELD(Iec_FunctionType, name, Text)}, kNameMax, resource},
        {IEC_OBJ_IN_VAR_TYPE, "inVarType", "Iec_InVarType", sizeof(Iec_InVarType),
         {Q9_FIELD(Iec_InVarType, name, Text), Q9_FIELD(Iec_InVarType, dataType, DataType)},
         blockVarNameMax, varTypeParents},
        {IEC_OBJ_OUT_VAR_TYPE, "outVarType", "Iec_OutVarType", sizeof(Iec_OutVarType),
         {Q9_FIELD(Iec_OutVarType, name, Text), Q9_FIELD(Iec_OutVarType, dataType, DataType)},
         blockVarNameMax, varTypeParents},
        {IEC_OBJ_IN_OUT_VAR_TYPE, "inOutVarType", "Iec_InOutVarType", sizeof(Iec_InOutVarType),
         {Q9_FIELD(Iec_InOutVarType, name, Text), Q9_FIELD(Iec_InOutVarType, dataType, DataType)},
         blockVarNameMax, varTypeParents},
        {IEC_OBJ_GLOBAL_VAR, "globalVar", "Iec_GlobalVar", sizeof(Iec_GlobalVar),
         {Q9_FIELD(Iec_GlobalVar, name, Text), Q9_FIELD(Iec_GlobalVar, secondText, Text),
          Q9_FIELD(Iec_GlobalVar, dataType, DataType), Q9_FIELD(Iec_GlobalVar, attributeWord, U16)},
         sizeof(Iec_GlobalVar::name) - 1, resource},
        {IEC_OBJ_TASK, "task", "Iec_Task", sizeof(Iec_Task), {Q9_FIELD(Iec_Task, name, Text)},
         kNameMax, resource},
        {IEC_OBJ_PROCESSING_GROUP, "processingGroup", "Iec_ProcessingGroup",
         sizeof(Iec_ProcessingGroup),
         {Q9_FIELD(Iec_ProcessingGroup, name, Text), Q9_FIELD(Iec_ProcessingGroup, secondText, Text),
          Q9_FIELD(Iec_ProcessingGroup, groupNumber1, I16),
          Q9_FIELD(Iec_ProcessingGroup, groupNumber2, I16)},
         sizeof(Iec_ProcessingGroup::name) - 1, {IEC_OBJ_TASK}},
        {IEC_OBJ_VEK, "chart", "Iec_Vek", sizeof(Iec_Vek), {Q9_FIELD(Iec_Vek, name, Text)}, kNameMax,
         {IEC_OBJ_RESOURCE, IEC_OBJ_VEK}},
        {IEC_OBJ_FUNCTION_BLOCK, "functionBlock", "Iec_FunctionBlock", sizeof(Iec_FunctionBlock),
         {blockName, blockNumberInVars}, kNameMax, chart},
        {IEC_OBJ_FUNCTION, "function", "Iec_FunctionBlock", sizeof(Iec_FunctionBlock),
         {blockName, blockNumberInVars}, kNameMax, chart},
        {IEC_OBJ_IN_VAR, "inVar", "Iec_InVar", sizeof(Iec_InVar),
         {blockVarDataType, Q9_FIELD(Iec_InVar, value, Text)}, blockVarNameMax, blockVarParents},
        {IEC_OBJ_OUT_VAR, "outVar", "Iec_OutVar", sizeof(Iec_OutVar),
         {blockVarDataType, Q9_FIELD(Iec_OutVar, value, Text)}, blockVarNameMax, blockVarParents},
        {IEC_OBJ_IN_OUT_VAR, "inOutVar", "Iec_InOutVar", sizeof(Iec_InOutVar),
         {blockVarDataType, Q9_FIELD(Iec_InOutVar, value, Text)}, blockVarNameMax, blockVarParents},
        {IEC_OBJ_VAR_TYPE_ELEMENT, "varTypeElement", "Iec_VarTypeElement", sizeof(Iec_VarTypeElement),
         {Q9_FIELD(Iec_VarTypeElement, dataType, DataType)}, blockVarNameMax,
         {IEC_OBJ_IN_VAR_TYPE, IEC_OBJ_OUT_VAR_TYPE, IEC_OBJ_IN_OUT_VAR_TYPE, IEC_OBJ_VAR_TYPE_ELEMENT}},
        {IEC_OBJ_VEK_IN_VAR, "chartInVar", "Iec_VekInVar", sizeof(Iec_VekInVar),
         {Q9_FIELD(Iec_VekInVar, name, Text), Q9_FIELD(Iec_VekInVar, dataType, DataType),
          Q9_FIELD(Iec_VekInVar, value, Text)},
         blockVarNameMax, chart},
        {IEC_OBJ_VEK_OUT_VAR, "chartOutVar", "Iec_VekOutVar", sizeof(Iec_VekOutVar),
         {Q9_FIELD(Iec_VekOutVar, name, Text), Q9_FIELD(Iec_VekOutVar, dataType, DataType)},
         blockVarNameMax, chart},
        {IEC_OBJ_VEK_IN_OUT_VAR, "chartInOutVar", "Iec_VekInOutVar", sizeof(Iec_VekInOutVar),
         {Q9_FIELD(Iec_VekInOutVar, name, Text), Q9_FIELD(Iec_VekInOutVar, dataType, DataType),
          Q9_FIELD(Iec_VekInOutVar, value, Text)},
         blockVarNameMax, chart},
        {IEC_OBJ_VAR_ELEMENT, "varElement", "Iec_VarElement", sizeof(Iec_VarElement),
         {Q9_FIELD(Iec_VarElement, dataType, DataType), Q9_FIELD(Iec_VarElement, value, Text)},
         blockVarNameMax,
         {IEC_OBJ_GLOBAL_VAR, IEC_OBJ_IN_VAR, IEC_OBJ_OUT_VAR, IEC_OBJ_IN_OUT_VAR, IEC_OBJ_VEK_IN_VAR,
          IEC_OBJ_VEK_OUT_VAR, IEC_OBJ_VEK_IN_OUT_VAR, IEC_OBJ_VAR_ELEMENT}},
        {kKindProject, "project", nullptr, 0, {}, 25, {}},
        {kKindGlobalDecl, "globalDecl", nullptr, 0, {}, kNameMax, {kKindProject}},
        {kKindEnumTypes, "enumTypes", nullptr, 0, {}, kNameMax, {kKindGlobalDecl}},
        {kKindUnits, "units", nullptr, 0, {}, kNameMax, {kKindGlobalDecl}},
        {kKindUnit, "unit", nullptr, 0, {}, kNameMax, {kKindUnits}},
    };
}

#undef Q9_FIELD

// Pairs a data type code with its text; the table is searched in both directions.
struct DataTypeEntry
{
    std::uint32_t code;
    const char* name;
};

// Both searches take the first match, so a code or name entered twice would be found only at its
// earlier place.
const DataTypeEntry kDataTypes[] = {
    {IEC_NDEF, "NDEF"}, {IEC_BOOL, "BOOL"}, {IEC_BYTE, "BYTE"}, {IEC_CHAR, "CHAR"},
    {IEC_WORD, "WORD"}, {IEC_INT, "INT"}, {IEC_DWORD, "DWORD"}, {IEC_DINT, "DINT"},
    {IEC_REAL, "REAL"}, {IEC_DATE, "DATE"}, {IEC_TIME, "TIME"}, {IEC_TOD, "TOD"},
    {IEC_P3TIME, "P3TIME"}, {IEC_COUNTER, "COUNTER"}, {IEC_TIMER, "TIMER"}, {IEC_DT, "DT"},
    {IEC_STR, "STR"}, {IEC_POINTER, "POINTER"}, {IEC_ANY, "ANY"}, {IEC_ARRAY, "ARRAY"},
    {IEC_STRUCT, "STRUCT"}, {IEC_END_STRUCT, "END_STRUCT"}, {IEC_N_FB, "N_FB"},
    {IEC_N_FC, "N_FC"}, {IEC_N_DB, "N_DB"}, {IEC_N_SDB, "N_SDB"}, {IEC_UDTYPE, "UDTYPE"},
    {IEC_Q9STR, "Q9STR"}, {IEC_SINT, "SINT"}, {IEC_LINT, "LINT"}, {IEC_USINT, "USINT"},
    {IEC_UINT, "UINT"}, {IEC_UDINT, "UDINT"}, {IEC_ULINT, "ULINT"}, {IEC_LREAL, "LREAL"},
    {IEC_LWORD, "LWORD"}, {IEC_TASK, "TASK"}, {IEC_SDTIME, "SDTIME"}, {IEC_GLOBAL, "GLOBAL"},
};

} // namespace

// The local static is filled by the first call and not changed afterwards, so pointers into it
// from FindKind and FindField stay valid while the program runs. Initialising on first use also
// spares callers from depending on the order in which globals are constructed.
const std::vector<KindInfo>& AllKinds()
{
    static const std::vector<KindInfo> kinds = MakeKinds();
    return kinds;
}

// Answers null for an unknown code. Code that dereferences the result at once, as the copying of
// objects does, relies on the kind coming from an existing object.
const KindInfo* FindKind(std::uint32_t code)
{
    for (const KindInfo& kind : AllKinds())
        if (kind.code == code)
            return &kind;
    return nullptr;
}

// The comparison is exact, including letter case: "inVar" is found, "invar" is not.
const KindInfo* FindKind(const std::string& jsonName)
{
    for (const KindInfo& kind : AllKinds())
        if (jsonName == kind.jsonName)
            return &kind;
    return nullptr;
}

// The result points into the given kind and lives as long as it does. Null is an ordinary answer:
// block variables have "dataType" and "value" but no "name", so callers have to test for it.
const FieldInfo* FindField(const KindInfo& kind, const std::string& name)
{
    for (const FieldInfo& field : kind.fields)
        if (name == field.name)
            return &field;
    return nullptr;
}

// Looks up the child's row and searches its parent list. A chart under a chart is allowed, a task
// under a chart is not, since a task lists only the resource. An unknown child kind gives false.
bool MayContain(std::uint32_t parentKind, std::uint32_t childKind)
{
    const KindInfo* child = FindKind(childKind);
    if (!child)
        return false;
    for (std::uint32_t parent : child->parents)
        if (parent == parentKind)
            return true;
    return false;
}

// Null for a code that is not in the table, so the result needs a test before it is used as text.
const char* DataTypeName(std::uint32_t code)
{
    for (const DataTypeEntry& entry : kDataTypes)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

// Sets code only on a match; for an unknown name the caller's value stays as it was.
bool DataTypeCode(const std::string& name, std::uint32_t& code)
{
    for (const DataTypeEntry& entry : kDataTypes)
        if (name == entry.name) {
            code = entry.code;
            return true;
        }
    return false;
}

// Covers global, block and chart variables and their elements, but not variable types.
// ReferenceText uses it to decide where "." takes over from "\" in a path.
bool IsVariableKind(std::uint32_t kind)
{
    return kind == IEC_OBJ_GLOBAL_VAR || IsBlockVarKind(kind) || IsChartVarKind(kind) ||
           kind == IEC_OBJ_VAR_ELEMENT;
}

// A range test, which holds as long as the input, output and in-out codes lie together with no
// other kind between them. The chart variable and variable type tests below depend on the same
// numbering.
bool IsBlockVarKind(std::uint32_t kind) { return kind >= IEC_OBJ_IN_VAR && kind <= IEC_OBJ_IN_OUT_VAR; }
bool IsChartVarKind(std::uint32_t kind)
{
    return kind >= IEC_OBJ_VEK_IN_VAR && kind <= IEC_OBJ_VEK_IN_OUT_VAR;
}
bool IsVarTypeKind(std::uint32_t kind)
{
    return kind >= IEC_OBJ_IN_VAR_TYPE && kind <= IEC_OBJ_IN_OUT_VAR_TYPE;
}
// Blocks are the placed instances; the types they refer to are matched by IsBlockTypeKind instead.
bool IsBlockKind(std::uint32_t kind) { return kind == IEC_OBJ_FUNCTION_BLOCK || kind == IEC_OBJ_FUNCTION; }
bool IsBlockTypeKind(std::uint32_t kind)
{
    return kind == IEC_OBJ_FUNCTION_BLOCK_TYPE || kind == IEC_OBJ_FUNCTION_TYPE;
}
bool IsInstallableKind(std::uint32_t kind)
{
    // Takes every code from the processing group up to the function, so a new kind numbered within
    // this range would count as installable too.
    return kind >= IEC_OBJ_PROCESSING_GROUP && kind <= IEC_OBJ_FUNCTION;
}
// A processing group is also installable, so it can run inside a task and hold a run sequence of
// its own.
bool IsRunSeqParentKind(std::uint32_t kind)
{
    return kind == IEC_OBJ_TASK || kind == IEC_OBJ_PROCESSING_GROUP;
}

} // namespace q9
