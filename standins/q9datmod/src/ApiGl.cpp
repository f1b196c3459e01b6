// The general (gl_) engine functions.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "Api.h"
#include "ApiSupport.h"

namespace q9::impl {

namespace {

// A project path as the engine compares it: no trailing separators, case ignored.
std::string PathKey(std::string path)
{
    // Both kinds of separator are stripped, however many stand at the end; a path made only of
    // separators becomes empty. Separators inside the path stay as they are, so a\b and a/b remain
    // different keys.
    while (!path.empty() && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can have.
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return path;
}

Object& ObjectOfTask(Engine& engine, Id taskId) { return engine.Get(taskId, IEC_OBJ_TASK); }

} // namespace

// Answers the resource an object lies in. Of outCpu only the name is filled, at the start of
// engine1; the rest is zero. Both outputs are references, so they need no null check here.
std::uint32_t gl_CpuIdGet(Engine& engine, ObjectId objectId, ObjectId& cpuId, OutCpu& outCpu, unsigned short)
{
    Object& object = engine.Get(objectId);
    Object* resource = engine.ResourceOf(object);
    if (!resource)
        throw EngineError(kErrWrongKind, engine.PathOf(object) + " lies in no resource");
    cpuId = resource->id;
    std::memset(&outCpu, 0, sizeof outCpu);
    OutText(reinterpret_cast<char*>(outCpu.engine1), kNameBuffer, resource->name, "outCpu");
    return 0;
}

std::uint32_t gl_ProjectPathGet(Engine& engine, ObjectId objectId, char* projectPath, char* projectFile,
                                unsigned short)
{
    // The result is dropped; the call is here to refuse an unknown id. The paths belong to the
    // project and are the same for any object.
    engine.Get(objectId);
    OutText(projectPath, kPathBuffer, engine.projectPath, "projectPath");
    OutText(projectFile, kPathBuffer, engine.projectFile, "projectFile");
    return 0;
}

// Finds the element's predecessor within one task. The run sequence that counts is that of the
// parent holding the element there, and predInfo answers this parent's id, not the task's. For the
// first element of a sequence the outputs are still written, with predId 0, although the result is
// kErrNoPredecessor.
std::uint32_t gl_ProcSeqElemPredGet(Engine& engine, ObjectId asTaskId, ObjectId objectId, ObjectId* predId,
                                    unsigned long long* predInfo, unsigned short)
{
    Object& element = engine.Get(objectId);
    if (asTaskId == 0 && element.installedIn.Empty()) {
        // An element installed nowhere (169 from gl_ObjectAsTasksGet) has no predecessor.
        Need(predId, "predId") = 0;
        Need(predInfo, "predInfo") = 0;
        return kErrNoPredecessor;
    }
    Object& task = ObjectOfTask(engine, asTaskId);
    Object* parent = engine.InstallationIn(element, task);
    if (!parent)
        throw EngineError(kErrNotInstalled, engine.PathOf(element) + " is not installed in " + engine.PathOf(task));
    // Prev gives 0 when nothing stands before the element, and the return below turns that into
    // the error number.
    const Id pred = parent->runSeq.Prev(element.id);
    Need(predId, "predId") = pred;
    Need(predInfo, "predInfo") = parent->id;
    return pred ? 0 : kErrNoPredecessor;
}

std::uint32_t gl_LocalRunSeqPtrSet(Engine& engine, ObjectId chartId, ObjectId parentId, ObjectId predId,
                                   unsigned short)
{
    engine.SetRunSeqPtr(engine.Get(chartId, IEC_OBJ_VEK), parentId, predId);
    return 0;
}

std::uint32_t gl_LocalRunSeqPtrGet(Engine& engine, ObjectId chartId, ObjectId* asTaskId, ObjectId* parentId,
                                   ObjectId* predId, unsigned short)
{
    const RunSeqPtr ptr = engine.Get(chartId, IEC_OBJ_VEK).runSeqPtr;
    // The stored pointer holds only parent and predecessor, so the task is derived from the
    // parent. An unset pointer has parent 0, which must not reach Get, and answers three zeros.
    Need(asTaskId, "asTaskId") = ptr.parent ? engine.TaskOf(engine.Get(ptr.parent)).id : 0;
    Need(parentId, "parentId") = ptr.parent;
    Need(predId, "predId") = ptr.pred;
    return 0;
}

std::uint32_t gl_ObjectAsTasksGet(Engine& engine, MODE mode, ObjectId objectId, ObjectId* procGroupId,
                                  ObjectId* asTaskId, OutAsTask* outAsTask, unsigned short)
{
    Object& object = engine.Get(objectId);
    Id parentId = 0;
    // Each call hands out one installation (0); no (further) installation answers 169
    // and leaves the outputs as the caller set them.
    const std::uint32_t number = ThreadWalk(engine, Fn::gl_ObjectAsTasksGet, mode, object, 0, {kListInstalled},
                                            parentId, 0);
    // The general end-of-list number is translated here, since callers of this function expect its
    // own number.
    if (number == kErrListEnd)
        return kErrNotInAnyTask;
    Object& parent = engine.Get(parentId);
    const bool inGroup = parent.kind == IEC_OBJ_PROCESSING_GROUP;
    // Zero says that the installation lies directly in the task; TaskOf below takes either kind of
    // parent.
    Need(procGroupId, "procGroupId") = inGroup ? parent.id : 0;
    Need(asTaskId, "asTaskId") = engine.TaskOf(parent).id;
    OutAsTask& out = Need(outAsTask, "outAsTask");
    std::memset(&out, 0, sizeof out);
    // Find is used instead of Get so that a group without a chart leaves the name zeroed rather
    // than failing the call.
    if (const Object* chart = inGroup ? engine.Find(parent.chart) : nullptr)
        SetRecordText(out.chartNameHead, chart->name.c_str());
    return number;
}

// Moves a list of elements behind destPredId and keeps their order. A first pass checks the list,
// and a second one uninstalls and installs. Without a source parent, the place to leave is found
// for each element separately.
std::uint32_t gl_RunSeqElemsMove(Engine& engine, const GlElemList* elements, ObjectId sourceParentId,
                                 ObjectId destParentId, ObjectId destPredId, unsigned short)
{
    const GlElemList& list = Need(elements, "elements");
    // An empty list may come with a null address; the destination is still looked up, but nothing
    // moves.
    if (list.count && !list.elements)
        throw EngineError(kErrBadArgument, "the element list has no elements address");
    Object& destParent = engine.Get(destParentId);
    Object* sourceParent = sourceParentId ? &engine.Get(sourceParentId) : nullptr;
    // Check every element before moving any.
    std::vector<Object*> moved;
    // An element refused at the end of the list must not leave the earlier ones already moved, so
    // this pass changes nothing.
    for (std::uint32_t i = 0; i < list.count; ++i) {
        Object& element = engine.Get(list.elements[i]);
        if (sourceParent && !sourceParent->runSeq.Contains(element.id))
            throw EngineError(kErrNotInstalled, engine.PathOf(element) + " is not installed in " +
                                                    engine.PathOf(*sourceParent));
        engine.CheckInstall(element, destParent);
        moved.push_back(&element);
    }
    // Taken once, before the loop changes any sequence, and used for all elements as the task they
    // end up in.
    Object& task = engine.TaskOf(engine.InsertionParent(destParent, destPredId));
    Id pred = destPredId;
    for (Object* element : moved) {
        if (sourceParent) {
            engine.Uninstall(*element, *sourceParent);
        } else if (!element->installedIn.Empty()) {
            // Without a source parent the element leaves its first installation when that lies in a task.
            Object& first = engine.Get(element->installedIn.First());
            if (first.kind == IEC_OBJ_TASK)
                engine.Uninstall(*element, first);
        }
        // An element that already stands somewhere in the destination task is taken out first, so
        // that it does not end up there twice.
        if (Object* there = engine.InstallationIn(*element, task))
            engine.Uninstall(*element, *there);
        // Asked again for each element, because the predecessor is a different one each time.
        Object& parent = engine.InsertionParent(destParent, pred);
        engine.Install(*element, parent, pred);
        // The next element goes behind this one: moving A and B behind P gives P, A, B. With a
        // fixed predecessor B would land before A.
        pred = element->id;
    }
    return 0;
}

// Builds the plant path of an object from the nearest plantPath at or above it. With useFullTHPath
// the object names below the resource are appended. For plantPath Plant\Unit and a block Block1 in
// Chart1, the answer is Plant.Unit, or Plant.Unit.Chart1.Block1 with the flag. Without any plant
// path it is empty, or Chart1.Block1 with the flag.
std::uint32_t gl_LogicalPathGetV6_0(Engine& engine, ObjectId objectId, long*, char* projectName,
                                    char* logicalPath, char* objectName, char* separator, BOOL useFullTHPath,
                                    unsigned short)
{
    Object& object = engine.Get(objectId);
    // Only the first character of the separator counts; a null or empty one means a dot.
    const char sep = separator && *separator ? *separator : '.';
    std::string path;
    const Object* holder = nullptr;
    // Starts at the object itself and climbs until a plant path is found, so an object's own path
    // goes before an inherited one.
    for (Object* o = &object; o && !holder; o = engine.Find(o->parent))
        if (!o->plantPath.empty())
            holder = o;
    if (holder) {
        path = holder->plantPath;
        std::replace(path.begin(), path.end(), '\\', sep);
    }
    if (useFullTHPath) {
        // The object's names below its resource follow the plant hierarchy.
        std::string below;
        // Climbs from the object, so each name goes in front of what is collected so far. The
        // resource and the project add no name.
        for (Object* o = &object; o && o->kind != IEC_OBJ_RESOURCE && o->kind != kKindProject;
             o = engine.Find(o->parent))
            below = below.empty() ? o->name : o->name + sep + below;
        path = path.empty() ? below : below.empty() ? path : path + sep + below;
    }
    // The sizes of the caller's buffers, which the signature does not carry.
    const std::size_t projectNameBuffer = 26;
    const std::size_t logicalPathBuffer = 257;
    OutText(projectName, projectNameBuffer, engine.Project().name, "projectName");
    OutText(logicalPath, logicalPathBuffer, path, "logicalPath");
    OutText(objectName, kNameBuffer, object.name, "objectName");
    return 0;
}

std::uint32_t gl_ObjectPropertiesGet(Engine& engine, ObjectId objectId, GlProperties* properties, unsigned short)
{
    const Object& object = engine.Get(objectId);
    GlProperties& out = Need(properties, "properties");
    // Fields not filled below read as zero instead of keeping the caller's bytes.
    std::memset(&out, 0, sizeof out);
    SetRecordText(out.name, object.name.c_str());
    SetRecordText(out.secondText, object.comment.c_str());
    return 0;
}

std::uint32_t gl_ObjectCommentGet(Engine& engine, ObjectId objectId, char* comment, unsigned short)
{
    OutText(comment, kCommentBuffer, engine.Get(objectId).comment, "comment");
    return 0;
}

std::uint32_t gl_ObjectCommentSet(Engine& engine, ObjectId objectId, const char* comment, unsigned short)
{
    Object& object = engine.Get(objectId);
    engine.SetComment(object, InText(comment, kCommentMax, "comment"));
    return 0;
}

std::uint32_t gl_ObjectNameGet(Engine& engine, ObjectId objectId, char* name, unsigned short)
{
    OutText(name, kNameBuffer, engine.Get(objectId).name, "name");
    return 0;
}

// Checks that a block has its type, a block variable its variable type, and a global or chart
// variable a data type. Objects of other kinds pass once their id is found.
std::uint32_t gl_ObjectCheck(Engine& engine, ObjectId objectId, unsigned short)
{
    const Object& object = engine.Get(objectId);
    std::string fault;
    if (IsBlockKind(object.kind) && !engine.Find(object.type))
        fault = "has no block type";
    else if (IsBlockVarKind(object.kind) && !engine.Find(object.type))
        fault = "has no variable type";
    else if ((object.kind == IEC_OBJ_GLOBAL_VAR || IsChartVarKind(object.kind)) && engine.DataType(object) == 0)
        fault = "has no data type";
    if (!fault.empty())
        throw EngineError(kErrCheckFailed, engine.PathOf(object) + " " + fault);
    return 0;
}

std::uint32_t gl_ObjectIdToSurrogate(Engine& engine, ObjectId objectId, unsigned long long* surrogate,
                                     unsigned short)
{
    // The same serial number that gl_ObjectId_2_OD puts into word 0, without the other parts of
    // the id.
    Need(surrogate, "surrogate") = IdSerial(engine.Get(objectId).id);
    return 0;
}

std::uint32_t gl_TimeStampGet(Engine& engine, ObjectId objectId, IEC_DateAndTime* timeStamp, unsigned short)
{
    TimeToRecord(engine.Get(objectId).timeStamp, Need(timeStamp, "timeStamp"));
    return 0;
}

std::uint32_t gl_TimeStampAlterationGet(Engine& engine, ObjectId cpuId, IEC_DateAndTime* timeStamp,
                                        unsigned short)
{
    // The time stamp functions differ in the field they read: this one takes the last alteration,
    // the next one the last change of structure. Both accept only a resource, while
    // gl_TimeStampGet takes any object.
    TimeToRecord(engine.Get(cpuId, IEC_OBJ_RESOURCE).altered, Need(timeStamp, "timeStamp"));
    return 0;
}

std::uint32_t gl_TimeStampAsStructureAlterationGet(Engine& engine, ObjectId cpuId, IEC_DateAndTime* timeStamp,
                                                   unsigned short)
{
    TimeToRecord(engine.Get(cpuId, IEC_OBJ_RESOURCE).structureAltered, Need(timeStamp, "timeStamp"));
    return 0;
}

std::uint32_t gl_TimestampSYStoIEC(Engine&, SYSTEMTIME systemTime, IEC_DateAndTime* dateAndTime)
{
    Time t;
    // The conversion can fail for an impossible date or one before 1984, and the output is written
    // only after it succeeded.
    if (!SystemTimeToTime(systemTime, t))
        throw EngineError(kErrBadArgument, "the system time is no valid time from 1984-01-01 on");
    TimeToRecord(t, Need(dateAndTime, "dateAndTime"));
    return 0;
}

std::uint32_t gl_TimestampIECtoSYS(Engine&, const IEC_DateAndTime* dateAndTime, SYSTEMTIME* systemTime)
{
    Time t;
    if (!RecordToTime(Need(dateAndTime, "dateAndTime"), t))
        throw EngineError(kErrBadArgument, "the time stamp holds more milliseconds than a day has");
    Need(systemTime, "systemTime") = TimeToSystemTime(t);
    return 0;
}

std::uint32_t gl_UdaUpdate(Engine& engine, ObjectId objectId, BOOL createFlag, const GlUda* uda, unsigned short)
{
    Object& object = engine.Get(objectId);
    const GlUda& in = Need(uda, "uda");
    const std::string key = RecordText(in.key);
    // Without createFlag only an existing key may be changed; an unknown one is answered with
    // kErrUdaKept and nothing is stored. With the flag, both cases go on to SetUda.
    if (!createFlag && !object.udas.Find(key))
        return kErrUdaKept;
    engine.SetUda(object, key, RecordText(in.value));
    return 0;
}

std::uint32_t gl_UdasGet(Engine& engine, MODE mode, ObjectId objectId, unsigned long long* iter, GlUda* uda,
                         unsigned short)
{
    Object& object = engine.Get(objectId);
    Id udaId = 0;
    // The position is kept in the caller's iter. At the end of the list uda stays untouched.
    const std::uint32_t number = IterWalk(engine, mode, object, {kListUdas}, iter, udaId);
    if (number == kErrListEnd)
        return number;
    const Udas::Uda& found = object.udas.At(udaId);
    GlUda& out = Need(uda, "uda");
    std::memset(&out, 0, sizeof out);
    SetRecordText(out.key, found.key.c_str());
    SetRecordText(out.value, found.value.c_str());
    return number;
}

std::uint32_t gl_UdaGet(Engine& engine, ObjectId objectId, GlUda* uda, unsigned short)
{
    const Object& object = engine.Get(objectId);
    // The record serves both ways: its key is the question and its value the answer. So only the
    // value is cleared below, and an unknown key leaves the record as it was.
    GlUda& inOut = Need(uda, "uda");
    const Udas::Uda* found = object.udas.Find(RecordText(inOut.key));
    if (!found)
        return kErrNoSuchUda;
    std::memset(inOut.value, 0, sizeof inOut.value);
    SetRecordText(inOut.value, found->value.c_str());
    return 0;
}

std::uint32_t gl_UdaRemove(Engine& engine, ObjectId objectId, const GlUda* uda, unsigned short)
{
    Object& object = engine.Get(objectId);
    return engine.RemoveUda(object, RecordText(Need(uda, "uda").key)) ? 0 : kErrNoSuchUda;
}

std::uint32_t gl_GlobalDeclCreate(Engine& engine, const char* projectPath, ObjectId* globalDeclId,
                                  ObjectId* enumTypesId, ObjectId* unitsId, unsigned short)
{
    const std::string path = InText(projectPath, kProjectPathMax, "projectPath");
    if (engine.projectPath.empty() || PathKey(path) != PathKey(engine.projectPath))
        throw EngineError(kErrNoProject, "no project lies in \"" + path + "\"");
    Object& project = engine.Project();
    const bool exists = engine.Count(project, kKindGlobalDecl) != 0;
    Object* decl = exists ? &engine.Get(engine.List(project, kKindGlobalDecl)->First())
                          : &engine.Create(project, kKindGlobalDecl, "Global declarations");
    // Runs for an existing object too, since the lines below use its lists of enumeration types
    // and units without a null check.
    engine.CompleteGlobalDecl(*decl);
    Need(globalDeclId, "globalDeclId") = decl->id;
    Need(enumTypesId, "enumTypesId") = engine.List(*decl, kKindEnumTypes)->First();
    Need(unitsId, "unitsId") = engine.List(*decl, kKindUnits)->First();
    // An existing declaration is reported by number, but its ids are filled in all the same, so
    // the caller can go on with them.
    return exists ? kErrExists : 0;
}

std::uint32_t gl_UnitCreate(Engine& engine, ObjectId unitsId, const char* unitName, ObjectId* unitId,
                            unsigned short)
{
    Object& units = engine.Get(unitsId, kKindUnits);
    const std::string name = InText(unitName, FindKind(kKindUnit)->nameMax, "unitName");
    // A name already taken answers the existing unit's id with kErrUnitExists, and no second unit
    // is created.
    if (Object* existing = engine.Child(units, name)) {
        Need(unitId, "unitId") = existing->id;
        return kErrUnitExists;
    }
    Need(unitId, "unitId") = engine.Create(units, kKindUnit, name).id;
    return 0;
}

std::uint32_t gl_ObjectId_2_OD(Engine& engine, ObjectId objectId, tagTOD* OD, unsigned short)
{
    const Id id = engine.Get(objectId).id;
    tagTOD& out = Need(OD, "OD");
    // Splits the id over the words: for 0x000A000310000005, word 4 gets 0xA, word 2 gets 3, word 1
    // gets 1 and word 0 the serial. ObjectOfDescriptor in Refresh.cpp joins them again, so both
    // must keep the same layout.
    out.word[0] = IdSerial(id);
    out.word[1] = static_cast<std::uint32_t>(id >> 28) & 0xF;
    out.word[2] = static_cast<std::uint32_t>(id >> 32) & 0xFFFF;
    out.word[3] = 0;
    out.word[4] = static_cast<std::uint32_t>(id >> 48);
    out.word[5] = 0;
    return 0;
}

} // namespace q9::impl
