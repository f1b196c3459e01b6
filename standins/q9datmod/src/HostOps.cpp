/*
 * Copies a tree of engine objects in two passes. Copier::Clone creates the copies from the top
 * down and notes which new id stands for which original; Copier::Finish then sets up connections,
 * run sequence, chart ids and run-sequence pointers, which may refer to any object of the tree and
 * so need the full id map. Within one resource, references out of the tree are kept; across
 * resources they are looked up by name, turned into text or dropped. A move to another resource is
 * such a copy followed by removal of the original.
 */
#include "HostOps.h"

#include <algorithm>
#include <map>

namespace q9 {

namespace {

// The text of a textual reference to an object: the charts and blocks below its
// resource separated by "\", the variable path behind a ".".
std::string ReferenceText(Engine& engine, const Object& object)
{
    // Collects the object and its ancestors, outermost first, and leaves out the resource or
    // project where the walk stops. Chart A, block B, variable C and its element D give "A\B.C.D".
    std::vector<const Object*> chain;
    for (const Object* o = &object; o && o->kind != IEC_OBJ_RESOURCE && o->kind != kKindProject;
         o = engine.Find(o->parent))
        chain.insert(chain.begin(), o);
    std::string text;
    bool inVariable = false;
    for (const Object* o : chain) {
        // The kind of the current object counts as well as the flag, so the first variable already
        // has "." before it.
        if (!text.empty())
            text += inVariable || IsVariableKind(o->kind) ? "." : "\\";
        inVariable = inVariable || IsVariableKind(o->kind);
        text += o->name;
    }
    return text.substr(0, kTextualRefMax);
}

std::string FreeName(Engine& engine, Object& parent, const Object& original)
{
    if (!engine.Child(parent, original.name))
        return original.name;
    // The name is shortened so that the suffix still fits the kind's limit. With a limit of 24, a
    // 24-character name keeps 21 characters before "(1)" and 20 before "(10)".
    const std::size_t max = FindKind(original.kind)->nameMax;
    for (int n = 1;; ++n) {
        const std::string suffix = "(" + std::to_string(n) + ")";
        std::string name = original.name.substr(0, max > suffix.size() ? max - suffix.size() : 0) + suffix;
        if (!engine.Child(parent, name))
            return name;
    }
}

// Serves one copy operation: Clone for the top object, then Finish once. The maps filled by Clone
// are what Finish works from.
class Copier
{
public:
    Copier(Engine& engine, unsigned flags, Object& source, Object& dest)
        : m_engine(engine), m_flags(flags), m_sourceResource(engine.ResourceOf(source)),
          m_destResource(engine.ResourceOf(dest))
    {
    }

    Object& Clone(Object& original, Object& parent, const std::string& name)
    {
        Object& copy = m_engine.Create(parent, original.kind, name);
        m_map[original.id] = copy.id;
        // Parents enter the order before their children, and Finish goes through the copies in
        // this order.
        m_order.push_back(original.id);
        copy.record = original.record;
        // The record just copied still holds the original's name, so the field is rewritten with
        // the copy's. Kinds without a "name" field, such as block variables, skip this.
        if (const FieldInfo* field = FindField(*FindKind(copy.kind), "name"))
            m_engine.SetFieldText(copy, *field, copy.name);
        copy.comment = original.comment;
        copy.aliases = original.aliases;
        copy.plantPath = original.plantPath;
        // Still the id of the original's chart; Finish translates it once all the charts of the
        // tree have copies.
        copy.chart = original.chart;
        for (Id udaId : original.udas.Order().Ids())
            m_engine.SetUda(copy, original.udas.At(udaId).key, original.udas.At(udaId).value);
        if (m_flags & kCopyBlobs)
            copy.blob = original.blob;
        // Must come before the children are cloned, because VarTypeFor reads the type of the
        // parent copy to find the types of its variables.
        if (IsBlockKind(copy.kind))
            copy.type = TypeFor(original);
        for (auto& entry : original.children)
            for (Id child : entry.second.Ids()) {
                Object& childOriginal = m_engine.Get(child);
                Clone(childOriginal, copy, childOriginal.name);
            }
        if (IsBlockVarKind(copy.kind))
            copy.type = VarTypeFor(original, copy);
        return copy;
    }

