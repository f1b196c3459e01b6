// The simulated chart engine's state: one project with its objects, their
// records, relations, run sequences, connections, blobs and attributes.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "DateTime.h"
#include "IdList.h"
#include "Ids.h"
#include "Kinds.h"

namespace q9 {

// Error numbers of the engine's answers.
constexpr std::uint32_t kErrUnitExists = 23;
constexpr std::uint32_t kErrNotInChart = 27;
constexpr std::uint32_t kErrNoPredecessor = 28;
constexpr std::uint32_t kErrListEnd = 36;
constexpr std::uint32_t kErrListLast = 166;
constexpr std::uint32_t kErrNotInAnyTask = 169;
constexpr std::uint32_t kErrUdaKept = 223;
constexpr std::uint32_t kErrExists = 0x10003;
constexpr std::uint32_t kErrBadName = 0x1000B;
constexpr std::uint32_t kErrNoSuchUda = 0x1028D;
constexpr std::uint32_t kErrNoSuchObject = 0x20101;
constexpr std::uint32_t kErrWrongKind = 0x20102;
constexpr std::uint32_t kErrBadArgument = 0x20103;
constexpr std::uint32_t kErrNoWalk = 0x20104;
constexpr std::uint32_t kErrNotInstalled = 0x20105;
constexpr std::uint32_t kErrNoProject = 0x20106;
constexpr std::uint32_t kErrNotAllowed = 0x20107;
constexpr std::uint32_t kErrCheckFailed = 0x20108;
constexpr std::uint32_t kErrInternal = 0x201FF;


// A refused engine operation: the error number the engine answers and a text for people.
class EngineError : public std::runtime_error
{
public:
    EngineError(std::uint32_t number, const std::string& text)
        : std::runtime_error(text), m_number(number) {}
    std::uint32_t Number() const { return m_number; }

private:
    std::uint32_t m_number;
};

// Lists an object owns besides its children, which are listed by kind code.
enum ListCode : int {
    kListRunSeq = 1000,     // task, group: the installed elements in run order
    kListInstalled = 1001,  // element: the tasks and groups it is installed in
    kListSources = 1002,    // sink: connection ids
    kListSinks = 1003,      // source: connection ids
    kListUdas = 1004,       // user-defined attribute ids
};

// A link from a source end to a sink end; a textual reference has no source.
struct Connection
{
    Id id = 0;
    Id source = 0;
    Id sink = 0;
    std::uint32_t type = 1;  // 1 connection, 2 no connection, 3 textual reference
    std::int32_t flag = 1;
    std::string text;
};

// User-defined attributes of one object, in the order they were added.
class Udas
{
public:
    struct Uda
    {
        std::string key;
        std::string value;
    };
    const Uda* Find(const std::string& key) const;
    const Uda& At(Id id) const { return m_udas.at(id); }
    // Adds (behind the others, under newId) or overwrites; answers whether the key was new.
    bool Set(const std::string& key, const std::string& value, Id newId);
    // Forgets the key; the caller takes its id out of Order().
    bool Forget(const std::string& key, Id& removedId);
    void Clear();
    const IdList& Order() const { return m_order; }
    IdList& Order() { return m_order; }

private:
    IdList m_order;
    std::unordered_map<Id, Uda> m_udas;
    std::unordered_map<std::string, Id> m_byKey;
};

// The position where a chart's new blocks go into a run sequence.
struct RunSeqPtr
{
    Id parent = 0;  // task or processing group
    Id pred = 0;    // element of the parent, 0: at its start
};

struct Object
{
    Id id = 0;
    std::uint32_t kind = 0;
    Id parent = 0;
    std::string name;
    std::string comment;
    std::vector<unsigned char> record;  // at the engine's size of the kind
    std::vector<unsigned char> blob;
    Udas udas;
    std::map<std::string, std::string> aliases;  // chart: alias name to symbol path, by name
    Id type = 0;       // block: its block type; block variable: its variable type
    Id chart = 0;      // processing group: the chart it was made for
    RunSeqPtr runSeqPtr;  // chart
    std::string plantPath;
    Time timeStamp = 0;
    std::uint32_t resourceNumber = 0;  // resource: 1-15
    Time altered = 0;                  // resource
    Time structureAltered = 0;         // resource

    std::map<std::uint32_t, IdList> children;  // by kind
    std::unordered_map<std::string, Id> childByName;
    IdList runSeq;
    IdList installedIn;
    IdList sources;
    IdList sinks;
};

// Ordered lists walked one element per step: a sequence of an owner's lists.
using ListCodes = std::vector<int>;

struct WalkPos
{
    std::size_t index = 0;  // into the list codes
    Id last = 0;            // element handed out last in that list, 0 before its first
};

// Walk positions the engine keeps per thread, function, owner and filter.
class Walks
{
public:
    struct Key
    {
        DWORD thread;
        int function;
        Id owner;
        std::uint32_t filter;
        bool operator<(const Key& other) const;
    };
    struct Walk
    {
        ListCodes codes;
        WalkPos pos;
        bool done = false;
        std::uint64_t started = 0;
    };
    // Starts a walk anew; forgets the finished walks of that thread and function, and
    // the oldest unfinished one beyond kOpenMax.
    Walk& Start(const Key& key, const ListCodes& codes);
    Walk* Find(const Key& key);
    // An element left one of the owner's lists: walks standing on it step back to prev.
    void OnRemoved(Id owner, int code, Id id, Id prev);
    void OnOwnerRemoved(Id owner);
    void Clear() { m_walks.clear(); }

