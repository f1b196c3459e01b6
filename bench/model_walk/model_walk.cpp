// Walks generated projects of growing size through the chart object model and
// prints, per size, the time and the engine calls per object, read from the
// simulated engine's counters. A second walk with the same manager shows what
// is read again.
//
//   model_walk [scale ...]    scales of the unit project (default 1 10 100)
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "Exception.h"
#include "IecBlock.h"
#include "IecBlockType.h"
#include "IecObjFactory.h"
#include "IecObjManager.h"
#include "IecVarBase.h"
#include "IecVarElement.h"
#include "q9sim.h"

using namespace Modela;

namespace {

// The unit, times the scale: one CPU with this many global variables and charts.
const int kGlobalVars = 100;
// Both counts grow tenfold in step with the scale, so there are ten global variables per chart at
// each size.
const int kCharts = 10;
const int kBlocks = 20;  // per chart, each with 5 inputs, 4 outputs and 1 in-out
const int kRounds = 3;

// Calls by engine function name; the map's sorting gives the printed table its order.
typedef std::map<std::string, unsigned long long> TCounts;

std::string Text(const char* prefix, int n)
{
    return prefix + std::to_string(n);
}

// One CPU: global variables fed by block outputs, chains of blocks on each
// chart, the first block of a chart fed by a global variable, one task with a
// processing group per chart.
std::string Project(int scale)
{
    // Only these two counts grow with the scale; the blocks per chart stay fixed, so the project
    // grows in proportion. Scale 10 gives 1000 global variables and 100 charts.
    const int globalVars = scale * kGlobalVars, charts = scale * kCharts;
    std::string text = R"({"format": "q9datmod-project", "version": 1, "project": {"name": "Bench", "children": [)"
                       R"({"kind": "resource", "name": "CPU1", "children": [)"
                       R"({"kind": "functionBlockType", "name": "T", "children": [)";
    // Each entry ends in a comma, which is valid JSON only because the IO entry follows as the
    // last one.
    for (int i = 1; i <= 5; ++i)
        text += R"({"kind": "inVarType", "name": ")" + Text("I", i) + R"(", "dataType": "INT"},)";
    for (int i = 1; i <= 4; ++i)
        text += R"({"kind": "outVarType", "name": ")" + Text("O", i) + R"(", "dataType": "INT"},)";
    text += R"({"kind": "inOutVarType", "name": "IO", "dataType": "INT"}]})";
    for (int g = 1; g <= globalVars; ++g) {
        // The sources spread over the charts first and then over the blocks. With 10 charts, G1 is
        // fed by C1/B1, G11 by C1/B2 and G100 by C10/B10. Ten variables per chart means that only
        // the first ten blocks of a chart feed one.
        const int chart = (g - 1) % charts + 1, block = (g - 1) / charts % kBlocks + 1;
        text += R"(,{"kind": "globalVar", "name": ")" + Text("G", g) + R"(", "dataType": "INT", "sources": ["CPU1/)" +
                Text("C", chart) + "/" + Text("B", block) + R"(/O2"]})";
    }
    text += R"(,{"kind": "task", "name": "OB1", "children": [)";
    // Group P1 lists the blocks of chart C1 in the order in which they are chained, and so on for
    // the other groups.
    for (int chart = 1; chart <= charts; ++chart) {
        text += chart > 1 ? "," : "";
        text += R"({"kind": "processingGroup", "name": ")" + Text("P", chart) + R"(", "runSeq": [)";
        for (int block = 1; block <= kBlocks; ++block)
            text += std::string(block > 1 ? "," : "") + "\"CPU1/" + Text("C", chart) + "/" + Text("B", block) + "\"";
        text += "]}";
    }
    text += "]}";
    for (int chart = 1; chart <= charts; ++chart) {
        const std::string path = "CPU1/" + Text("C", chart);
        text += R"(,{"kind": "chart", "name": ")" + Text("C", chart) + R"(", "children": [)";
        for (int block = 1; block <= kBlocks; ++block) {
            // In chart 2, block 1 reads CPU1/G2 and block 3 reads CPU1/C2/B2/O1. The global
            // variable exists for each chart number because there are more variables than charts.
            const std::string from =
                block == 1 ? "CPU1/" + Text("G", chart) : path + "/" + Text("B", block - 1) + "/O1";
            text += block > 1 ? "," : "";
            // Only I1 is written out, being the one input that gets a source here.
            text += R"({"kind": "functionBlock", "name": ")" + Text("B", block) +
                    R"(", "type": "T", "children": [{"kind": "inVar", "name": "I1", "dataType": "INT", "sources": [")" +
                    from + R"("]}]})";
        }
        text += "]}";
    }
    // Closes the children of the CPU, the CPU, the children of the project, the project and the
    // root object.
    return text + "]}]}}";
}