    void Finish()
    {
        // Runs after the whole tree is cloned, so a source that lies later in the tree than its
        // target is already mapped.
        for (Id originalId : m_order)
            CopySources(m_engine.Get(originalId), m_engine.Get(m_map.at(originalId)));
        // Has to precede the loop below, since it creates the group copies listed in m_groups.
        if (m_flags & kCopyRunSeq)
            InstallCopies();
        // Fills each new group in the run order of its original, appending at the end. If a group
        // runs a, b, c and only a and c were copied, the new group runs the copies of a and c.
        for (auto& entry : m_groups)
            for (Id element : m_engine.Get(entry.first).runSeq.Ids())
                if (m_map.count(element))
                    m_engine.Install(m_engine.Get(m_map.at(element)), m_engine.Get(entry.second),
                                     m_engine.Get(entry.second).runSeq.Last());
        // A chart inside the tree is replaced by its copy. One outside it stays valid in the same
        // resource and is cleared to 0 in another. The pointer comes after the groups have been
        // filled, as it may name a group copy and a member of it.
        for (Id originalId : m_order) {
            Object& copy = m_engine.Get(m_map.at(originalId));
            if (const Id chart = Mapped(copy.chart))
                copy.chart = chart;
            else if (!SameResource())
                copy.chart = 0;
            CopyPointer(m_engine.Get(originalId), copy);
        }
    }

private:
    bool SameResource() const { return m_sourceResource == m_destResource; }

    // Answers 0 for an object that is not part of the copied tree, so callers can use the result
    // as a condition.
    Id Mapped(Id id) const
    {
        auto it = m_map.find(id);
        return it == m_map.end() ? 0 : it->second;
    }

    // The block type of a copied block: the same one, or the destination's type of that
    // name, which is copied there first when it is missing.
    Id TypeFor(const Object& original)
    {
        Object* type = m_engine.Find(original.type);
        if (!type || SameResource())
            return original.type;
        // A type found by name is reused without comparing its contents; only a different kind
        // under that name is an error.
        if (Object* there = m_engine.Child(*m_destResource, type->name)) {
            if (there->kind != type->kind)
                throw EngineError(kErrNotAllowed, "the name of type " + type->name + " is taken in " +
                                                      m_destResource->name);
            return there->id;
        }
        // The type gets a copier of its own with no flags, so neither its blob nor run-sequence
        // places come along.
        Copier typeCopier(m_engine, 0, *type, *m_destResource);
        Object& copy = typeCopier.Clone(*type, *m_destResource, type->name);
        typeCopier.Finish();
        return copy.id;
    }

    // Across resources, a block variable's type is the child of the copied block's type that has
    // the same name as the old variable type, or 0 if there is none.
    Id VarTypeFor(const Object& original, const Object& copy)
    {
        Object* varType = m_engine.Find(original.type);
        const Object* block = m_engine.Find(copy.parent);
        if (!varType || SameResource() || !block)
            return original.type;
        Object* type = m_engine.Find(block->type);
        Object* there = type ? m_engine.Child(*type, varType->name) : nullptr;
        return there ? there->id : 0;
    }

    void CopySources(const Object& original, Object& copy)
    {
        // A source inside the tree is replaced by its copy. A connection without a source object,
        // or with one in the same resource, is repeated unchanged. A source left behind in another
        // resource becomes a textual reference to its path.
        for (Id connectionId : original.sources.Ids()) {
            const Connection c = m_engine.ConnectionAt(connectionId);
            if (const Id source = Mapped(c.source))
                m_engine.Connect(source, copy.id, c.type, c.flag, c.text);
            else if (c.source == 0 || SameResource())
                m_engine.Connect(c.source, copy.id, c.type, c.flag, c.text);
            else
                m_engine.Connect(0, copy.id, IEC_TEXTUAL_REF, c.flag,
                                 ReferenceText(m_engine, m_engine.Get(c.source)));
        }
    }

    // Across resources the task is matched by name and must really be a task; on null,
    // InstallCopies leaves out what runs in that task.
    Object* DestTask(Object& task)
    {
        if (SameResource())
            return &task;
        Object* there = m_engine.Child(*m_destResource, task.name);
        return there && there->kind == IEC_OBJ_TASK ? there : nullptr;
    }

