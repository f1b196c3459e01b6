// The product factory: the record of each kind under key 1, the chart's record
// only for a chart in no other chart, records that read nothing until their
// first accessor, and the module-wide instance.
#include <gtest/gtest.h>

#include <typeinfo>

#include "BlobBlock.h"
#include "BlobBlockType.h"
#include "BlobGlobalVar.h"
#include "BlobProcessingGroup.h"
#include "BlobTask.h"
#include "BlobTopLevelVek.h"
#include "BlobVar.h"
#include "BlobVarType.h"
#include "IecConnection.h"
#include "ModelaException.h"
#include "ProductProject.h"
#include "RecordBytes.h"
#include "SimEngine.h"
#include "TraceLines.h"

using namespace blobtest;
using Modela::CIecObject;

namespace {

// Engine calls of the iec_Blob functions since the last clear.
unsigned long long BlobCalls()
{
    unsigned long long n = 0;
    // Counts every function whose name starts with "iec_Blob", length queries and deletes
    // included, since each comparison adds 0 or 1.
    for (const std::string& function : qortest::CallLog::FunctionsOf("engine"))
        n += function.rfind("iec_Blob", 0) == 0;
    return n;
}

// The factory traces its construction and destruction at info level, so counting those lines
// counts its instances.
int TraceLinesOf(const char* function, const char* text)
{
    return qortest::CountTraceLines(YAV::TRACE_LEVEL_INFO, function, text);
}

class ProductFactory : public ProductProject
{
protected:
    qortest::CallLog m_log;  // the engine calls the tests count
};

} // namespace

TEST_F(ProductFactory, AttachesTheRecordOfEachKindUnderKey1)
{
    // Ties a path in the sample project to the kind the manager must report and to the exact class
    // of its record.
    struct Case
    {
        const char* path;
        IEC_OBJECT_TYPE kind;
        const std::type_info* record;  // null: none
    };
    // Kinds, not names, decide the record: "Tank" under the task is a processing group and "Tank"
    // under the resource is a chart. The chart inside it has none, and a function has none
    // although its parameters do.
    const Case cases[] = {
        {"CPU1", IEC_OBJ_RESOURCE, nullptr},
        {"CPU1/PID", IEC_OBJ_FUNCTION_BLOCK_TYPE, &typeid(CBlobBlockType)},
        {"CPU1/MUL", IEC_OBJ_FUNCTION_TYPE, &typeid(CBlobBlockType)},
        {"CPU1/PID/SP", IEC_OBJ_IN_VAR_TYPE, &typeid(CBlobVarType)},
        {"CPU1/PID/LMN", IEC_OBJ_OUT_VAR_TYPE, &typeid(CBlobVarType)},
        {"CPU1/PID/PAR", IEC_OBJ_IN_OUT_VAR_TYPE, &typeid(CBlobVarType)},
        {"CPU1/PID/PAR/GAIN", IEC_OBJ_VAR_TYPE_ELEMENT, &typeid(CBlobVarTypeElement)},
        {"CPU1/Flags", IEC_OBJ_GLOBAL_VAR, &typeid(CBlobGlobalVar)},
        {"CPU1/Flags/Run", IEC_OBJ_VAR_ELEMENT, &typeid(CBlobVarElement)},
        {"CPU1/OB1", IEC_OBJ_TASK, &typeid(CBlobTask)},
        {"CPU1/OB1/Tank", IEC_OBJ_PROCESSING_GROUP, &typeid(CBlobProcessingGroup)},
        {"CPU1/Tank", IEC_OBJ_VEK, &typeid(CBlobTopLevelVek)},
        {"CPU1/Tank/Sub", IEC_OBJ_VEK, nullptr},
        {"CPU1/Tank/Setpoint", IEC_OBJ_VEK_IN_VAR, &typeid(CBlobVekVar)},
        {"CPU1/Tank/Out", IEC_OBJ_VEK_OUT_VAR, &typeid(CBlobVekVar)},
        {"CPU1/Tank/Mode", IEC_OBJ_VEK_IN_OUT_VAR, &typeid(CBlobVekVar)},
        {"CPU1/Tank/Ctrl", IEC_OBJ_FUNCTION_BLOCK, &typeid(CBlobBlock)},
        {"CPU1/Tank/Ctrl/SP", IEC_OBJ_IN_VAR, &typeid(CBlobVar)},
        {"CPU1/Tank/Ctrl/LMN", IEC_OBJ_OUT_VAR, &typeid(CBlobVar)},
        {"CPU1/Tank/Ctrl/PAR", IEC_OBJ_IN_OUT_VAR, &typeid(CBlobVar)},
        {"CPU1/Tank/Ctrl/PAR/GAIN", IEC_OBJ_VAR_ELEMENT, &typeid(CBlobVarElement)},
        {"CPU1/Tank/Mul1", IEC_OBJ_FUNCTION, nullptr},
        {"CPU1/Tank/Mul1/A", IEC_OBJ_IN_VAR, &typeid(CBlobVar)},
    };
    for (const Case& c : cases) {
        // Adds the path to any failure message, as all rows share the same assertions.
        SCOPED_TRACE(c.path);
        CIecObject* pObject = Find(c.path);
        // Checks the project itself first; with the wrong kind, the record expected below would
        // mean nothing.
        ASSERT_EQ(c.kind, pObject->GetType());
        Modela::CIecObjExtension* pExtension = pObject->GetExtension(kBlobRecordKey);
        if (!c.record) {
            EXPECT_EQ(nullptr, pExtension);
            continue;
        }
        ASSERT_NE(nullptr, pExtension);
        // Looks at the dynamic type of the object, so a class derived from the expected one would
        // also fail, which a dynamic_cast would let through.
        EXPECT_EQ(*c.record, typeid(*pExtension));
        EXPECT_EQ(pObject, pExtension->GetSubject());
        EXPECT_FALSE(static_cast<CBlobObject*>(pExtension)->IsLoaded());
    }
    // Building all these objects with their records made no blob call at all, not even a length
    // query.
    EXPECT_EQ(0u, BlobCalls());
}