    static const std::size_t kOpenMax = 64;

private:
    std::map<Key, Walk> m_walks;
    std::uint64_t m_started = 0;
};

class Engine
{
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The project: the root object, its directory and file.
    Object& Project() const { return *m_objects.at(m_projectId); }
    std::string projectPath;
    std::string projectFile;

    // The engine's clock: every change stamps it and moves it on by 1 ms (not while quiet).
    Time clock;
    bool quiet = false;

    Walks walks;

    Object* Find(Id id) const;
    Object& Get(Id id) const;                      // kErrNoSuchObject
    Object& Get(Id id, std::uint32_t kind) const;  // kErrWrongKind besides
    std::vector<Id> AllIds() const;

    // Paths of names from the project down, separated by "/"; the project's path is "".
    Object* Lookup(const std::string& path) const;
    std::string PathOf(const Object& object) const;
    Object* Child(const Object& parent, const std::string& name) const;
    Object* ResourceOf(const Object& object) const;      // the resource holding the object, itself for one
    Object* EnclosingChart(const Object& object) const;  // nearest chart above the object

    // Structure. Names are checked against the kind's rules and the siblings' names.
    Object& Create(Object& parent, std::uint32_t kind, const std::string& name, Id id = 0);
    void Rename(Object& object, const std::string& name);
    void SetComment(Object& object, const std::string& comment);
    // Gives a chart's alias to a symbol path; an empty path removes the alias.
    void SetAlias(Object& chart, const std::string& alias, const std::string& symbolPath);
    // Stores record bytes as given; a changed name field renames the object, a
    // changed input count of a block of a type with variable inputs adds or removes inputs.
    void StoreRecord(Object& object, const unsigned char* bytes);
    void SetBlockType(Object& block, Object& type);  // creates the block's variables from the type
    void Remove(Object& object);
    void CheckRemovable(Object& object);  // refuses the project and types in use outside the object
    // Global declarations hold their enumerations and units; creates what is missing.
    void CompleteGlobalDecl(Object& decl);
    // Moves an object under a new parent of the same resource, keeping its id.
    void Move(Object& object, Object& newParent);

    // Record fields by their names in the kind's layout.
    std::uint32_t FieldNumber(const Object& object, const char* field) const;
    std::string FieldText(const Object& object, const char* field) const;
    void SetFieldNumber(Object& object, const FieldInfo& field, std::uint32_t value);
    void SetFieldText(Object& object, const FieldInfo& field, const std::string& text);
    std::uint32_t DataType(const Object& object) const;  // 0 for kinds without one

    // Lists: children by kind code, or one of the ListCode lists.
    const IdList* List(const Object& owner, int code) const;
    std::size_t Count(const Object& owner, int code) const;
    Id Step(const Object& owner, const ListCodes& codes, WalkPos& pos) const;
    bool HasAfter(const Object& owner, const ListCodes& codes, WalkPos pos) const;

    // Run sequence. An element is installed at most once in the tree of one task.
    Object& TaskOf(Object& runSeqParent);
    Object* InstallationIn(Object& element, Object& task);  // parent of its installation there
    void CheckInstall(Object& element, Object& parent);  // kinds and resources fit
    void Install(Object& element, Object& parent, Id pred);
    void Uninstall(Object& element, Object& parent);
    // The parent an element goes into when placed behind pred under parent: pred's own
    // parent when pred lies in a group of the task parent.
    Object& InsertionParent(Object& parent, Id pred);
    void SetRunSeqPtr(Object& chart, Id parent, Id pred);

    // Connections.
    Connection& Connect(Id source, Id sink, std::uint32_t type, std::int32_t flag, const std::string& text);
    void Disconnect(Id connectionId);
    const Connection& ConnectionAt(Id id) const { return m_connections.at(id); }

    // User-defined attributes.
    bool SetUda(Object& object, const std::string& key, const std::string& value);
    bool RemoveUda(Object& object, const std::string& key);

    // Marks a change of the object (a structural one also for its resource's structure).
    void Touch(Object& object, bool structural);

    void CheckName(std::uint32_t kind, const std::string& name) const;
    void CheckText(const std::string& text, std::size_t max, const char* what) const;

    std::uint32_t nextSerial = 1;

private:
    Id NewId(std::uint32_t kind, std::uint32_t resourceNumber);
    IdList* MutableList(Object& owner, int code);
    Id ListRemove(Object& owner, int code, Id id);  // answers the removed id's predecessor
    void CheckSiblingName(const Object& parent, std::uint32_t kind, const std::string& name,
                          const Object* self) const;
    void SetNameField(Object& object);
    void CreateBlockVars(Object& block, Object& type);
    void ResizeInputs(Object& block, std::uint32_t count);
    void RemoveTree(Object& object);
    void OnUninstalled(Object& parent, Id element, Id prev);

    std::unordered_map<Id, std::unique_ptr<Object>> m_objects;
    std::unordered_map<Id, Connection> m_connections;
    std::set<Id> m_pointerCharts;
    Id m_projectId = 0;
    Id m_nextConnection = 1;
    Id m_nextUda = 1;
};

} // namespace q9