    // Installs the copies where their originals run, in the originals' order: into new groups
    // beside the originals' groups, or directly behind the originals in their tasks.
    void InstallCopies()
    {
        // Lists each task once, even if many of the originals run in it, since the loop below
        // handles a task's whole run sequence in one go.
        std::vector<Id> tasks;
        for (Id originalId : m_order)
            for (Id parentId : m_engine.Get(originalId).installedIn.Ids()) {
                const Id task = m_engine.TaskOf(m_engine.Get(parentId)).id;
                if (std::find(tasks.begin(), tasks.end(), task) == tasks.end())
                    tasks.push_back(task);
            }
        for (Id taskId : tasks) {
            Object* dest = DestTask(m_engine.Get(taskId));
            if (!dest)
                continue;
            // Ids() returns a separate vector, so copies installed during the loop are not visited
            // themselves.
            for (Id elementId : m_engine.Get(taskId).runSeq.Ids()) {
                Object& element = m_engine.Get(elementId);
                if (element.kind == IEC_OBJ_PROCESSING_GROUP) {
                    // One copied member is enough for the group to get a copy; the members are
                    // installed later by Finish.
                    for (Id member : element.runSeq.Ids())
                        if (m_map.count(member) && !m_groups.count(element.id))
                            GroupFor(element, *dest);
                } else if (const Id copy = Mapped(element.id)) {
                    // In the same resource the sequence a, b becomes a, copy of a, b, copy of b.
                    // In another one the copies are appended, which keeps their order.
                    m_engine.Install(m_engine.Get(copy), *dest, SameResource() ? element.id : dest->runSeq.Last());
                }
            }
        }
    }

    void GroupFor(Object& group, Object& task)
    {
        if (m_groups.count(group.id))
            return;
        Object& copy = m_engine.Create(task, IEC_OBJ_PROCESSING_GROUP, FreeName(m_engine, task, group));
        copy.record = group.record;
        m_engine.SetFieldText(copy, *FindField(*FindKind(copy.kind), "name"), copy.name);
        const Id chart = Mapped(group.chart);
        copy.chart = chart ? chart : SameResource() ? group.chart : 0;
        // When the new group belongs in the original's own task, it is taken out of its place
        // there and installed again directly behind the original.
        if (&task == &m_engine.TaskOf(group)) {
            m_engine.Uninstall(copy, task);
            m_engine.Install(copy, task, group.id);
        }
        m_groups[group.id] = copy.id;
    }

    // A pointer into a copied group moves to that copy, with predecessor 0 if the old predecessor
    // was not copied. Otherwise it is kept within the same resource and left unset across
    // resources.
    void CopyPointer(const Object& original, Object& copy)
    {
        if (original.kind != IEC_OBJ_VEK || !original.runSeqPtr.parent)
            return;
        auto group = m_groups.find(original.runSeqPtr.parent);
        if (group != m_groups.end())
            m_engine.SetRunSeqPtr(copy, group->second, Mapped(original.runSeqPtr.pred));
        else if (SameResource())
            m_engine.SetRunSeqPtr(copy, original.runSeqPtr.parent, original.runSeqPtr.pred);
    }

    Engine& m_engine;
    unsigned m_flags;
    Object* m_sourceResource;
    Object* m_destResource;
    // Original id to the id of its copy, for each object cloned by this copier.
    std::map<Id, Id> m_map;
    std::vector<Id> m_order;
    std::map<Id, Id> m_groups;  // original group -> its copy
};

} // namespace

Id CopyObject(Engine& engine, Object& object, Object& newParent, const std::string& name, unsigned flags)
{
    if (object.kind == kKindProject || object.kind == IEC_OBJ_RESOURCE)
        throw EngineError(kErrNotAllowed, "a " + std::string(FindKind(object.kind)->jsonName) + " is not copied");
    // Walks up from the new parent. Without this check Clone would add children to the tree it is
    // still reading.
    for (Object* o = &newParent; o; o = engine.Find(o->parent))
        if (o == &object)
            throw EngineError(kErrNotAllowed, "an object cannot be copied into itself");
    if (!engine.ResourceOf(newParent))
        throw EngineError(kErrNotAllowed, "copies go into a resource");
    Copier copier(engine, flags, object, newParent);
    Object& copy = copier.Clone(object, newParent, name.empty() ? FreeName(engine, newParent, object) : name);
    // If Finish throws, the copy is looked up again by this id and removed before the exception
    // goes on to the caller.
    const Id id = copy.id;
    try {
        copier.Finish();
    } catch (...) {
        engine.Remove(engine.Get(id));
        throw;
    }
    return id;
}

Id MoveObject(Engine& engine, Object& object, Object& newParent)
{
    if (engine.ResourceOf(object) == engine.ResourceOf(newParent)) {
        engine.Move(object, newParent);
        return object.id;
    }
    // Comes first so that an object that may not be removed is refused before a copy of it exists.
    engine.CheckRemovable(object);
    // The name is passed explicitly, so FreeName adds no "(n)". Without kCopyRunSeq the object
    // loses its places in the run sequence.
    const Id copy = CopyObject(engine, object, newParent, object.name, kCopyBlobs);
    engine.Remove(object);
    return copy;
}

} // namespace q9