// Takes a snapshot of the simulator's counters. A text that does not parse, or a count that is not
// a number, raises a std::exception, which main reports as a failed size.
TCounts Counts()
{
    TCounts counts;
    const nlohmann::json json = nlohmann::json::parse(q9sim_CallCounts());
    for (auto it = json.begin(); it != json.end(); ++it)
        counts[it.key()] = it.value().get<unsigned long long>();
    return counts;
}

// Leaving out gl_ErrorIdGet shows what the model itself asked for, without the query that
// accompanies its calls.
unsigned long long Total(const TCounts& counts, bool withErrorIds)
{
    unsigned long long n = 0;
    for (const auto& entry : counts)
        if (withErrorIds || entry.first != "gl_ErrorIdGet")
            n += entry.second;
    return n;
}

// Everything a walk asks of each object: its name and children; of a
// variable its data type, value and both connection lists; of a block its
// type; of an element its full name.
class CWalk
{
public:
    std::map<IEC_OBJECT_TYPE, unsigned long long> kinds;

    // Goes depth first. The getter results are dropped, because the getters are called for the
    // engine reads they cause.
    void Visit(CIecObject* pObject)
    {
        // The object is entered in the set before its children are visited, so a cycle ends here.
        // An object reached by several routes is asked and counted once.
        if (!pObject || !m_seen.insert(pObject).second)
            return;
        ++kinds[pObject->GetType()];
        pObject->GetName();
        // The three casts are independent tests, so one object can pass more than one of them.
        if (CIecVarBase* pVar = dynamic_cast<CIecVarBase*>(pObject)) {
            pVar->GetDataType();
            pVar->GetSourceConnections();
            pVar->GetSinkConnections();
            // For these two kinds no value is asked, so their share of the calls per object holds
            // no value read.
            if (pObject->GetType() != IEC_OBJ_GLOBAL_VAR && pObject->GetType() != IEC_OBJ_VEK_OUT_VAR)
                pVar->GetValueString();
        }
        // Follows the link to the type as well as the child lists. At scale 1, 200 blocks lead to
        // the same type T, which the set lets through once.
        if (CIecBlock* pBlock = dynamic_cast<CIecBlock*>(pObject))
            Visit(pBlock->GetBlockType());
        if (CIecVarElement* pElement = dynamic_cast<CIecVarElement*>(pObject))
            pElement->GetFullName();
        // This visit owns the list and keeps it until the recursion over it is done.
        const std::unique_ptr<CIecObject::TObjects> children = pObject->GetChildren(nullptr);
        for (CIecObject* pChild : *children)
            Visit(pChild);
    }
    std::size_t Objects() const { return m_seen.size(); }
    // Needed between two walks with one CWalk: with the old set the second walk would stop at its
    // first object.
    void Forget() { m_seen.clear(); kinds.clear(); }

private:
    std::unordered_set<CIecObject*> m_seen;
};

// What one walk gave: distinct objects visited, elapsed milliseconds and the engine calls made
// meanwhile.
struct SResult
{
    std::size_t objects;
    double ms;
    TCounts counts;
};

