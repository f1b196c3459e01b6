// Objects that the manager hands out of another class than expected are refused
// with a text that names the expected class. A factory makes such strangers.
#include <set>

#include "IecBlock.h"
#include "IecConnection.h"
#include "IecInVar.h"
#include "IecProcessingGroup.h"
#include "IecResource.h"
#include "IecTask.h"
#include "IecVek.h"
#include "IecVekVar.h"
#include "IllegalStateException.h"
#include "ModelTest.h"

using namespace Modela;

namespace {

// A model object of no class that a caller could expect.
class CStranger : public CIecObject
{
public:
    using CIecObject::CIecObject;
    // Calls nothing on the visitor, so a visitor learns nothing about the object's class.
    void Accept(IIecObjectVisitor&) override {}
    std::unique_ptr<TObjects> GetChildren(const TKinds*) override { return std::make_unique<TObjects>(); }
};

// Makes strangers for the chosen kinds.
class CStrangerFactory : public CIecObjFactory
{
public:
    // Kinds that are to come out as strangers. While the set is empty, the factory behaves just
    // like its base class.
    std::set<unsigned> strange;
    TObjectPtr CreateIecObject(const COid& roid, IEC_OBJECT_TYPE kind) override
    {
        // The stranger keeps the requested id and kind; only its C++ class is wrong. A check of
        // the kind would therefore let it pass, and the caller has to notice it by the failed
        // cast.
        if (strange.count(kind))
            return std::make_unique<CStranger>(roid.GetId(), kind);
        return CIecObjFactory::CreateIecObject(roid, kind);
    }
};

} // namespace

TEST_F(ModelTest, ObjectsOfAnotherClassAreRefused)
{
    // The common end of the messages. The part before it differs: getters of a single object say
    // "-Object", those of a list say " object".
    const std::string kReturned = " expected to be returned by CIecObjManager::FindIecObject.";
    struct Case
    {
        // The kinds made strange for this case only; the factory takes them over before the call.
        std::set<unsigned> strange;
        std::function<void()> call;
        // The text after the "Illegal state exception: " prefix, which the comparison puts in
        // front.
        std::string message;
        // The source that the exception must name, written without directory or extension.
        const char* file;
    };
    // Only the object that the call returns may be strange, since the object it starts from has to
    // pass the cast in Get. With IEC_OBJ_VEK strange, for example, Sum is still a real CIecBlock,
    // and it is its chart Tank that GetParentVek refuses. For the same reason connections are
    // reached from a global variable while the variable at the other end is the stranger.
    const Case cases[] = {
        {{IEC_OBJ_RESOURCE}, [] { Object("CPU1/Tank")->GetResource(); }, "CIecResource-Object" + kReturned,
         "IecObject"},
        {{IEC_OBJ_TASK}, [] { Get<CIecProcessingGroup>("CPU1/OB1/Tank")->GetTask(); }, "CIecTask-Object" + kReturned,
         "IecProcessingGroup"},
        {{IEC_OBJ_VEK}, [] { Get<CIecBlock>("CPU1/Tank/Sum")->GetParentVek(); }, "CIecVek-Object expected to ",
         "IecBlockBase"},
        {{IEC_OBJ_FUNCTION_BLOCK_TYPE}, [] { Get<CIecBlock>("CPU1/Tank/Sum")->GetBlockType(); },
         "CIecBlockType-Object" + kReturned, "IecBlock"},
        {{IEC_OBJ_IN_VAR_TYPE}, [] { Get<CIecVar>("CPU1/Tank/Sum/IN1")->GetVarType(); },
         "CIecVarType-Object" + kReturned, "IecVar"},
        {{IEC_OBJ_FUNCTION_BLOCK}, [] { Get<CIecVar>("CPU1/Tank/Sum/IN1")->GetBlock(); },
         "CIecBlockBase-Object" + kReturned, "IecVar"},
        {{IEC_OBJ_VEK}, [] { Get<CIecVekVar>("CPU1/Tank/Setpoint")->GetBlock(); },
         "CIecBlockBase-Object" + kReturned, "IecVekVar"},
        {{IEC_OBJ_OUT_VAR}, [] { Get<CIecVarBase>("CPU1/Pump")->GetSourceConnections()->at(0)->GetSource(); },
         "IIecSource-Object" + kReturned, "IecConnection"},
        {{IEC_OBJ_IN_VAR}, [] { Get<CIecVarBase>("CPU1/Level")->GetSinkConnections()->at(1)->GetSink(); },
         "IIecSink-Object" + kReturned, "IecConnection"},
        {{IEC_OBJ_FUNCTION}, [] { Get<CIecVek>("CPU1/Tank")->GetBlocks(); }, "CIecBlock object" + kReturned,
         "IecVek"},
        {{IEC_OBJ_VEK}, [] { Get<CIecResource>("CPU1")->GetVeks(); }, "CIecVek object" + kReturned, "ModelaImpl"},
        {{IEC_OBJ_TASK}, [] { Get<CIecResource>("CPU1")->GetTasks(); }, "CIecTask object" + kReturned, "ModelaImpl"},
        {{IEC_OBJ_FUNCTION_BLOCK}, [] { Get<CIecTask>("CPU1/OB1")->GetTaskElements(); },
         "IIecTaskElement object" + kReturned, "ModelaImpl"},
        {{IEC_OBJ_GLOBAL_VAR}, [] { Get<CIecVar>("CPU1/Tank/Sum/OUT")->GetSinks(); }, "IIecSink object" + kReturned,
         "ModelaImpl"},
    };
    for (const Case& c : cases) {
        // All cases fail at the same few statements, so the message is what tells them apart in
        // the output.
        SCOPED_TRACE(c.message);
        // Objects from an earlier case must not be reused: Tank is a stranger in one case and has
        // to be a real CIecVek in another.
        Manager()->Clear();
        CStrangerFactory factory;
        factory.strange = c.strange;
        Manager()->SetFactory(&factory);
        // Only the illegal state exception is caught. One of another type leaves the loop and
        // fails the whole test, so the remaining cases do not run.
        try {
            c.call();
            ADD_FAILURE() << "no exception";
        } catch (const YAV::CIllegalStateException& e) {
            EXPECT_EQ("Illegal state exception: " + c.message, e.GetMessage());
            EXPECT_EQ(c.file, e.GetFile());
        }
        // Reached after the expected exception too. It drops the case's objects while their
        // factory, local to this pass, still exists.
        Manager()->Clear();
    }
}
