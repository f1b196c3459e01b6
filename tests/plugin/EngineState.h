#pragma once
// What the module left in the simulated engine, and the engine calls it made:
// objects as JSON, names of children, run sequences, records, the call log.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "CallLog.h"
#include "EngineTypes.h"
#include "q9sim.h"

namespace qortest {

inline nlohmann::json ObjectJson(ObjectId id)
{
    const char* text = q9sim_DumpObject(id);
    EXPECT_NE(nullptr, text) << q9sim_LastError();
    return text ? nlohmann::json::parse(text) : nlohmann::json::object();
}

inline nlohmann::json ObjectJson(const std::string& path)
{
    const ObjectId id = q9sim_Id(path.c_str());
    EXPECT_NE(0u, id) << path << ": " << q9sim_LastError();
    return id ? ObjectJson(id) : nlohmann::json::object();
}

// Names of an object's children of one kind, in the engine's order.
inline std::vector<std::string> ChildNames(const std::string& path, const std::string& kind)
{
    std::vector<std::string> names;
    for (const nlohmann::json& child : ObjectJson(path).value("children", nlohmann::json::array()))
        if (child.value("kind", "") == kind)
            names.push_back(child.value("name", ""));
    return names;
}

// The run sequence of a task or processing group, as paths.
inline std::vector<std::string> RunSeqOf(const std::string& path)
{
    return ObjectJson(path).value("runSeq", std::vector<std::string>());
}

inline std::string CommentOf(const std::string& path)
{
    return ObjectJson(path).value("comment", "");
}

inline std::vector<unsigned char> RecordOf(ObjectId id)
{
    std::vector<unsigned char> bytes(4096);
    unsigned actual = 0;
    EXPECT_EQ(0, q9sim_RecordGet(id, bytes.data(), static_cast<unsigned>(bytes.size()), &actual))
        << q9sim_LastError();
    bytes.resize(actual);
    return bytes;
}

// The engine calls of one function in the call log (kept on by the test), in order.
inline std::vector<LoggedCall> EngineCalls(const std::string& function)
{
    return CallLog::Of(function, "engine");
}

// An id as the engine writes it in lists of ids ("0000:0001:0:0000002").
inline std::string IdText(ObjectId id)
{
    return q9sim_IdText(id);
}

// The bytes of a text as the call log shows records: lower-case hex digits.
inline std::string HexText(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : text) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// Fails the test when the engine refuses the fault.
inline void AddFault(const char* function, unsigned long long result, unsigned nth, ObjectId objectId = 0,
                     int run = 0)
{
    ASSERT_EQ(0, q9sim_FaultAdd(function, result, nth, objectId, run)) << q9sim_LastError();
}

} // namespace qortest
