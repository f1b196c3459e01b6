#pragma once
// The project of fixtures/product_factory.json in the simulated engine, with the
// product factory installed in the calling thread's object manager.

#include <gtest/gtest.h>

#include <string>

#include "CallLog.h"
#include "IecObjFactory.h"
#include "IecObjManager.h"
#include "IecObject.h"
#include "Trace.h"
#include "YavIecObjFactory.h"
#include "k4tracer_control.h"
#include "q9sim.h"

namespace blobtest {

class ProductProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        k4tracer_Reset();
        YAV::SetTrace(&m_trace);
        const std::string path = std::string(QOR_BLOB_FIXTURES) + "/product_factory.json";
        ASSERT_EQ(0, q9sim_LoadFile(path.c_str())) << q9sim_LastError();
        Manager()->Clear();
        Manager()->SetFactory(CYavIecObjFactory::GetInstance());
        qortest::CallLog::Forget("engine");
    }
    void TearDown() override
    {
        Modela::CIecObjManager::ClearAllInstances();
        Modela::CIecObjManager::DeleteInstance();
        CYavIecObjFactory::ReleaseInstance();
        Modela::CIecObjFactory::ReleaseInstance();
        YAV::ClearTrace();
    }

    static Modela::CIecObjManager* Manager() { return Modela::CIecObjManager::GetInstance(); }
    static ObjectId Id(const char* path)
    {
        const ObjectId id = q9sim_Id(path);
        EXPECT_NE(0u, id) << path << ": " << q9sim_LastError();
        return id;
    }
    // The model object of a path, of the kind the engine names.
    static Modela::CIecObject* Find(const char* path)
    {
        return Manager()->FindIecObject(Modela::COid(Id(path), false), IEC_OBJ_NULL);
    }

    qortest::CallLog m_calls;
    YAV::CTrace m_trace{YAV::TRACE_MODULE_ID, YAV::TRACE_COMPONENT_ID, nullptr};
};

} // namespace blobtest
