// Fixture of the model's tests: a project of the simulated engine, the calling
// thread's object manager, the call log (for the engine calls) and a trace that records its lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

#include "CallLog.h"
#include "EngineFunctions.h"
#include "Exception.h"
#include "IecObjExtension.h"
#include "IecObjFactory.h"
#include "IecObjManager.h"
#include "IecObject.h"
#include "Trace.h"
#include "classlib/cstring.h"
#include "q9sim.h"

inline std::string FixturePath(const std::string& name)
{
    return std::string(QOR_MODEL_FIXTURES) + "/" + name;
}

// An engine result with the given error number.
inline EngineErrorId EngineResult(std::uint32_t number)
{
    return static_cast<EngineErrorId>(number) | (0x123ull << 40);
}

// Keeps every trace line: level, function and formatted text.
class CRecordingTrace : public YAV::ITrace
{
public:
    struct SLine
    {
        int level;
        std::string function;
        std::string text;
    };

    void TraceException(const YAV::CException& e, int level) override
    {
        Add(level, "TraceException", e.GetMessage());
    }
    void Trace(int level, const char* function, const char* format, va_list args) override
    {
        Add(level, function ? function : "", FormatStringV(format, args));
    }
    void Trace(int level, const char* function, const char* format, ...) override
    {
        va_list args;
        va_start(args, format);
        Trace(level, function, format, args);
        va_end(args);
    }

    std::vector<SLine> Lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    std::size_t Count(const std::string& function)
    {
        std::size_t n = 0;
        for (const SLine& line : Lines())
            n += line.function == function;
        return n;
    }

private:
    void Add(int level, const std::string& function, const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(SLine{level, function, text});
    }

    std::mutex m_mutex;
    std::vector<SLine> m_lines;
};

// An extension that counts the living ones.
class CCountedExtension : public Modela::CIecObjExtension
{
public:
    CCountedExtension() { ++Living(); }
    ~CCountedExtension() override { --Living(); }
    static int& Living()
    {
        static int living = 0;
        return living;
    }
};

// A factory that counts the objects it makes.
class CCountingFactory : public Modela::CIecObjFactory
{
public:
    TObjectPtr CreateIecObject(const Modela::COid& roid, IEC_OBJECT_TYPE kind) override
    {
        ++made;
        return CIecObjFactory::CreateIecObject(roid, kind);
    }
    int made = 0;
};

class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        YAV::SetTrace(&m_trace);
        Load("plant.json");
    }

    void TearDown() override
    {
        Modela::CIecObjManager::ClearAllInstances();
        Modela::CIecObjManager::DeleteInstance();
        Modela::CIecObjFactory::ReleaseInstance();
        YAV::ClearTrace();
    }

    // Loads a project and clears the engine calls logged so far and the thread's manager.
    static void Load(const std::string& fixture)
    {
        ASSERT_EQ(0, q9sim_LoadFile(FixturePath(fixture).c_str())) << q9sim_LastError();
        Modela::CIecObjManager::GetInstance()->Clear();
        ClearCalls();
    }
    static void LoadText(const std::string& json)
    {
        ASSERT_EQ(0, q9sim_LoadText(json.c_str())) << q9sim_LastError();
        Modela::CIecObjManager::GetInstance()->Clear();
        ClearCalls();
    }

    static ObjectId Id(const char* path)
    {
        const ObjectId id = q9sim_Id(path);
        EXPECT_NE(0u, id) << path << ": " << q9sim_LastError();
        return id;
    }

    static Modela::CIecObjManager* Manager() { return Modela::CIecObjManager::GetInstance(); }

    // The model object of a path, of the kind the engine names.
    static Modela::CIecObject* Object(const char* path)
    {
        return Manager()->FindIecObject(Modela::COid(Id(path), false), IEC_OBJ_NULL);
    }
    template <class T>
    static T* Get(const char* path)
    {
        T* p = dynamic_cast<T*>(Object(path));
        EXPECT_NE(nullptr, p) << path;
        return p;
    }

    // Engine calls since the last load or clear, of one function, and of all without the error-number queries.
    static unsigned long long Calls(const char* function) { return qortest::CallLog::Count(function, "engine"); }
    static unsigned long long AllCalls()
    {
        unsigned long long n = 0;
        for (const std::string& function : qortest::CallLog::FunctionsOf("engine"))
            n += function != "gl_ErrorIdGet";
        return n;
    }
    static void ClearCalls() { qortest::CallLog::Forget("engine"); }

    // The engine answers result to the nth call of function from now (about objectId, 0: any).
    static void Fault(const char* function, std::uint32_t number, unsigned nth = 1, ObjectId objectId = 0)
    {
        ASSERT_EQ(0, q9sim_FaultAdd(function, EngineResult(number), nth, objectId, 0)) << q9sim_LastError();
    }

    qortest::CallLog m_log;
    CRecordingTrace m_trace;
};

// The names of objects, in order.
template <class T>
std::vector<std::string> Names(const std::vector<T*>& objects)
{
    std::vector<std::string> names;
    for (T* p : objects)
        names.push_back(p ? p->GetName() : std::string("(null)"));
    return names;
}

// Expects statement to throw E whose message is message; answers the exception's line via *pLine.
#define EXPECT_THROW_MESSAGE(statement, E, message)                                        \
    do {                                                                                   \
        try {                                                                              \
            statement;                                                                     \
            ADD_FAILURE() << "no exception from " #statement;                              \
        } catch (const E& e_) {                                                            \
            EXPECT_EQ(std::string(message), e_.GetMessage()) << #statement;                \
        }                                                                                  \
    } while (0)
