/*
 * Holds the project as a tree of objects and keeps the references between them in step when
 * something changes. One map owns the objects, which refer to each other by id; children, run
 * sequences, connections and attributes hang on them as ordered id lists. A typical change checks
 * its arguments, edits lists and indexes and then calls Touch, which advances the clock and marks
 * the enclosing resource. Single entries leave a list through ListRemove, so that open walks keep
 * their place. Refused operations throw EngineError.
 */
#include "Engine.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "EngineRecords.h"

namespace q9 {

namespace {

const std::uint32_t kMaxInputs = 256;

std::string KindName(std::uint32_t kind)
{
    const KindInfo* info = FindKind(kind);
    return info ? info->jsonName : "object of kind " + std::to_string(kind);
}

// The text of a record field, never read past the field.
std::string ReadText(const unsigned char* bytes, const FieldInfo& field, bool& terminated)
{
    const char* text = reinterpret_cast<const char*>(bytes + field.offset);
    // Without a zero in the field the whole width is taken and terminated turns false, which
    // StoreRecord refuses for names.
    const void* end = std::memchr(text, 0, field.width);
    terminated = end != nullptr;
    return std::string(text, end ? static_cast<const char*>(end) : text + field.width);
}

} // namespace

// ---- Udas ----

const Udas::Uda* Udas::Find(const std::string& key) const
{
    auto it = m_byKey.find(key);
    return it == m_byKey.end() ? nullptr : &m_udas.at(it->second);
}

// A known key keeps its id and its place in the order and gets the new value; newId is then left
// unused, and false tells SetUda not to advance its counter.
bool Udas::Set(const std::string& key, const std::string& value, Id newId)
{
    auto it = m_byKey.find(key);
    if (it != m_byKey.end()) {
        m_udas.at(it->second).value = value;
        return false;
    }
    m_byKey.emplace(key, newId);
    m_udas.emplace(newId, Uda{key, value});
    m_order.PushBack(newId);
    return true;
}

// Leaves the id in m_order. RemoveUda takes it out afterwards through ListRemove, which also
// corrects walks standing on it.
bool Udas::Forget(const std::string& key, Id& removedId)
{
    auto it = m_byKey.find(key);
    if (it == m_byKey.end())
        return false;
    removedId = it->second;
    m_udas.erase(removedId);
    m_byKey.erase(it);
    return true;
}

void Udas::Clear()
{
    m_order.Clear();
    m_udas.clear();
    m_byKey.clear();
}

// ---- Walks ----

bool Walks::Key::operator<(const Key& other) const
{
    // Thread and function come first, so the walks of one thread and function lie side by side in
    // the map, which Start relies on.
    return std::tie(thread, function, owner, filter) <
           std::tie(other.thread, other.function, other.owner, other.filter);
}

// Opens a walk or restarts the one under the same key, with its position back at the beginning.
// Finished walks of the same thread and function are cleared away on the way, and if kOpenMax
// unfinished ones remain, a new key pushes out the one started longest ago.
Walks::Walk& Walks::Start(const Key& key, const ListCodes& codes)
{
    std::size_t open = 0;
    auto oldest = m_walks.end();
    for (auto it = m_walks.lower_bound(Key{key.thread, key.function, 0, 0});
         it != m_walks.end() && it->first.thread == key.thread && it->first.function == key.function;) {
        if (it->second.done) {
            it = m_walks.erase(it);
            continue;
        }
        ++open;
        if (oldest == m_walks.end() || it->second.started < oldest->second.started)
            oldest = it;
        ++it;
    }
    if (open >= kOpenMax && !m_walks.count(key))
        m_walks.erase(oldest);
    Walk& walk = m_walks[key];
    walk = Walk{codes, WalkPos{}, false, ++m_started};
    return walk;
}

Walks::Walk* Walks::Find(const Key& key)
{
    auto it = m_walks.find(key);
    return it == m_walks.end() ? nullptr : &it->second;
}

// A walk resumes behind pos.last, so that must not stay on a removed entry. In the list 5, 7, 9 a
// walk that last gave 7 is set back to 5 when 7 goes, and its next step gives 9. Walks that are
// done or stand in another list are left alone.
void Walks::OnRemoved(Id owner, int code, Id id, Id prev)
{
    for (auto& entry : m_walks) {
        Walk& walk = entry.second;
        if (entry.first.owner == owner && !walk.done && walk.pos.index < walk.codes.size() &&
            walk.codes[walk.pos.index] == code && walk.pos.last == id)
            walk.pos.last = prev;
    }
}

void Walks::OnOwnerRemoved(Id owner)
{
    for (auto it = m_walks.begin(); it != m_walks.end();) {
        if (it->first.owner == owner)
            it = m_walks.erase(it);
        else
            ++it;
    }
}

// ---- Engine: objects and names ----

Engine::Engine()
{
    // The fixed start time makes the stamps of a fresh engine repeatable, as Touch merely counts
    // on from it.
    Time start;
    ParseTimeText("2024-01-01T00:00:00.000", start);
    clock = start;
    auto project = std::make_unique<Object>();
    project->id = NewId(kKindProject, 0);
    project->kind = kKindProject;
    project->name = "Project";
    project->timeStamp = clock;
    m_projectId = project->id;
    m_objects.emplace(project->id, std::move(project));
}

Object* Engine::Find(Id id) const
{
    auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : it->second.get();
}

// For ids that must exist: Find returns null where this throws. The reference holds until the
// object is erased, since m_objects owns each object through a pointer and can grow without moving
// it.
Object& Engine::Get(Id id) const
{
    Object* object = Find(id);
    if (!object)
        throw EngineError(kErrNoSuchObject, "no object has the id " + IdText(id));
    return *object;
}

Object& Engine::Get(Id id, std::uint32_t kind) const
{
    Object& object = Get(id);
    if (object.kind != kind)
        throw EngineError(kErrWrongKind, PathOf(object) + " is a " + KindName(object.kind) + ", not a " +
                                             KindName(kind));
    return object;
}

std::vector<Id> Engine::AllIds() const
{
    std::vector<Id> ids;
    ids.reserve(m_objects.size());
    for (const auto& entry : m_objects)
        ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    return ids;
}

Object* Engine::Child(const Object& parent, const std::string& name) const
{
    auto it = parent.childByName.find(name);
    return it == parent.childByName.end() ? nullptr : Find(it->second);
}

// Follows the names from the project downwards. An empty path is the project itself, "A/B" is
// child B of A, and a trailing slash is ignored because the loop ends with the text. A name that
// is not found gives null.
Object* Engine::Lookup(const std::string& path) const
{
    Object* object = &Project();
    std::size_t start = 0;
    while (object && start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        object = Child(*object, path.substr(start, end - start));
        start = end + 1;
    }
    return object;
}

std::string Engine::PathOf(const Object& object) const
{
    std::string path;
    // Walks upwards and puts each parent's name in front. The project is left out, so its own path
    // is empty and the result can be fed to Lookup.
    for (const Object* o = &object; o && o->kind != kKindProject; o = Find(o->parent))
        path = path.empty() ? o->name : o->name + "/" + path;
    return path;
}

Object* Engine::ResourceOf(const Object& object) const
{
    // Starts at the object itself, so a resource is its own resource; an object outside resources
    // gives null. The object must be in m_objects already, because the walk begins with Find.
    for (Object* o = Find(object.id); o; o = Find(o->parent))
        if (o->kind == IEC_OBJ_RESOURCE)
            return o;
    return nullptr;
}

Object* Engine::EnclosingChart(const Object& object) const
{
    // Begins at the parent, so a nested chart gets the chart around it rather than itself.
    for (Object* o = Find(object.parent); o; o = Find(o->parent))
        if (o->kind == IEC_OBJ_VEK)
            return o;
    return nullptr;
}

Id Engine::NewId(std::uint32_t kind, std::uint32_t resourceNumber)
{
    // A serial may lead to a taken id, because Create also accepts ids from its caller. The loop
    // then tries the next one until kMaxSerial is passed.
    for (;;) {
        if (nextSerial > kMaxSerial)
            throw EngineError(kErrNotAllowed, "the engine has no object ids left");
        const Id id = MakeId(kind, resourceNumber, nextSerial++);
        if (!m_objects.count(id))
            return id;
    }
}

void Engine::CheckName(std::uint32_t kind, const std::string& name) const
{
    const KindInfo* info = FindKind(kind);
    const std::string what = "the name \"" + name + "\" of a " + KindName(kind);
    if (name.empty())
        throw EngineError(kErrBadName, "a " + KindName(kind) + " needs a name");
    if (info && name.size() > info->nameMax)
        throw EngineError(kErrBadName, what + " is longer than " + std::to_string(info->nameMax) +
                                           " characters");
    // Paths use "/" as separator, so Lookup could not find a name holding one. The unsigned char
    // keeps bytes from 0x80 up from comparing as negative and being rejected as control
    // characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/')
            throw EngineError(kErrBadName, what + " holds a control character or \"/\"");
}

void Engine::CheckText(const std::string& text, std::size_t max, const char* what) const
{
    if (text.size() > max)
        throw EngineError(kErrBadArgument, std::string(what) + " is longer than " + std::to_string(max) +
                                               " characters");
}

// Names are unique within a parent across kinds, because childByName has one entry per name. The
// error differs: kErrExists for a twin of the same kind, kErrBadName when another kind holds the
// name. self lets an object keep its own name.
void Engine::CheckSiblingName(const Object& parent, std::uint32_t kind, const std::string& name,
                              const Object* self) const
{
    auto it = parent.childByName.find(name);
    if (it == parent.childByName.end() || (self && it->second == self->id))
        return;
    const Object& other = *m_objects.at(it->second);
    const std::string where = PathOf(parent);
    if (other.kind == kind)
        throw EngineError(kErrExists, "a " + KindName(kind) + " named \"" + name + "\" exists already in \"" +
                                          where + "\"");
    throw EngineError(kErrBadName, "the name \"" + name + "\" is taken by a " + KindName(other.kind) +
                                       " in \"" + where + "\"");
}

void Engine::SetNameField(Object& object)
{
    const KindInfo* info = FindKind(object.kind);
    if (const FieldInfo* field = info ? FindField(*info, "name") : nullptr)
        SetFieldText(object, *field, object.name);
}

// Checks kind, place, name and id before the object is stored, then links it three times: in
// m_objects, in the parent's list for its kind and in childByName. An id of 0 asks for a fresh
// one. The new record is zero except for the name.
Object& Engine::Create(Object& parent, std::uint32_t kind, const std::string& name, Id id)
{
    const KindInfo* info = FindKind(kind);
    if (!info || kind == kKindProject)
        throw EngineError(kErrBadArgument, "objects of kind " + std::to_string(kind) + " cannot be created");
    if (!MayContain(parent.kind, kind))
        throw EngineError(kErrNotAllowed, "a " + KindName(kind) + " cannot stand in a " +
                                              KindName(parent.kind) + " (\"" + PathOf(parent) + "\")");
    CheckName(kind, name);
    CheckSiblingName(parent, kind, name, nullptr);
    const bool single = kind == kKindGlobalDecl || kind == kKindEnumTypes || kind == kKindUnits;
    if (single && Count(parent, static_cast<int>(kind)) != 0)
        throw EngineError(kErrExists, "\"" + PathOf(parent) + "\" has a " + KindName(kind) + " already");

    std::uint32_t resourceNumber = 0;
    if (kind == IEC_OBJ_RESOURCE) {
        std::set<std::uint32_t> used;
        for (const auto& entry : m_objects)
            if (entry.second->kind == IEC_OBJ_RESOURCE)
                used.insert(entry.second->resourceNumber);
        // Picks the lowest free number, so gaps are filled: with 1 and 3 in use the new resource
        // gets 2.
        for (resourceNumber = 1; used.count(resourceNumber); ++resourceNumber) {
        }
        if (resourceNumber > kMaxResourceNumber)
            throw EngineError(kErrNotAllowed, "a project holds at most 15 resources");
    } else if (const Object* resource = ResourceOf(parent)) {
        // Other objects take the number of their resource into a generated id alone; their own
        // resourceNumber field stays 0.
        resourceNumber = resource->resourceNumber;
    }
    if (id == 0)
        id = NewId(kind, resourceNumber);
    else if (m_objects.count(id))
        throw EngineError(kErrBadArgument, "the id " + IdText(id) + " is used already");

    auto owned = std::make_unique<Object>();
    Object& object = *owned;
    object.id = id;
    object.kind = kind;
    object.parent = parent.id;
    object.name = name;
    object.record.assign(info->recordSize, 0);
    object.resourceNumber = kind == IEC_OBJ_RESOURCE ? resourceNumber : 0;
    object.timeStamp = object.altered = object.structureAltered = clock;
    SetNameField(object);
    m_objects.emplace(id, std::move(owned));
    parent.children[kind].PushBack(id);
    parent.childByName.emplace(name, id);
    // A processing group joins its parent's run sequence at the end as soon as it exists. This has
    // to follow the linking, as Install checks the object's parent and looks up its resource.
    if (kind == IEC_OBJ_PROCESSING_GROUP)
        Install(object, parent, parent.runSeq.Last());
    Touch(object, true);
    return object;
}

// The index entry is replaced before object.name changes, since the old name is the key to erase.
// An unchanged name returns early without a new time stamp.
void Engine::Rename(Object& object, const std::string& name)
{
    if (name == object.name)
        return;
    CheckName(object.kind, name);
    if (Object* parent = Find(object.parent)) {
        CheckSiblingName(*parent, object.kind, name, &object);
        parent->childByName.erase(object.name);
        parent->childByName.emplace(name, object.id);
    }
    object.name = name;
    SetNameField(object);
    Touch(object, false);
}

void Engine::SetComment(Object& object, const std::string& comment)
{
    CheckText(comment, kCommentMax, "a comment");
    object.comment = comment;
    Touch(object, false);
}

void Engine::SetAlias(Object& chart, const std::string& alias, const std::string& symbolPath)
{
    if (chart.kind != IEC_OBJ_VEK)
        throw EngineError(kErrWrongKind, PathOf(chart) + " is no chart; only charts have aliases");
    if (alias.empty())
        throw EngineError(kErrBadArgument, "an alias has a name");
    CheckText(alias, kAliasMax, "an alias");
    CheckText(symbolPath, kSymbolPathMax, "a symbol path");
    if (std::any_of(alias.begin(), alias.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
        throw EngineError(kErrBadArgument, "the alias \"" + alias + "\" holds a control character");
    // An empty path deletes the alias, and deleting an unknown alias is an error rather than a
    // silent success.
    if (symbolPath.empty()) {
        if (!chart.aliases.erase(alias))
            throw EngineError(kErrBadArgument, PathOf(chart) + " has no alias \"" + alias + "\"");
    } else {
        chart.aliases[alias] = symbolPath;
    }
    Touch(chart, false);
}

// Each recorded change moves the clock on by one millisecond, so two changes in a row get
// different stamps. The enclosing resource notes the time as altered, and as structureAltered too
// if the change is structural. With quiet set, neither clock nor stamps move.
void Engine::Touch(Object& object, bool structural)
{
    if (quiet)
        return;
    ++clock;
    object.timeStamp = clock;
    if (Object* resource = ResourceOf(object)) {
        resource->altered = clock;
        if (structural)
            resource->structureAltered = clock;
    }
}

// ---- Records ----

std::uint32_t Engine::FieldNumber(const Object& object, const char* name) const
{
    // Missing fields and text fields read as 0, so callers can ask without knowing the kind's
    // layout. The values are copied out with memcpy because a field's offset need not be aligned
    // for its type.
    const KindInfo* info = FindKind(object.kind);
    const FieldInfo* field = info ? FindField(*info, name) : nullptr;
    if (!field || field->type == FieldType::Text)
        return 0;
    const unsigned char* at = object.record.data() + field->offset;
    switch (field->type) {
    case FieldType::U16: {
        std::uint16_t v;
        std::memcpy(&v, at, 2);
        return v;
    }
    case FieldType::I16: {
        std::int16_t v;
        std::memcpy(&v, at, 2);
        // Sign extension: a stored -1 comes back as 0xFFFFFFFF, so casting the result to a signed
        // 32-bit value restores it.
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(v));
    }
    default: {
        std::uint32_t v;
        std::memcpy(&v, at, 4);
        return v;
    }
    }
}

std::string Engine::FieldText(const Object& object, const char* name) const
{
    const KindInfo* info = FindKind(object.kind);
    const FieldInfo* field = info ? FindField(*info, name) : nullptr;
    if (!field || field->type != FieldType::Text)
        return std::string();
    bool terminated;
    return ReadText(object.record.data(), *field, terminated);
}

void Engine::SetFieldNumber(Object& object, const FieldInfo& field, std::uint32_t value)
{
    unsigned char* at = object.record.data() + field.offset;
    if (field.type == FieldType::U16 || field.type == FieldType::I16) {
        const std::uint16_t v = static_cast<std::uint16_t>(value);
        std::memcpy(at, &v, 2);
    } else {
        std::memcpy(at, &value, 4);
    }
}

void Engine::SetFieldText(Object& object, const FieldInfo& field, const std::string& text)
{
    // One byte is kept for the terminating zero: a field 24 bytes wide takes up to 23 characters.
    if (text.size() >= field.width)
        throw EngineError(kErrBadArgument, std::string("the text of field ") + field.name + " is longer than " +
                                               std::to_string(field.width - 1) + " characters");
    unsigned char* at = object.record.data() + field.offset;
    // Clears what a longer former text would leave behind the new one.
    std::memset(at, 0, field.width);
    std::memcpy(at, text.data(), text.size());
}

std::uint32_t Engine::DataType(const Object& object) const { return FieldNumber(object, "dataType"); }

// Takes a whole record of the kind's size and applies what it implies: a changed name field
// renames the object, and a changed numberInVars adds or removes inputs. Name and count are
// checked before the bytes are copied, so a record refused for either leaves the object as it was.
void Engine::StoreRecord(Object& object, const unsigned char* bytes)
{
    const KindInfo* info = FindKind(object.kind);
    if (!info || info->recordSize == 0)
        throw EngineError(kErrWrongKind, PathOf(object) + " has no record");

    std::string name = object.name;
    if (const FieldInfo* field = FindField(*info, "name")) {
        bool terminated;
        name = ReadText(bytes, *field, terminated);
        if (!terminated)
            throw EngineError(kErrBadName, "the name field of the record does not end inside its " +
                                               std::to_string(field->width) + " bytes");
        if (name != object.name) {
            CheckName(object.kind, name);
            if (Object* parent = Find(object.parent))
                CheckSiblingName(*parent, object.kind, name, &object);
        }
    }

    std::uint32_t inputs = 0;
    bool resize = false;
    if (IsBlockKind(object.kind)) {
        const FieldInfo& field = *FindField(*info, "numberInVars");
        std::uint16_t count;
        std::memcpy(&count, bytes + field.offset, 2);
        inputs = count;
        // An unchanged count skips the checks below, so a block whose type fixes the inputs can
        // still store its other fields.
        resize = inputs != FieldNumber(object, "numberInVars");
        if (resize) {
            Object* type = Find(object.type);
            if (!type || FieldNumber(*type, "hasVariableInputCount") != 1)
                throw EngineError(kErrNotAllowed, "the input count of " + PathOf(object) +
                                                      " is fixed by its type");
            const std::size_t minimum = Count(*type, IEC_OBJ_IN_VAR_TYPE);
            if (inputs < minimum || inputs > kMaxInputs)
                throw EngineError(kErrBadArgument, "a block of type " + type->name + " has " +
                                                       std::to_string(minimum) + " to " +
                                                       std::to_string(kMaxInputs) + " inputs, not " +
                                                       std::to_string(inputs));
        }
    }

    std::memcpy(object.record.data(), bytes, object.record.size());
    if (name != object.name) {
        if (Object* parent = Find(object.parent)) {
            parent->childByName.erase(object.name);
            parent->childByName.emplace(name, object.id);
        }
        object.name = name;
    }
    if (resize)
        ResizeInputs(object, inputs);
    Touch(object, resize);
}

void Engine::CompleteGlobalDecl(Object& decl)
{
    if (Count(decl, static_cast<int>(kKindEnumTypes)) == 0)
        Create(decl, kKindEnumTypes, "Enumerations");
    if (Count(decl, static_cast<int>(kKindUnits)) == 0)
        Create(decl, kKindUnits, "Units");
}

// ---- Blocks and their types ----

void Engine::SetBlockType(Object& block, Object& type)
{
    const std::uint32_t wanted =
        block.kind == IEC_OBJ_FUNCTION_BLOCK ? IEC_OBJ_FUNCTION_BLOCK_TYPE : IEC_OBJ_FUNCTION_TYPE;
    if (!IsBlockKind(block.kind) || type.kind != wanted)
        throw EngineError(kErrWrongKind, "a " + KindName(block.kind) + " cannot be of a " + KindName(type.kind));
    if (ResourceOf(block) != ResourceOf(type))
        throw EngineError(kErrNotAllowed, "the type " + PathOf(type) + " lies in another resource than " +
                                              PathOf(block));
    block.type = type.id;
    // The variables come first, since the count written to numberInVars below is taken from the
    // list they form.
    CreateBlockVars(block, type);
    const FieldInfo& field = *FindField(*FindKind(block.kind), "numberInVars");
    SetFieldNumber(block, field, static_cast<std::uint32_t>(Count(block, IEC_OBJ_IN_VAR)));
}

// Brings the block's variables in line with its type and can run on a partly filled block:
// variables are matched by name, missing ones are created, and a data type or type link that is
// set already is kept.
void Engine::CreateBlockVars(Object& block, Object& type)
{
    for (std::uint32_t typeKind : {IEC_OBJ_IN_VAR_TYPE, IEC_OBJ_OUT_VAR_TYPE, IEC_OBJ_IN_OUT_VAR_TYPE}) {
        const std::uint32_t varKind = typeKind + (IEC_OBJ_IN_VAR - IEC_OBJ_IN_VAR_TYPE);
        const IdList* varTypes = List(type, static_cast<int>(typeKind));
        if (!varTypes)
            continue;
        std::vector<Id> order;
        for (Id varTypeId : varTypes->Ids()) {
            Object& varType = Get(varTypeId);
            Object* var = Child(block, varType.name);
            if (var && var->kind != varKind)
                throw EngineError(kErrWrongKind, PathOf(*var) + " is a " + KindName(var->kind) +
                                                     ", its type's " + varType.name + " a " +
                                                     KindName(varType.kind));
            if (!var)
                var = &Create(block, varKind, varType.name);
            if (DataType(*var) == 0)
                SetFieldNumber(*var, *FindField(*FindKind(varKind), "dataType"), DataType(varType));
            if (var->type == 0)
                var->type = varType.id;
            if (var->children.empty()) {
                // Structure elements follow the type's, level by level.
                std::vector<std::pair<Id, Id>> pending{{varType.id, var->id}};
                // A worklist instead of recursion: each pair holds a type element and the object
                // built for it, and new pairs are added until no level is left. Taking from the
                // back changes the order of branches, not the order of siblings.
                while (!pending.empty()) {
                    auto [from, to] = pending.back();
                    pending.pop_back();
                    const IdList* elements = List(Get(from), IEC_OBJ_VAR_TYPE_ELEMENT);
                    for (Id elementTypeId : elements ? elements->Ids() : std::vector<Id>()) {
                        Object& elementType = Get(elementTypeId);
                        Object& element = Create(Get(to), IEC_OBJ_VAR_ELEMENT, elementType.name);
                        SetFieldNumber(element, *FindField(*FindKind(IEC_OBJ_VAR_ELEMENT), "dataType"),
                                       DataType(elementType));
                        pending.emplace_back(elementTypeId, element.id);
                    }
                }
            }
            order.push_back(var->id);
        }
        // The type's variables first, in the type's order; others behind them.
        IdList& vars = block.children[varKind];
        for (Id id : vars.Ids())
            if (std::find(order.begin(), order.end(), id) == order.end())
                order.push_back(id);
        // Rebuilding the list in place puts the variables in the type's order. With the type order
        // A, B and a block list X, B, A the result is A, B, X.
        vars.Clear();
        for (Id id : order)
            vars.PushBack(id);
    }
}

void Engine::ResizeInputs(Object& block, std::uint32_t count)
{
    IdList& inputs = block.children[IEC_OBJ_IN_VAR];
    // Shrinking takes inputs from the end, through RemoveTree, so that their connections go with
    // them.
    while (inputs.Size() > count)
        RemoveTree(Get(inputs.Last()));
    while (inputs.Size() < count) {
        if (inputs.Empty())
            throw EngineError(kErrNotAllowed, PathOf(block) + " has no input to repeat");
        Object& last = Get(inputs.Last());
        // The new name is the last input's name without its trailing digits plus the new position:
        // after IN1 and IN2 comes IN3. If a child of the block has that name already, the number
        // rises until one is free.
        std::string base = last.name;
        while (!base.empty() && base.back() >= '0' && base.back() <= '9')
            base.pop_back();
        std::size_t number = inputs.Size() + 1;
        std::string name = base + std::to_string(number);
        while (Child(block, name))
            name = base + std::to_string(++number);
        Object& input = Create(block, IEC_OBJ_IN_VAR, name);
        input.type = last.type;
        SetFieldNumber(input, *FindField(*FindKind(IEC_OBJ_IN_VAR), "dataType"), DataType(last));
    }
    SetFieldNumber(block, *FindField(*FindKind(block.kind), "numberInVars"), count);
}

// ---- Removal and moves ----

void Engine::CheckRemovable(Object& object)
{
    if (object.kind == kKindProject)
        throw EngineError(kErrNotAllowed, "the project cannot be removed");
    auto inside = [&](Id id) {
        for (Object* o = Find(id); o; o = Find(o->parent))
            if (o == &object)
                return true;
        return false;
    };
    // A type may not go while something outside the removed subtree uses it. Users inside are no
    // obstacle, as they vanish along with the type: a resource can be removed although its blocks
    // refer to its types.
    for (const auto& entry : m_objects) {
        const Object& user = *entry.second;
        if (user.type && inside(user.type) && !inside(user.id))
            throw EngineError(kErrNotAllowed, PathOf(object) + " is the type of " + PathOf(user));
    }
}

void Engine::Remove(Object& object)
{
    CheckRemovable(object);
    Object& parent = Get(object.parent);
    RemoveTree(object);
    Touch(parent, true);
}

// Takes the children first, then cuts the ties of the object itself and erases it last. Disconnect
// and Touch still look the object up by id on the way, so m_objects.erase has to stay at the end.
// The reference passed in is dead afterwards.
void Engine::RemoveTree(Object& object)
{
    for (auto& entry : object.children)
        for (Id child : entry.second.Ids())
            RemoveTree(Get(child));
    for (Id element : object.runSeq.Ids())
        Uninstall(Get(element), object);
    for (Id parent : object.installedIn.Ids())
        Uninstall(object, Get(parent));
    for (Id connection : object.sources.Ids())
        Disconnect(connection);
    for (Id connection : object.sinks.Ids())
        Disconnect(connection);
    // A removed chart left in this set would make later Get(chartId) calls throw.
    m_pointerCharts.erase(object.id);
    for (Id chartId : m_pointerCharts) {
        RunSeqPtr& ptr = Get(chartId).runSeqPtr;
        if (ptr.parent == object.id)
            ptr = RunSeqPtr{};
    }
    if (object.kind == IEC_OBJ_VEK)
        for (auto& entry : m_objects)
            if (entry.second->chart == object.id)
                entry.second->chart = 0;
    walks.OnOwnerRemoved(object.id);
    if (Object* parent = Find(object.parent)) {
        ListRemove(*parent, static_cast<int>(object.kind), object.id);
        parent->childByName.erase(object.name);
    }
    m_objects.erase(object.id);
}

// Changes the parent within one resource and appends the object to the list there. It keeps its
// id, so connections and type links stay valid.
void Engine::Move(Object& object, Object& newParent)
{
    if (object.kind == kKindProject || object.kind == IEC_OBJ_RESOURCE)
        throw EngineError(kErrNotAllowed, "a " + KindName(object.kind) + " cannot be moved");
    if (!MayContain(newParent.kind, object.kind))
        throw EngineError(kErrNotAllowed, "a " + KindName(object.kind) + " cannot stand in a " +
                                              KindName(newParent.kind));
    if (ResourceOf(object) != ResourceOf(newParent))
        throw EngineError(kErrNotAllowed, "a move stays inside one resource");
    for (Object* o = &newParent; o; o = Find(o->parent))
        if (o == &object)
            throw EngineError(kErrNotAllowed, "an object cannot move into itself");
    if (newParent.id == object.parent)
        return;
    CheckSiblingName(newParent, object.kind, object.name, &object);
    // An element may be installed once per task, so a group whose elements run in the target task
    // already cannot go there.
    if (object.kind == IEC_OBJ_PROCESSING_GROUP)
        for (Id element : object.runSeq.Ids())
            if (InstallationIn(Get(element), newParent))
                throw EngineError(kErrExists, PathOf(Get(element)) + " is installed in " + PathOf(newParent) +
                                                  " already");
    Object& oldParent = Get(object.parent);
    ListRemove(oldParent, static_cast<int>(object.kind), object.id);
    oldParent.childByName.erase(object.name);
    newParent.children[object.kind].PushBack(object.id);
    newParent.childByName.emplace(object.name, object.id);
    object.parent = newParent.id;
    // object.parent already names the new parent here, as CheckInstall demands for a group;
    // Uninstall from the old task needs no such match.
    if (object.kind == IEC_OBJ_PROCESSING_GROUP) {
        Uninstall(object, oldParent);
        Install(object, newParent, newParent.runSeq.Last());
    }
    Touch(oldParent, true);
    Touch(object, true);
}

// ---- Lists ----

const IdList* Engine::List(const Object& owner, int code) const
{
    // The special codes name the object's other lists. Another code is taken as an object kind and
    // names the children of that kind, or gives null if there is no such list, so one walk can mix
    // both sorts.
    switch (code) {
    case kListRunSeq:
        return &owner.runSeq;
    case kListInstalled:
        return &owner.installedIn;
    case kListSources:
        return &owner.sources;
    case kListSinks:
        return &owner.sinks;
    case kListUdas:
        return &owner.udas.Order();
    default: {
        auto it = owner.children.find(static_cast<std::uint32_t>(code));
        return it == owner.children.end() ? nullptr : &it->second;
    }
    }
}

std::size_t Engine::Count(const Object& owner, int code) const
{
    const IdList* list = List(owner, code);
    return list ? list->Size() : 0;
}

IdList* Engine::MutableList(Object& owner, int code)
{
    return const_cast<IdList*>(List(owner, code));
}

// Removes the entry and tells the walks in one go. It returns what Remove reports as the previous
// entry, which Uninstall passes on to the run-sequence pointers. An id that is not in the list
// gives 0.
Id Engine::ListRemove(Object& owner, int code, Id id)
{
    IdList* list = MutableList(owner, code);
    if (!list || !list->Contains(id))
        return 0;
    const Id prev = list->Remove(id);
    walks.OnRemoved(owner.id, code, id, prev);
    return prev;
}

// Gives the next id over several lists joined end to end. A pos.last of 0 stands for the start of
// a list; when one is missing or used up, index moves on, and 0 is returned after the last. pos is
// updated, so repeating the call continues the walk.
Id Engine::Step(const Object& owner, const ListCodes& codes, WalkPos& pos) const
{
    while (pos.index < codes.size()) {
        const IdList* list = List(owner, codes[pos.index]);
        const Id next = list ? list->Next(pos.last) : 0;
        if (next) {
            pos.last = next;
            return next;
        }
        ++pos.index;
        pos.last = 0;
    }
    return 0;
}

// pos comes by value, so this look ahead does not move the caller's walk.
bool Engine::HasAfter(const Object& owner, const ListCodes& codes, WalkPos pos) const
{
    return Step(owner, codes, pos) != 0;
}

// ---- Run sequence ----

Object& Engine::TaskOf(Object& runSeqParent)
{
    // A processing group stands directly under its task, so one step up is enough; the kind check
    // in Get rejects another sort of parent.
    if (runSeqParent.kind == IEC_OBJ_TASK)
        return runSeqParent;
    return Get(runSeqParent.parent, IEC_OBJ_TASK);
}

Object* Engine::InstallationIn(Object& element, Object& task)
{
    // Finds the task itself or one of its groups, whichever holds the element, so an installation
    // in a group counts as one in the task.
    for (Id parentId : element.installedIn.Ids()) {
        Object& parent = Get(parentId);
        if (&TaskOf(parent) == &task)
            return &parent;
    }
    return nullptr;
}

void Engine::CheckInstall(Object& element, Object& parent)
{
    if (!IsRunSeqParentKind(parent.kind))
        throw EngineError(kErrWrongKind, PathOf(parent) + " is neither a task nor a processing group");
    if (!IsInstallableKind(element.kind))
        throw EngineError(kErrWrongKind, "a " + KindName(element.kind) + " cannot be installed in a task");
    if (element.kind == IEC_OBJ_PROCESSING_GROUP && element.parent != parent.id)
        throw EngineError(kErrNotAllowed, "a processing group runs in its own task only");
    if (ResourceOf(element) != ResourceOf(parent))
        throw EngineError(kErrNotAllowed, PathOf(element) + " and " + PathOf(parent) +
                                              " lie in different resources");
}

// Both sides are recorded: parent.runSeq holds the order, element.installedIn the way back, and
// Uninstall undoes both. pred must be in this very list; 0 skips that test.
void Engine::Install(Object& element, Object& parent, Id pred)
{
    CheckInstall(element, parent);
    Object& task = TaskOf(parent);
    if (InstallationIn(element, task))
        throw EngineError(kErrExists, PathOf(element) + " is installed in " + PathOf(task) + " already");
    if (pred && !parent.runSeq.Contains(pred))
        throw EngineError(kErrNotInstalled, IdText(pred) + " is not installed in " + PathOf(parent));
    parent.runSeq.InsertAfter(pred, element.id);
    element.installedIn.PushBack(parent.id);
    Touch(parent, true);
}

void Engine::Uninstall(Object& element, Object& parent)
{
    if (!parent.runSeq.Contains(element.id))
        throw EngineError(kErrNotInstalled, PathOf(element) + " is not installed in " + PathOf(parent));
    const Id prev = ListRemove(parent, kListRunSeq, element.id);
    ListRemove(element, kListInstalled, parent.id);
    OnUninstalled(parent, element.id, prev);
    Touch(parent, true);
}

// Charts whose insertion position stood behind the removed element move back to the element before
// it. With the sequence A, B, C and a pointer behind B, removing B leaves the pointer behind A, so
// it still stands before C.
void Engine::OnUninstalled(Object& parent, Id element, Id prev)
{
    for (Id chartId : m_pointerCharts) {
        RunSeqPtr& ptr = Get(chartId).runSeqPtr;
        if (ptr.parent == parent.id && ptr.pred == element)
            ptr.pred = prev;
    }
}

Object& Engine::InsertionParent(Object& parent, Id pred)
{
    if (!IsRunSeqParentKind(parent.kind))
        throw EngineError(kErrWrongKind, PathOf(parent) + " is neither a task nor a processing group");
    // Callers may name the task although pred runs in one of its groups. The group is then
    // returned, because pred's place is in the group's list.
    if (pred == 0 || parent.runSeq.Contains(pred))
        return parent;
    if (parent.kind == IEC_OBJ_TASK)
        if (Object* at = InstallationIn(Get(pred), parent))
            return *at;
    throw EngineError(kErrNotInstalled, IdText(pred) + " is not installed in " + PathOf(parent));
}

void Engine::SetRunSeqPtr(Object& chart, Id parent, Id pred)
{
    if (chart.kind != IEC_OBJ_VEK)
        throw EngineError(kErrWrongKind, PathOf(chart) + " is not a chart");
    // Parent 0 clears the pointer and takes the chart off the set that OnUninstalled and
    // RemoveTree go through.
    if (parent == 0) {
        if (pred)
            throw EngineError(kErrBadArgument, "a run-sequence position behind an element needs its parent");
        chart.runSeqPtr = RunSeqPtr{};
        m_pointerCharts.erase(chart.id);
    } else {
        Object& at = InsertionParent(Get(parent), pred);
        if (ResourceOf(at) != ResourceOf(chart))
            throw EngineError(kErrNotAllowed, PathOf(at) + " lies in another resource than " + PathOf(chart));
        // Stores the list that really holds pred, which can be a group instead of the task passed
        // in.
        chart.runSeqPtr = RunSeqPtr{at.id, pred};
        m_pointerCharts.insert(chart.id);
    }
    Touch(chart, false);
}

// ---- Connections ----

Connection& Engine::Connect(Id source, Id sink, std::uint32_t type, std::int32_t flag, const std::string& text)
{
    Object& sinkObject = Get(sink);
    if (!IsVariableKind(sinkObject.kind) && sinkObject.kind != IEC_OBJ_PROCESSING_GROUP)
        throw EngineError(kErrWrongKind, PathOf(sinkObject) + " cannot be the sink of a connection");
    if (type < 1 || type > 3)
        throw EngineError(kErrBadArgument, "connection type " + std::to_string(type) + " is not 1, 2 or 3");
    CheckText(text, kTextualRefMax, "a textual reference");
    Object* sourceObject = nullptr;
    // Type 3 carries a text in place of a source object, so source must be 0; types 1 and 2 need a
    // variable other than the sink.
    if (type == 3) {
        if (source != 0)
            throw EngineError(kErrBadArgument, "a textual reference has no source object");
    } else {
        sourceObject = &Get(source);
        if (!IsVariableKind(sourceObject->kind) || source == sink)
            throw EngineError(kErrWrongKind, PathOf(*sourceObject) + " cannot be the source of a connection to " +
                                                 PathOf(sinkObject));
    }
    for (Id existing : sinkObject.sources.Ids()) {
        const Connection& c = m_connections.at(existing);
        // Sources are compared by id. Textual references share source 0, so for them the text
        // decides: two different texts on one sink are both accepted.
        if (c.source == source && (source != 0 || c.text == text))
            throw EngineError(kErrExists, "the connection to " + PathOf(sinkObject) + " exists already");
    }
    Connection c;
    c.id = m_nextConnection++;
    c.source = source;
    c.sink = sink;
    c.type = type;
    c.flag = flag;
    c.text = text;
    Connection& stored = m_connections.emplace(c.id, c).first->second;
    sinkObject.sources.PushBack(c.id);
    if (sourceObject)
        sourceObject->sinks.PushBack(c.id);
    Touch(sinkObject, true);
    return stored;
}

void Engine::Disconnect(Id connectionId)
{
    auto it = m_connections.find(connectionId);
    if (it == m_connections.end())
        return;
    // Copied because the entry is erased next, while its ends are still needed to clean up their
    // lists.
    const Connection c = it->second;
    m_connections.erase(it);
    Object& sink = Get(c.sink);
    ListRemove(sink, kListSources, c.id);
    if (Object* source = Find(c.source))
        ListRemove(*source, kListSinks, c.id);
    Touch(sink, true);
}

// ---- User-defined attributes ----

bool Engine::SetUda(Object& object, const std::string& key, const std::string& value)
{
    if (key.empty())
        throw EngineError(kErrBadArgument, "a user-defined attribute needs a key");
    CheckText(key, kUdaKeyMax, "the key of a user-defined attribute");
    CheckText(value, kUdaValueMax, "the value of a user-defined attribute");
    // The counter moves just when a new attribute took the id, so changing a value uses none up.
    const bool added = object.udas.Set(key, value, m_nextUda);
    if (added)
        ++m_nextUda;
    Touch(object, false);
    return added;
}

bool Engine::RemoveUda(Object& object, const std::string& key)
{
    Id id;
    // An unknown key returns false without touching the object, so no stamp changes.
    if (!object.udas.Forget(key, id))
        return false;
    ListRemove(object, kListUdas, id);
    Touch(object, false);
    return true;
}

} // namespace q9