SResult WalkAll(CWalk& walk)
{
    q9sim_CallCountsClear();
    const auto start = std::chrono::steady_clock::now();
    walk.Visit(CIecObjManager::GetInstance()->FindIecObject(COid(q9sim_Id("CPU1"), false), IEC_OBJ_RESOURCE));
    const auto end = std::chrono::steady_clock::now();
    return SResult{walk.Objects(), std::chrono::duration<double, std::milli>(end - start).count(), Counts()};
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> scales;
    for (int i = 1; i < argc; ++i)
        scales.push_back(std::max(1, std::atoi(argv[i])));
    if (scales.empty())
        scales = {1, 10, 100};

    std::printf("model_walk: full walks through the chart object model of the simulated engine\n");
    std::printf("scale s: 1 CPU with s*%d global variables and s*%d charts of %d function blocks with 10\n"
                "variables each, 1 task with a processing group per chart; every first block input and every\n"
                "global variable connected. Calls: engine calls per object, with and without the error-number\n"
                "query that follows each call. Again: a second walk with the same manager. The engine call\n"
                "trace channels are off (no event-log library beside the program). Times: best of %d rounds.\n\n",
                kGlobalVars, kCharts, kBlocks, kRounds);
    std::printf("%6s %9s %9s | %10s %10s %11s %11s | %10s %11s\n", "scale", "objects", "load ms", "walk ms",
                "us/object", "calls/obj", "w/o errid", "again ms", "again calls");
    TCounts lastFirst, lastSecond;
    std::size_t lastObjects = 0;
    int failed = 0;
    for (int scale : scales) {
        try {
            const std::string project = Project(scale);
            const auto start = std::chrono::steady_clock::now();
            if (q9sim_LoadText(project.c_str()) != 0) {
                std::printf("%6d  load failed: %s\n", scale, q9sim_LastError());
                ++failed;
                continue;
            }
            const double loadMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            // The best of a few rounds, each with a fresh manager: the machine may be busy.
            SResult first, second;
            for (int round = 0; round < kRounds; ++round) {
                CIecObjManager::GetInstance()->Clear();
                CWalk walk;
                const SResult one = WalkAll(walk);
                walk.Forget();
                const SResult again = WalkAll(walk);
                if (round == 0 || one.ms < first.ms)
                    first = one;
                if (round == 0 || again.ms < second.ms)
                    second = again;
            }
            const double n = static_cast<double>(first.objects);
            std::printf("%6d %9zu %9.0f | %10.0f %10.2f %11.2f %11.2f | %10.0f %11llu\n", scale, first.objects,
                        loadMs, first.ms, 1000.0 * first.ms / n, Total(first.counts, true) / n,
                        Total(first.counts, false) / n, second.ms, Total(second.counts, false));
            lastFirst = first.counts;
            lastSecond = second.counts;
            lastObjects = first.objects;
            CIecObjManager::GetInstance()->Clear();
        } catch (const YAV::CException& e) {
            std::printf("%6d  failed: %s\n", scale, e.GetMessage().c_str());
            ++failed;
        } catch (const std::exception& e) {
            std::printf("%6d  failed: %s\n", scale, e.what());
            ++failed;
        }
    }

    std::printf("\nengine calls of the last size (%zu objects): first walk, walk again with the same manager\n",
                lastObjects);
    for (const auto& entry : lastFirst) {
        const auto again = lastSecond.find(entry.first);
        std::printf("  %-30s %10llu %10llu\n", entry.first.c_str(), entry.second,
                    again == lastSecond.end() ? 0ull : again->second);
    }
    std::string again;
    for (const auto& entry : lastSecond)
        if (entry.first != "gl_ErrorIdGet" && entry.second)
            again += " " + entry.first;
    std::printf("read again by the second walk:%s\n", again.empty() ? " nothing" : again.c_str());
    CIecObjManager::ClearAllInstances();
    CIecObjManager::DeleteInstance();
    CIecObjFactory::ReleaseInstance();
    return failed ? 1 : 0;
}