TEST_F(ProductFactory, ANestedChartMakesItsTopLevelChartFirst)
{
    // Sits two charts below the top one, so its parents have to be made on the way.
    CIecObject* pDeep = Find("CPU1/Tank/Sub/Deep");
    EXPECT_EQ(nullptr, pDeep->GetExtension(kBlobRecordKey));
    // Starts the counts afresh, so the zeros below cover just the two lookups that follow.
    qortest::CallLog::Forget("engine");
    // The charts above it are cached: finding them asks the engine nothing.
    CIecObject* pTank = Manager()->FindIecObject(Modela::COid(Id("CPU1/Tank"), false), IEC_OBJ_VEK);
    CIecObject* pSub = Manager()->FindIecObject(Modela::COid(Id("CPU1/Tank/Sub"), false), IEC_OBJ_VEK);
    EXPECT_EQ(0u, Calls("iec_ObjectTypeGet"));
    // This is the question that tells a nested chart from a top-level one. A cached chart must not
    // ask it again.
    EXPECT_EQ(0u, Calls("iec_BlockVekGet"));
    ASSERT_NE(nullptr, pTank->GetExtension(kBlobRecordKey));
    EXPECT_EQ(typeid(CBlobTopLevelVek), typeid(*pTank->GetExtension(kBlobRecordKey)));
    EXPECT_EQ(nullptr, pSub->GetExtension(kBlobRecordKey));
    EXPECT_EQ(0u, BlobCalls());
}

// The answer to iec_BlockVekGet decides whether the chart gets a record. When the question fails,
// no chart may be made, or one without its record would stay in the cache.
TEST_F(ProductFactory, AFailedParentQuestionMakesNoChart)
{
    const ObjectId tank = Id("CPU1/Tank");
    // The fault is bound to this chart's id and to one call, so the retry at the end of the test
    // gets a normal answer.
    ASSERT_EQ(0, q9sim_FaultAdd("iec_BlockVekGet", 0x10001, 1, tank, 0)) << q9sim_LastError();
    try {
        Find("CPU1/Tank");
        // Reached only if Find returns; the catch below does not swallow it, because ADD_FAILURE
        // records the failure without throwing.
        ADD_FAILURE() << "no exception";
    } catch (const Modela::CModelaException& e) {
        EXPECT_EQ(std::string("MODELA exception: iec_BlockVekGet failed."), e.GetMessage());
    }
    // Nothing was cached: the next request makes the chart with its record.
    CIecObject* pTank = Find("CPU1/Tank");
    // The dynamic_cast gives null both for a missing record and for one of another class, so one
    // check covers both.
    EXPECT_NE(nullptr, dynamic_cast<CBlobTopLevelVek*>(pTank->GetExtension(kBlobRecordKey)));
}

