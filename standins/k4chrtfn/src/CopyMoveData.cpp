#include "CopyMoveData.h"

#include <algorithm>
#include <cstring>
#include <set>

#include <nlohmann/json.hpp>

#include "EngineLink.h"
#include "k4chrtfn_control.h"
#include "standinkit/Text.h"

namespace k4cf {

namespace {

using nlohmann::json;

// Constructing a std::string from a null pointer is undefined, so null becomes the empty text
// here.
std::string Text(const char* psz)
{
    return psz ? psz : "";
}

// One object with everything below it, as the engine dumps it, with its texts
// in the code page as the engine's paths have them; null when unknown.
json Dump(const EngineControl& engine, K4U64 id)
{
    return standinkit::AnsiTexts(json::parse(Text(engine.dumpObject(id)), nullptr, false));
}

// Returns a reference into node, so the node must outlive the loop over its children; callers hold
// the dump in a variable or a parameter.
const json& Children(const json& node)
{
    // Static because it is returned by reference and must outlive the call.
    static const json none = json::array();
    auto it = node.find("children");
    return it != node.end() && it->is_array() ? *it : none;
}

std::string Kind(const json& node)
{
    return node.value("kind", std::string());
}

std::string Name(const json& node)
{
    return node.value("name", std::string());
}

// Returns copies, so it may be called on a temporary dump, as PositionBlocks does. Entries that
// are not texts are skipped.
std::vector<std::string> RunSeq(const json& node)
{
    std::vector<std::string> paths;
    auto it = node.find("runSeq");
    if (it != node.end() && it->is_array())
        for (const json& path : *it)
            if (path.is_string())
                paths.push_back(path.get<std::string>());
    return paths;
}

bool Contains(const std::vector<std::string>& paths, const std::string& path)
{
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// The blocks of a chart and of its sub-charts, with their paths, in the chart's order.
void CollectBlocks(const json& chart, const std::string& chartPath, std::vector<std::pair<std::string, json>>& out)
{
    for (const json& child : Children(chart)) {
        const std::string path = chartPath + "/" + Name(child);
        if (Kind(child) == "chart")
            CollectBlocks(child, path, out);
        else if (Kind(child) == "functionBlock" || Kind(child) == "function")
            out.emplace_back(path, child);
    }
}

// Gives an empty list for an id that is no chart.
std::vector<std::pair<std::string, json>> BlocksOf(const EngineControl& engine, K4U64 chartId)
{
    std::vector<std::pair<std::string, json>> blocks;
    if (engine.kind(chartId) == KIND_CHART)
        CollectBlocks(Dump(engine, chartId), Text(engine.path(chartId)), blocks);
    return blocks;
}

// The resource holding an object: the first name of its path.
std::string ResourcePathOf(const EngineControl& engine, K4U64 id)
{
    const std::string path = Text(engine.path(id));
    // "Cpu/Chart/Block" gives "Cpu"; without a slash, find returns npos and the whole path is
    // kept.
    return path.substr(0, path.find('/'));
}

// Removes the ids at every level of children, because they belong to the source's objects and the
// node becomes the spec of a new one.
void StripIds(json& node)
{
    node.erase("id");
    auto it = node.find("children");
    if (it != node.end() && it->is_array())
        for (json& child : *it)
            StripIds(child);
}

// The index counts from 0 over the group's whole run sequence, including blocks of other charts:
// if a group runs A, X, B, then B has index 2 even when X is left out of the result.
struct GroupPlace
{
    K4U64 groupId;
    std::string groupName;
    std::uint32_t index;
};

// Calls place(block path, its group place) for every block of a resource that
// runs in a processing group, in run order: task by task, group by group.
template <class Place>
void ForEachGroupPlace(const EngineControl& engine, const std::string& resourcePath, Place&& place)
{
    const json resource = Dump(engine, engine.id(resourcePath.c_str()));
    for (const json& task : Children(resource)) {
        if (Kind(task) != "task")
            continue;
        for (const json& group : Children(task)) {
            if (Kind(group) != "processingGroup")
                continue;
            const std::string groupPath = resourcePath + "/" + Name(task) + "/" + Name(group);
            const K4U64 groupId = engine.id(groupPath.c_str());
            const std::vector<std::string> members = RunSeq(group);
            for (std::uint32_t i = 0; i < members.size(); ++i)
                place(members[i], GroupPlace{groupId, Name(group), i});
        }
    }
}

// The layout matches what K4MoveBlockId and K4MoveBlockGroupId read back. Zeroing first clears the
// remaining bytes and, with the copy limited to one byte less than the field, keeps tpName
// terminated; a longer name is cut.
MoveBlockInfoT MoveRecord(K4U64 blockId, const GroupPlace& place)
{
    MoveBlockInfoT info;
    std::memset(&info, 0, sizeof info);
    std::memcpy(info.head, &blockId, sizeof blockId);
    std::memcpy(info.head + 8, &place.groupId, sizeof place.groupId);
    std::memcpy(info.head + 16, &place.index, sizeof place.index);
    std::strncpy(info.tpName, place.groupName.c_str(), sizeof info.tpName - 1);
    return info;
}

// Charts directly below the node are tried before any sub-chart is entered. After that the search
// goes depth first: with charts A and B, a match anywhere below A is found before one directly in
// B.
K4U64 FindChartIn(const EngineControl& engine, const json& node, const std::string& path, const std::string& name)
{
    for (const json& child : Children(node))
        if (Kind(child) == "chart" && Name(child) == name)
            return engine.id((path + "/" + name).c_str());
    for (const json& child : Children(node))
        if (Kind(child) == "chart")
            if (K4U64 id = FindChartIn(engine, child, path + "/" + Name(child), name))
                return id;
    return 0;
}

} // namespace

bool ImportChartBlockTypes(K4U64 chartId, K4U64 destinationCpuId, K4U64 sourceCpuId)
{
    const EngineControl* engine = Engine();
    if (!engine || engine->kind(sourceCpuId) != KIND_RESOURCE)
        return false;
    const std::string sourcePath = Text(engine->path(sourceCpuId));
    std::set<std::string> names;
    std::vector<std::string> specs;
    for (const auto& block : BlocksOf(*engine, chartId)) {
        const std::string type = block.second.value("type", std::string());
        if (type.empty() || !names.insert(type).second)
            continue;
        const K4U64 typeId = engine->id((sourcePath + "/" + type).c_str());
        if (typeId == 0)
            return false;
        json spec = Dump(*engine, typeId);
        StripIds(spec);
        specs.push_back(standinkit::Utf8Texts(spec).dump());
    }
    return ImportIntoCpu(destinationCpuId, specs);
}

// Leaves taskName unchanged when it returns false.
bool TaskNameHolding(K4U64 taskId, K4U64 objectId, std::string& taskName)
{
    const EngineControl* engine = Engine();
    if (!engine || engine->kind(objectId) < 0)
        return false;
    const std::string objectPath = Text(engine->path(objectId));
    const json task = Dump(*engine, taskId);
    if (Kind(task) != "task")
        return false;
    bool bHolds = Contains(RunSeq(task), objectPath);
    for (const json& group : Children(task))
        bHolds = bHolds || (Kind(group) == "processingGroup" && Contains(RunSeq(group), objectPath));
    if (bHolds)
        taskName = Name(task);
    return bHolds;
}

bool RootChartOf(K4U64 objectId, K4U64& rootChartId)
{
    const EngineControl* engine = Engine();
    if (!engine || engine->kind(objectId) < 0)
        return false;
    const std::string path = Text(engine->path(objectId));
    rootChartId = 0;
    // Tests ever longer beginnings of the path, so the first chart met is the outermost. For
    // "Cpu/A/B/Block" it tries "Cpu/A" first and stops there if that is a chart. On the last round
    // end is npos and the full path is tested, so a chart can be its own root.
    for (std::string::size_type slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string::size_type end = path.find('/', slash + 1);
        const K4U64 id = engine->id(path.substr(0, end).c_str());
        if (engine->kind(id) == KIND_CHART) {
            rootChartId = id;
            break;
        }
    }
    return true;
}

bool FindMoveBlocks(K4U64 chartId, std::vector<MoveBlockInfoT>& blocks)
{
    blocks.clear();
    const EngineControl* engine = Engine();
    if (!engine || engine->kind(chartId) != KIND_CHART)
        return false;
    std::set<std::string> paths;
    for (const auto& block : BlocksOf(*engine, chartId))
        paths.insert(block.first);
    ForEachGroupPlace(*engine, ResourcePathOf(*engine, chartId), [&](const std::string& path, const GroupPlace& place) {
        // Erasing filters and removes repeats at once: a path of another chart is not in the set,
        // and a block listed a second time is no longer there. Blocks that run in no group get no
        // record.
        if (paths.erase(path))
            blocks.push_back(MoveRecord(engine->id(path.c_str()), place));
    });
    return true;
}

bool PositionBlocks(const std::vector<MoveBlockInfoT>& blocks, K4U64 parentId, K4TID transId)
{
    const EngineControl* engine = Engine();
    if (!engine || parentId == 0)
        return false;
    std::vector<K4U64> moved;
    for (const MoveBlockInfoT& block : blocks)
        moved.push_back(K4MoveBlockId(block));
    // Behind the parent's last element that stays.
    K4U64 predId = 0;
    // Elements about to move cannot serve as the anchor. If the parent runs a, b, c and b is
    // moved, the anchor ends at c; it stays 0 when no element remains.
    for (const std::string& path : RunSeq(Dump(*engine, parentId))) {
        const K4U64 id = engine->id(path.c_str());
        if (std::find(moved.begin(), moved.end(), id) == moved.end())
            predId = id;
    }
    // One engine move for each run of records from the same group.
    for (std::size_t first = 0; first < blocks.size();) {
        const K4U64 groupId = K4MoveBlockGroupId(blocks[first]);
        std::size_t last = first;
        while (last < blocks.size() && K4MoveBlockGroupId(blocks[last]) == groupId)
            ++last;
        GlElemList elements;
        elements.elements = moved.data() + first;
        elements.count = static_cast<std::uint32_t>(last - first);
        if (engine->runSeqElemsMove(&elements, groupId, parentId, predId, transId) != 0)
            return false;
        // Chaining each run behind the previous one keeps the order of the records. With b and d
        // from one group and e from another, b and d go behind the anchor, then e behind d.
        predId = moved[last - 1];
        first = last;
    }
    return true;
}

K4U64 FindChart(const std::string& name, K4U64 cpuId)
{
    const EngineControl* engine = Engine();
    if (!engine || engine->kind(cpuId) != KIND_RESOURCE)
        return 0;
    return FindChartIn(*engine, Dump(*engine, cpuId), Text(engine->path(cpuId)), name);
}

} // namespace k4cf
