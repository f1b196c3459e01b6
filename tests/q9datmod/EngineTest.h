// Fixture and helpers of the engine's tests: a project loaded from fixtures/, paths, walks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CallLog.h"
#include "EngineFunctions.h"
#include "q9sim.h"

using Json = nlohmann::json;

// Lets tests run the engine's different list calls through one loop against a project loaded from
// a fixture. Helpers bind a call's fixed arguments into a ListCall, Walk repeats it and records
// each answer, and Elements reduces the record to ids. EngineTest loads plant.json before each
// test and turns object paths into the ids these helpers take.
inline std::string FixturePath(const std::string& name) { return std::string(Q9_FIXTURES) + "/" + name; }

// Keeps the low 24 bits, so 0x010000A6 becomes 0xA6, which is 166.
inline std::uint32_t Number(EngineErrorId rc) { return static_cast<std::uint32_t>(rc & 0xFFFFFF); }

// One answer of a list call: its error number and the element it gave.
struct Step
{
    std::uint32_t number;
    ObjectId element;
};

// Walks a list from M_FIRST until an answer other than 0 (at most 50 steps).
inline std::vector<Step> Walk(const std::function<EngineErrorId(MODE, ObjectId&)>& call)
{
    std::vector<Step> steps;
    MODE mode = M_FIRST;
    // The limit keeps a list that never ends from hanging the test. A walk stopped by it has 0 as
    // its last number.
    for (int i = 0; i < 50; ++i) {
        ObjectId element = 0;
        const std::uint32_t number = Number(call(mode, element));
        // Stored before the check, so the answer that ended the walk is the last step.
        steps.push_back(Step{number, element});
        if (number != 0)
            break;
        mode = M_NEXT;
    }
    return steps;
}

// The elements a walk gave (answers 0 and the last-element number).
inline std::vector<ObjectId> Elements(const std::vector<Step>& steps, std::uint32_t last = 166)
{
    // Answers 0, 0, 166 give three ids, because 166 still delivers an element; a walk that ends
    // with a different number loses the element of that step.
    std::vector<ObjectId> ids;
    for (const Step& s : steps)
        if (s.number == 0 || s.number == last)
            ids.push_back(s.element);
    return ids;
}

// List calls of the engine as walks take them.
using ListCall = std::function<EngineErrorId(MODE, ObjectId&)>;

inline ListCall TasksOf(ObjectId resource)
{
    return [=](MODE mode, ObjectId& id) { return iec_TasksGet(mode, resource, &id, kNoTransaction); };
}

inline ListCall ChildBlocks(ObjectId chart, IEC_SELECT filter)
{
    // The engine keeps its position here between calls. The shared pointer keeps it alive after
    // this function returns, and copies of the ListCall share it; a separate walk needs its own
    // ChildBlocks call.
    auto iter = std::make_shared<unsigned long long>(0);
    return [=](MODE mode, ObjectId& id) {
        IEC_OBJECT_TYPE kind;
        return iec_VekBlocksGet(mode, filter, chart, iter.get(), &id, &kind, kNoTransaction);
    };
}

inline ListCall VarsOf(ObjectId owner, IEC_SELECT filter)
{
    return [=](MODE mode, ObjectId& id) {
        IEC_OBJECT_TYPE kind;
        return iec_VarsGet(mode, filter, owner, &id, &kind, kNoTransaction);
    };
}

inline ListCall ElementsOf(ObjectId owner)
{
    auto iter = std::make_shared<unsigned long long>(0);
    return [=](MODE mode, ObjectId& id) { return iec_StructureElementsGet(mode, owner, iter.get(), &id, kNoTransaction); };
}

inline ListCall TaskElementsOf(ObjectId task)
{
    return [=](MODE mode, ObjectId& id) {
        IEC_OBJECT_TYPE kind;
        return iec_TaskElementsGet(mode, IEC_SELECT_ALL, task, &id, &kind, kNoTransaction);
    };
}

inline ListCall GroupBlocksOf(ObjectId group)
{
    return [=](MODE mode, ObjectId& id) {
        IEC_OBJECT_TYPE kind;
        return iec_ProcessingGroupBlocksGet(mode, IEC_SELECT_ALL, group, &id, &kind, kNoTransaction);
    };
}

class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override { Load("plant.json"); }

    static void Load(const std::string& fixture)
    {
        // A failed ASSERT returns from Load only, not from a test body that calls it.
        ASSERT_EQ(0, q9sim_LoadFile(FixturePath(fixture).c_str())) << q9sim_LastError();
    }

    static ObjectId Id(const char* path)
    {
        const ObjectId id = q9sim_Id(path);
        // ASSERT cannot be used in a function that returns a value, so an unknown path is reported
        // and 0 is still returned.
        EXPECT_NE(0u, id) << q9sim_LastError();
        return id;
    }

    static std::vector<ObjectId> Ids(std::initializer_list<const char*> paths)
    {
        // The ids keep the order of the paths; an unknown path leaves a 0 in its place.
        std::vector<ObjectId> ids;
        for (const char* path : paths)
            ids.push_back(Id(path));
        return ids;
    }

    static std::string Name(ObjectId id)
    {
        char name[64] = "";
        EXPECT_EQ(0u, Number(gl_ObjectNameGet(id, name, kNoTransaction)));
        return name;
    }

    // The engine calls in the call log, which the test keeps on.
    static std::vector<qortest::LoggedCall> Logged() { return qortest::CallLog::OfLibrary("engine"); }

    qortest::CallLog m_log;
};
