// The IEC object (iec_) engine functions.
#include <algorithm>
#include <cstring>

#include "Api.h"
#include "ApiSupport.h"

namespace q9::impl {

namespace {

// The outputs of a walk over an object's children or run sequence: the element and its kind.
std::uint32_t ElementWalk(Engine& engine, Fn fn, MODE mode, const Object& owner, std::uint32_t filter,
                          const ListCodes& codes, ObjectId* elementId, IEC_OBJECT_TYPE* objectType)
{
    // Filled by the walk. At the end of the list the function returns before touching the caller's
    // outputs, so they keep their last values.
    Id element = 0;
    const std::uint32_t number = ThreadWalk(engine, fn, mode, owner, filter, codes, element);
    if (number == kErrListEnd)
        return number;
    Need(elementId, "element id") = element;
    // The kind is optional here because iec_GlobalVarsGet and iec_TasksGet have no such output.
    // The other callers check theirs before the walk takes its step.
    if (objectType)
        *objectType = static_cast<IEC_OBJECT_TYPE>(engine.Get(element).kind);
    return number;
}

// Refuses a filter the list does not know, instead of treating it as an empty list.
void NeedFilter(std::uint32_t filter, std::initializer_list<std::uint32_t> allowed)
{
    for (std::uint32_t value : allowed)
        if (filter == value)
            return;
    throw EngineError(kErrBadArgument, "filter " + std::to_string(filter) + " is not one this list takes");
}

// The lists a block's or chart's variables of a filter stand in.
ListCodes VarLists(const Object& owner, std::uint32_t filter)
{
    // Relies on the kind codes for input, output and in-out following one another, for blocks and
    // for charts alike. For a chart, the output filter gives IEC_OBJ_VEK_IN_VAR + 1. Renumbering
    // the kinds would break this and the counting loop in iec_FunctionBlockRead.
    const bool chart = owner.kind == IEC_OBJ_VEK;
    const int in = chart ? IEC_OBJ_VEK_IN_VAR : IEC_OBJ_IN_VAR;
    switch (filter) {
    case IEC_SELECT_ALL:
        return {in, in + 1, in + 2};
    case IEC_SELECT_IS_IN_VAR:
        return {in};
    case IEC_SELECT_IS_OUT_VAR:
        return {in + 1};
    case IEC_SELECT_IS_IN_OUT_VAR:
        return {in + 2};
    default:
        throw EngineError(kErrBadArgument, "filter " + std::to_string(filter) + " selects no variables");
    }
}

// Copies an object's stored record to the caller. GetOf limits the kinds, and the template type
// sets how many bytes are copied.
template <class Record>
std::uint32_t ReadRecord(Engine& engine, ObjectId id, Record* record, std::initializer_list<std::uint32_t> kinds)
{
    const Object& object = GetOf(engine, id, kinds);
    // The record is held as plain bytes, so its size is the only thing here that ties it to the
    // struct. A difference means the engine's own data is wrong, hence kErrInternal and not an
    // argument error.
    if (object.record.size() != sizeof(Record))
        throw EngineError(kErrInternal, "the record of " + engine.PathOf(object) + " has the wrong size");
    std::memcpy(&Need(record, "record"), object.record.data(), sizeof(Record));
    return 0;
}

// The counterpart of ReadRecord: the caller's whole struct goes to StoreRecord, so a caller who
// wants to change one field reads the record first.
template <class Record>
std::uint32_t UpdateRecord(Engine& engine, ObjectId id, const Record* record,
                           std::initializer_list<std::uint32_t> kinds)
{
    Object& object = GetOf(engine, id, kinds);
    // StoreRecord gets a bare pointer without a length, so the sizes have to be compared before
    // the call.
    if (object.record.size() != sizeof(Record))
        throw EngineError(kErrInternal, "the record of " + engine.PathOf(object) + " has the wrong size");
    engine.StoreRecord(object, reinterpret_cast<const unsigned char*>(&Need(record, "record")));
    return 0;
}

// Creates an object of the kind in the resource from a record that names it.
template <class Record>
std::uint32_t WriteRecord(Engine& engine, ObjectId resourceId, const Record* record, std::uint32_t kind,
                          ObjectId* newId)
{
    Object& resource = engine.Get(resourceId, IEC_OBJ_RESOURCE);
    const Record& in = Need(record, "record");
    // Checked before anything is created, so a missing output address leaves no new object behind
    // whose id the caller never learns.
    ObjectId& out = Need(newId, "new id");
    // The name must end inside its field. Reading it as text without this check could run on into
    // the fields behind it.
    const void* end = std::memchr(in.name, 0, sizeof in.name);
    if (!end)
        throw EngineError(kErrBadName, "the name field of the record does not end inside its " +
                                           std::to_string(sizeof in.name) + " bytes");
    const std::string name = RecordText(in.name);
    if (Object* existing = engine.Child(resource, name)) {
        // An object of the same kind and name is answered with its id and kErrExists, and its
        // record is left unchanged. A name held by another kind goes on to Create, which has to
        // decide about it.
        if (existing->kind == kind) {
            out = existing->id;
            return kErrExists;
        }
    }
    Object& object = engine.Create(resource, kind, name);
    // Stored after the creation, because the object has to exist before it can take a record.
    engine.StoreRecord(object, reinterpret_cast<const unsigned char*>(&in));
    out = object.id;
    return 0;
}

// Reads a block variable's record together with its identification: the name of its parent, the
// name of its data type and its own name.
template <class Record>
std::uint32_t ReadVar(Engine& engine, ObjectId id, Record* record, Iec_VarIdent* varIdent, std::uint32_t kind)
{
    // Goes first because it checks the id and the kind, so the lookup below can do without a kind.
    ReadRecord(engine, id, record, {kind});
    const Object& var = engine.Get(id);
    Iec_VarIdent& ident = Need(varIdent, "varIdent");
    std::memset(&ident, 0, sizeof ident);
    const Object* block = engine.Find(var.parent);
    // May be null when the data type has no name; the text then stays empty rather than failing
    // the read.
    const char* typeName = DataTypeName(engine.DataType(var));
    SetRecordText(ident.identText1, block ? block->name.c_str() : "");
    SetRecordText(ident.identText2, typeName ? typeName : "");
    SetRecordText(ident.name, var.name.c_str());
    return 0;
}

} // namespace

// ---- Lists ----

std::uint32_t iec_GlobalVarsGet(Engine& engine, MODE mode, ObjectId resourceId, ObjectId* globalVarId,
                                unsigned short)
{
    // The kind given to Get restricts the call to resources.
    const Object& resource = engine.Get(resourceId, IEC_OBJ_RESOURCE);
    return ElementWalk(engine, Fn::iec_GlobalVarsGet, mode, resource, 0, {IEC_OBJ_GLOBAL_VAR}, globalVarId,
                       nullptr);
}

std::uint32_t iec_TasksGet(Engine& engine, MODE mode, ObjectId resourceId, ObjectId* taskId, unsigned short)
{
    const Object& resource = engine.Get(resourceId, IEC_OBJ_RESOURCE);
    return ElementWalk(engine, Fn::iec_TasksGet, mode, resource, 0, {IEC_OBJ_TASK}, taskId, nullptr);
}

std::uint32_t iec_TaskElementsGet(Engine& engine, MODE mode, IEC_SELECT filter, ObjectId taskId,
                                  ObjectId* elementId, IEC_OBJECT_TYPE* objectType, unsigned short)
{
    const Object& task = engine.Get(taskId, IEC_OBJ_TASK);
    // A run sequence is not sorted by kind, so the only filter taken is the one for everything.
    NeedFilter(filter, {IEC_SELECT_ALL});
    // Walks the run sequence, so the elements come in the order in which they run, not in the
    // order of the object's children. The kind tells the caller what each element is.
    return ElementWalk(engine, Fn::iec_TaskElementsGet, mode, task, filter, {kListRunSeq}, elementId,
                       &Need(objectType, "objectType"));
}

std::uint32_t iec_ProcessingGroupBlocksGet(Engine& engine, MODE mode, IEC_SELECT filter, ObjectId procGroupId,
                                           ObjectId* blockId, IEC_OBJECT_TYPE* objectType, unsigned short)
{
    const Object& group = engine.Get(procGroupId, IEC_OBJ_PROCESSING_GROUP);
    NeedFilter(filter, {IEC_SELECT_ALL});
    // The same walk as for a task, over the group's own run sequence.
    return ElementWalk(engine, Fn::iec_ProcessingGroupBlocksGet, mode, group, filter, {kListRunSeq}, blockId,
                       &Need(objectType, "objectType"));
}

std::uint32_t iec_ChartsGet(Engine& engine, MODE mode, IEC_SELECT filter, ObjectId resourceId, ObjectId* chartId,
                            IEC_OBJECT_TYPE* objectType, unsigned short)
{
    const Object& resource = engine.Get(resourceId, IEC_OBJ_RESOURCE);
    // Both filters give the same charts, since the list holds nothing else. The value is still
    // passed to the walk.
    NeedFilter(filter, {IEC_SELECT_ALL, IEC_SELECT_IS_VEK});
    return ElementWalk(engine, Fn::iec_ChartsGet, mode, resource, filter, {IEC_OBJ_VEK}, chartId,
                       &Need(objectType, "objectType"));
}

// Lists what lies in a chart: nested charts, function blocks and functions, or one of these kinds.
// The position lives in the caller's iter instead of being tied to the function and owner, as it
// is with ElementWalk.
std::uint32_t iec_VekBlocksGet(Engine& engine, MODE mode, IEC_SELECT filter, ObjectId chartId,
                               unsigned long long* iter, ObjectId* blockId, IEC_OBJECT_TYPE* objectType,
                               unsigned short)
{
    const Object& chart = engine.Get(chartId, IEC_OBJ_VEK);
    ListCodes codes;
    switch (filter) {
    case IEC_SELECT_ALL:
        codes = {IEC_OBJ_VEK, IEC_OBJ_FUNCTION_BLOCK, IEC_OBJ_FUNCTION};
        break;
    case IEC_SELECT_IS_VEK:
        codes = {IEC_OBJ_VEK};
        break;
    case IEC_SELECT_IS_FUNCTION_BLOCK:
        codes = {IEC_OBJ_FUNCTION_BLOCK};
        break;
    case IEC_SELECT_IS_FUNCTION:
        codes = {IEC_OBJ_FUNCTION};
        break;
    default:
        throw EngineError(kErrBadArgument, "filter " + std::to_string(filter) + " selects nothing in a chart");
    }
    // Checked before the walk, so that a missing address does not move the caller's iterator past
    // an element it never saw.
    IEC_OBJECT_TYPE& kind = Need(objectType, "objectType");
    Id element = 0;
    const std::uint32_t number = IterWalk(engine, mode, chart, codes, iter, element);
    if (number == kErrListEnd)
        return number;
    Need(blockId, "blockId") = element;
    kind = static_cast<IEC_OBJECT_TYPE>(engine.Get(element).kind);
    return number;
}

std::uint32_t iec_VarsGet(Engine& engine, MODE mode, IEC_SELECT filter, ObjectId objectId, ObjectId* varId,
                          IEC_OBJECT_TYPE* objectType, unsigned short)
{
    const Object& owner = GetOf(engine, objectId, {IEC_OBJ_VEK, IEC_OBJ_FUNCTION_BLOCK, IEC_OBJ_FUNCTION});
    // VarLists runs before the walk begins, so an unsupported filter is refused without a step
    // being taken.
    return ElementWalk(engine, Fn::iec_VarsGet, mode, owner, filter, VarLists(owner, filter), varId,
                       &Need(objectType, "objectType"));
}

// Lists the elements of a structure, either on the type side or on the variable side. A type
// element may be an owner too, which is how nested structures are read level by level.
std::uint32_t iec_StructureElementsGet(Engine& engine, MODE mode, ObjectId objectId, unsigned long long* iter,
                                       ObjectId* elementId, unsigned short)
{
    const Object& owner = engine.Get(objectId);
    int code;
    // The owner decides which kind of element is listed: types and their elements have type
    // elements, variables have variable elements.
    if (IsVarTypeKind(owner.kind) || owner.kind == IEC_OBJ_VAR_TYPE_ELEMENT)
        code = IEC_OBJ_VAR_TYPE_ELEMENT;
    else if (IsVariableKind(owner.kind))
        code = IEC_OBJ_VAR_ELEMENT;
    else
        throw EngineError(kErrWrongKind, engine.PathOf(owner) + " has no structure elements");
    Id element = 0;
    const std::uint32_t number = IterWalk(engine, mode, owner, {code}, iter, element);
    // At the end of the list elementId keeps its value, and the number passes through unchanged.
    if (number != kErrListEnd)
        Need(elementId, "elementId") = element;
    return number;
}

// Lists where a variable's value goes. The walk runs over connections, not objects, and each step
// is resolved to the sink, its kind, whether it is of type IEC_CONNECTION, and its flag.
std::uint32_t iec_SinksGet(Engine& engine, MODE mode, ObjectId sourceId, ObjectId* sinkId,
                           IEC_OBJECT_TYPE* objectType, BOOL* isConnection, std::int32_t* connectionFlag,
                           unsigned short)
{
    const Object& source = engine.Get(sourceId);
    if (!IsVariableKind(source.kind))
        throw EngineError(kErrWrongKind, engine.PathOf(source) + " is no source of connections");
    Id connectionId = 0;
    const std::uint32_t number = ThreadWalk(engine, Fn::iec_SinksGet, mode, source, 0, {kListSinks}, connectionId);
    if (number == kErrListEnd)
        return number;
    // Outputs are written only from here on, once a connection was found.
    const Connection& c = engine.ConnectionAt(connectionId);
    Need(sinkId, "sinkId") = c.sink;
    Need(objectType, "objectType") = static_cast<IEC_OBJECT_TYPE>(engine.Get(c.sink).kind);
    Need(isConnection, "isConnection") = c.type == IEC_CONNECTION ? TRUE : FALSE;
    Need(connectionFlag, "connectionFlag") = c.flag;
    return number;
}

// The opposite direction of iec_SinksGet: lists what feeds a sink. It also answers the raw
// connection type and a text, because a connection may have no source object.
std::uint32_t iec_SourcesGetV6_0(Engine& engine, MODE mode, ObjectId sinkId, ObjectId* sourceId,
                                 IEC_OBJECT_TYPE* objectType, std::uint32_t* connectionType,
                                 Iec_TextualRef* textualRef, unsigned short)
{
    const Object& sink = engine.Get(sinkId);
    // Processing groups are accepted besides variables, which iec_SinksGet does not do on its
    // side.
    if (!IsVariableKind(sink.kind) && sink.kind != IEC_OBJ_PROCESSING_GROUP)
        throw EngineError(kErrWrongKind, engine.PathOf(sink) + " is no sink of connections");
    Id connectionId = 0;
    const std::uint32_t number =
        ThreadWalk(engine, Fn::iec_SourcesGetV6_0, mode, sink, 0, {kListSources}, connectionId);
    if (number == kErrListEnd)
        return number;
    const Connection& c = engine.ConnectionAt(connectionId);
    Need(sourceId, "sourceId") = c.source;
    // Source 0 marks a connection that names no object. It must not reach Get, so the kind is
    // IEC_OBJ_NULL, and the caller turns to the reference text.
    Need(objectType, "objectType") =
        static_cast<IEC_OBJECT_TYPE>(c.source ? engine.Get(c.source).kind : IEC_OBJ_NULL);
    Need(connectionType, "connectionType") = c.type;
    Iec_TextualRef& ref = Need(textualRef, "textualRef");
    ref.connectionFlag = c.flag;
    // Cleared first so that nothing of a longer text from the previous step remains behind a
    // shorter one.
    std::memset(ref.text, 0, sizeof ref.text);
    SetRecordText(ref.text, c.text.c_str());
    return number;
}

// ---- Single relations ----

std::uint32_t iec_BlockTypeGet(Engine& engine, ObjectId blockId, ObjectId* blockTypeId, unsigned short)
{
    const Object& block = GetOf(engine, blockId, {IEC_OBJ_FUNCTION_BLOCK, IEC_OBJ_FUNCTION});
    // Find gives null for an absent type instead of throwing, which lets the error name the block
    // and not the missing id.
    if (!engine.Find(block.type))
        throw EngineError(kErrNotAllowed, engine.PathOf(block) + " has no block type");
    Need(blockTypeId, "blockTypeId") = block.type;
    return 0;
}

std::uint32_t iec_VarTypeGet(Engine& engine, ObjectId varId, ObjectId* varTypeId, unsigned short)
{
    // Only variables of blocks have a variable type to answer; chart variables are refused by this
    // list of kinds.
    const Object& var = GetOf(engine, varId, {IEC_OBJ_IN_VAR, IEC_OBJ_OUT_VAR, IEC_OBJ_IN_OUT_VAR});
    if (!engine.Find(var.type))
        throw EngineError(kErrNotAllowed, engine.PathOf(var) + " has no variable type");
    Need(varTypeId, "varTypeId") = var.type;
    return 0;
}

std::uint32_t iec_ProcessingGroupTaskGet(Engine& engine, ObjectId objectId, ObjectId* taskId, unsigned short)
{
    // A group's parent is its task, so no search is needed.
    Need(taskId, "taskId") = engine.Get(objectId, IEC_OBJ_PROCESSING_GROUP).parent;
    return 0;
}

std::uint32_t iec_BlockVekGet(Engine& engine, ObjectId objectId, ObjectId* chartId, unsigned short)
{
    const Object* chart = engine.EnclosingChart(engine.Get(objectId));
    // Being in no chart is an ordinary answer here: the number is returned, not thrown, and
    // chartId stays untouched.
    if (!chart)
        return kErrNotInChart;
    Need(chartId, "chartId") = chart->id;
    return 0;
}

// Answers the block or chart that a variable belongs to, climbing because a structure element lies
// below its variable and not directly below the block.
std::uint32_t iec_VarBlockGet(Engine& engine, ObjectId varId, ObjectId* objectId, unsigned short)
{
    const Object& var = engine.Get(varId);
    if (!IsVariableKind(var.kind))
        throw EngineError(kErrWrongKind, engine.PathOf(var) + " is no variable");
    // The nearest match wins: for an element of input IN1 on Block1 in Chart1 the climb passes IN1
    // and stops at Block1, not at Chart1. A variable with neither above it ends in the error
    // below.
    for (const Object* o = engine.Find(var.parent); o; o = engine.Find(o->parent))
        if (o->kind == IEC_OBJ_VEK || IsBlockKind(o->kind)) {
            Need(objectId, "objectId") = o->id;
            return 0;
        }
    throw EngineError(kErrWrongKind, engine.PathOf(var) + " belongs to no block or chart");
}

std::uint32_t iec_VarElementVarGet(Engine& engine, ObjectId elementId, ObjectId* varId,
                                   IEC_OBJECT_TYPE* objectType, unsigned short)
{
    const Object& element = GetOf(engine, elementId, {IEC_OBJ_VAR_ELEMENT, IEC_OBJ_VAR_TYPE_ELEMENT});
    // Answers the direct parent, one level up. For a nested element that is the element around it,
    // so reaching the variable may take several calls.
    const Object& owner = engine.Get(element.parent);
    Need(varId, "varId") = owner.id;
    Need(objectType, "objectType") = static_cast<IEC_OBJECT_TYPE>(owner.kind);
    return 0;
}

std::uint32_t iec_ObjectTypeGet(Engine& engine, ObjectId objectId, IEC_OBJECT_TYPE* objectType, unsigned short)
{
    Need(objectType, "objectType") = static_cast<IEC_OBJECT_TYPE>(engine.Get(objectId).kind);
    return 0;
}

// ---- Record reads ----

// Reads of a record of one kind.
#define Q9_RECORD_READ(name, Record, kind)                                                 \
    std::uint32_t name(Engine& engine, ObjectId objectId, Record* record, unsigned short) \
    {                                                                                    \
        return ReadRecord(engine, objectId, record, {kind});                             \
    }
// Each line ties a function to a struct and the one kind it accepts. The struct must have the size
// of the record stored for that kind, or ReadRecord fails with kErrInternal.
Q9_RECORD_READ(iec_ResourceRead, Iec_Resource, IEC_OBJ_RESOURCE)
Q9_RECORD_READ(iec_FunctionBlockTypeRead, Iec_FunctionBlockType, IEC_OBJ_FUNCTION_BLOCK_TYPE)
Q9_RECORD_READ(iec_FunctionTypeRead, Iec_FunctionType, IEC_OBJ_FUNCTION_TYPE)
Q9_RECORD_READ(iec_InVarTypeRead, Iec_InVarType, IEC_OBJ_IN_VAR_TYPE)
Q9_RECORD_READ(iec_OutVarTypeRead, Iec_OutVarType, IEC_OBJ_OUT_VAR_TYPE)
Q9_RECORD_READ(iec_InOutVarTypeRead, Iec_InOutVarType, IEC_OBJ_IN_OUT_VAR_TYPE)
Q9_RECORD_READ(iec_VarTypeElementRead, Iec_VarTypeElement, IEC_OBJ_VAR_TYPE_ELEMENT)
Q9_RECORD_READ(iec_GlobalVarRead, Iec_GlobalVar, IEC_OBJ_GLOBAL_VAR)
Q9_RECORD_READ(iec_TaskRead, Iec_Task, IEC_OBJ_TASK)
Q9_RECORD_READ(iec_ProcessingGroupRead, Iec_ProcessingGroup, IEC_OBJ_PROCESSING_GROUP)
Q9_RECORD_READ(iec_VekRead, Iec_Vek, IEC_OBJ_VEK)
Q9_RECORD_READ(iec_VekInVarRead, Iec_VekInVar, IEC_OBJ_VEK_IN_VAR)
Q9_RECORD_READ(iec_VekOutVarRead, Iec_VekOutVar, IEC_OBJ_VEK_OUT_VAR)
Q9_RECORD_READ(iec_VekInOutVarRead, Iec_VekInOutVar, IEC_OBJ_VEK_IN_OUT_VAR)
Q9_RECORD_READ(iec_VarElementRead, Iec_VarElement, IEC_OBJ_VAR_ELEMENT)
#undef Q9_RECORD_READ

std::uint32_t iec_FunctionBlockRead(Engine& engine, ObjectId objectId, Iec_FunctionBlock* record,
                                    Iec_BlockInfo* blockInfo, unsigned short)
{
    // Function blocks and functions share one record struct, so this call serves both kinds and
    // checks the id for the lines below.
    ReadRecord(engine, objectId, record, {IEC_OBJ_FUNCTION_BLOCK, IEC_OBJ_FUNCTION});
    // The engine's block information: type id, chart id and the numbers of inputs, outputs and in-outs.
    const Object& block = engine.Get(objectId);
    Iec_BlockInfo& info = Need(blockInfo, "blockInfo");
    const Object* chart = engine.EnclosingChart(block);
    const Id chartId = chart ? chart->id : 0;
    // Three counts are used; the fourth entry stays 0 and fills the group up to the 8 bytes copied
    // below.
    std::uint16_t counts[4] = {};
    // Steps through the codes for inputs, outputs and in-outs, which follow one another. A block
    // with 3 inputs and 1 output gives 3, 1, 0, 0. A null list leaves its count at 0.
    for (int i = 0; i < 3; ++i)
        if (const IdList* vars = engine.List(block, IEC_OBJ_IN_VAR + i))
            counts[i] = static_cast<std::uint16_t>(vars->Size());
    // Fixed layout: bytes 0 to 7 hold the type id, 8 to 15 the chart id or 0, and 16 to 23 the
    // counts. memcpy is used because a byte field promises no alignment for wider values.
    std::memcpy(info.engine1, &block.type, 8);
    std::memcpy(info.engine1 + 8, &chartId, 8);
    std::memcpy(info.engine1 + 16, counts, 8);
    return 0;
}

std::uint32_t iec_InVarRead(Engine& engine, ObjectId objectId, Iec_InVar* record, Iec_VarIdent* varIdent,
                            unsigned short)
{
    // The three variable reads differ only in struct and kind, so an output's id given to the
    // input read is refused.
    return ReadVar(engine, objectId, record, varIdent, IEC_OBJ_IN_VAR);
}

std::uint32_t iec_OutVarRead(Engine& engine, ObjectId objectId, Iec_OutVar* record, Iec_VarIdent* varIdent,
                             unsigned short)
{
    return ReadVar(engine, objectId, record, varIdent, IEC_OBJ_OUT_VAR);
}

std::uint32_t iec_InOutVarRead(Engine& engine, ObjectId objectId, Iec_InOutVar* record, Iec_VarIdent* varIdent,
                               unsigned short)
{
    return ReadVar(engine, objectId, record, varIdent, IEC_OBJ_IN_OUT_VAR);
}

// ---- Record writes and updates ----

std::uint32_t iec_GlobalVarWrite(Engine& engine, ObjectId resourceId, const Iec_GlobalVar* record,
                                 ObjectId* globalVarId, unsigned short)
{
    // Answers kErrExists with the existing id when the resource already has a global variable of
    // this name. The record is then not applied; iec_GlobalVarUpdate does that.
    return WriteRecord(engine, resourceId, record, IEC_OBJ_GLOBAL_VAR, globalVarId);
}

std::uint32_t iec_TaskWrite(Engine& engine, ObjectId resourceId, const Iec_Task* record, ObjectId* taskId,
                            unsigned short)
{
    // Follows the same rules as iec_GlobalVarWrite, with tasks as the kind.
    return WriteRecord(engine, resourceId, record, IEC_OBJ_TASK, taskId);
}

// Updates of a record of an existing object.
#define Q9_RECORD_UPDATE(name, Record, ...)                                                        \
    std::uint32_t name(Engine& engine, ObjectId objectId, const Record* record, unsigned short) \
    {                                                                                          \
        return UpdateRecord(engine, objectId, record, {__VA_ARGS__});                          \
    }
// Each line lists the kinds whose record may be replaced by that struct. iec_FunctionBlockUpdate
// takes two, to match iec_FunctionBlockRead.
Q9_RECORD_UPDATE(iec_GlobalVarUpdate, Iec_GlobalVar, IEC_OBJ_GLOBAL_VAR)
Q9_RECORD_UPDATE(iec_VekInVarUpdate, Iec_VekInVar, IEC_OBJ_VEK_IN_VAR)
Q9_RECORD_UPDATE(iec_FunctionBlockUpdate, Iec_FunctionBlock, IEC_OBJ_FUNCTION_BLOCK, IEC_OBJ_FUNCTION)
Q9_RECORD_UPDATE(iec_InVarUpdate, Iec_InVar, IEC_OBJ_IN_VAR)
Q9_RECORD_UPDATE(iec_OutVarUpdate, Iec_OutVar, IEC_OBJ_OUT_VAR)
#undef Q9_RECORD_UPDATE

// ---- Blobs ----

namespace {

// 16 MiB, or 16777216 bytes, is the largest blob iec_BlobWrite takes; exactly this length is still
// accepted.
const long kBlobMax = 16 * 1024 * 1024;

} // namespace

std::uint32_t iec_BlobLengthGet(Engine& engine, ObjectId objectId, long* blobLenAct, unsigned short)
{
    // The full length, which a caller needs to size its buffer before iec_BlobRead.
    Need(blobLenAct, "blobLenAct") = static_cast<long>(engine.Get(objectId).blob.size());
    return 0;
}

// Copies the start of the blob, up to blobLen bytes. blobLenAct answers the bytes copied, not the
// blob's full length, so a short buffer shows only in comparison with iec_BlobLengthGet.
std::uint32_t iec_BlobRead(Engine& engine, ObjectId objectId, long blobLen, long* blobLenAct, char* largeObject,
                           unsigned short)
{
    const Object& object = engine.Get(objectId);
    // Has to come before the cast below, which would turn a negative length into a huge one.
    if (blobLen < 0)
        throw EngineError(kErrBadArgument, "blobLen is negative");
    // With a blob of 40 bytes, a blobLen of 100 gives 40 and a blobLen of 10 gives 10.
    const std::size_t length = std::min(static_cast<std::size_t>(blobLen), object.blob.size());
    // With nothing to copy, largeObject may be null, so a length of 0 or an empty blob needs no
    // buffer.
    if (length) {
        Need(largeObject, "largeObject");
        std::memcpy(largeObject, object.blob.data(), length);
    }
    Need(blobLenAct, "blobLenAct") = static_cast<long>(length);
    return 0;
}

std::uint32_t iec_BlobWrite(Engine& engine, ObjectId objectId, long blobLen, const char* largeObject,
                            unsigned short)
{
    Object& object = engine.Get(objectId);
    // Both limits are checked before the blob is touched, so a refused write keeps the old
    // content.
    if (blobLen < 0 || blobLen > kBlobMax)
        throw EngineError(kErrBadArgument, "blobLen " + std::to_string(blobLen) + " is out of range");
    if (blobLen)
        Need(largeObject, "largeObject");
    // Replaces the whole blob, with no append or partial write. Length 0 empties it, and
    // largeObject may then be null.
    object.blob.assign(largeObject, largeObject + blobLen);
    engine.Touch(object, false);
    return 0;
}

std::uint32_t iec_BlobDelete(Engine& engine, ObjectId objectId, unsigned short)
{
    Object& object = engine.Get(objectId);
    // Only the content goes; the object itself stays. An object without a blob is no error, and
    // the result is the same as writing length 0.
    object.blob.clear();
    engine.Touch(object, false);
    return 0;
}

} // namespace q9::impl