TEST_F(ProductFactory, ARecordReadsItsBlobAtItsFirstAccessor)
{
    const ObjectId tank = Id("CPU1/Tank");
    StoreBlob(tank, RecordBlob(3, tank, {{"version", TextBody("V2.1")}}));
    // Storing the blob goes through the engine as well, so the log is cleared before the calls of
    // the record are counted.
    qortest::CallLog::Forget("engine");
    CIecObject* pTank = Find("CPU1/Tank");
    // Fetching a parameter of a block in the chart must not make the chart's record load either.
    Find("CPU1/Tank/Ctrl/SP");
    EXPECT_EQ(0u, BlobCalls());
    CBlobTopLevelVek* pRecord = static_cast<CBlobTopLevelVek*>(pTank->GetExtension(kBlobRecordKey));
    // The first accessor triggers the load: one length query and one read, counted below.
    EXPECT_STREQ("V2.1", pRecord->GetVersion());
    EXPECT_TRUE(pRecord->IsLoaded());
    EXPECT_EQ(1u, Calls("iec_BlobLengthGet"));
    EXPECT_EQ(1u, Calls("iec_BlobRead"));
    // The blob has no such key, yet the accessor does not go back to the engine; one load serves
    // all fields.
    pRecord->GetBuildVersion();
    EXPECT_EQ(1u, Calls("iec_BlobLengthGet"));
}

TEST_F(ProductFactory, ConnectionsAndTheDefaultFactorysObjectsCarryNoRecord)
{
    const Modela::COidAndType source(Modela::COid(Id("CPU1/Tank/Setpoint"), false), IEC_OBJ_VEK_IN_VAR);
    const Modela::COidAndType sink(Modela::COid(Id("CPU1/Tank/Ctrl/SP"), false), IEC_OBJ_IN_VAR);
    Manager()->AddConnection(source, sink, 1, false, "");
    // Compares the exact type, so the product factory must leave connections to the plain base
    // class.
    EXPECT_EQ(typeid(Modela::CIecConnection), typeid(*Manager()->GetConnection(source.GetOid(), sink.GetOid())));

    // Objects already cached keep the records they were made with. Without this step the finds
    // below could return those instead of objects from the default factory.
    Manager()->Clear();
    Manager()->SetFactory(Modela::CIecObjFactory::GetInstance());
    EXPECT_EQ(nullptr, Find("CPU1/Tank")->GetExtension(kBlobRecordKey));
    EXPECT_EQ(nullptr, Find("CPU1/Tank/Ctrl")->GetExtension(kBlobRecordKey));
}

TEST_F(ProductFactory, TheInstanceLivesUntilReleased)
{
    const char kConstructor[] = "CYavIecObjFactory::CYavIecObjFactory";
    const char kDestructor[] = "CYavIecObjFactory::~CYavIecObjFactory";
    CYavIecObjFactory* pFactory = CYavIecObjFactory::GetInstance();
    EXPECT_EQ(pFactory, CYavIecObjFactory::GetInstance());
    // Both factories share a base class but must be separate singletons; the cast makes the two
    // pointers comparable.
    EXPECT_NE(static_cast<Modela::CIecObjFactory*>(pFactory), Modela::CIecObjFactory::GetInstance());
    // The count covers the whole test including its setup, so repeated GetInstance calls have
    // built one object.
    EXPECT_EQ(1, TraceLinesOf(kConstructor, "CYavIecObjFactory constructor."));
    EXPECT_EQ(0, TraceLinesOf(kDestructor, "CYavIecObjFactory destructor."));

    // The manager goes first, so that none is left using the factory when it is destroyed.
    Modela::CIecObjManager::DeleteInstance();
    CYavIecObjFactory::ReleaseInstance();
    // A second release must do nothing; the destructor line is still counted once.
    CYavIecObjFactory::ReleaseInstance();
    EXPECT_EQ(1, TraceLinesOf(kDestructor, "CYavIecObjFactory destructor."));

    // A later use makes a new instance.
    Manager()->SetFactory(CYavIecObjFactory::GetInstance());
    // The counts add up over the test: the first instance and the one made after the release.
    EXPECT_EQ(2, TraceLinesOf(kConstructor, "CYavIecObjFactory constructor."));
    EXPECT_NE(nullptr, Find("CPU1/Tank")->GetExtension(kBlobRecordKey));
}
