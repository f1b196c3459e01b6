// A failed engine read raises the model's exception with the function's name
// and keeps nothing, so the next request asks the engine again.
#include <functional>

#include "IecBlock.h"
#include "IecFunctionBlockType.h"
#include "IecFunctionType.h"
#include "IecGlobalVar.h"
#include "IecInOutVar.h"
#include "IecInVar.h"
#include "IecOutVar.h"
#include "IecProcessingGroup.h"
#include "IecResource.h"
#include "IecTask.h"
#include "IecVarElement.h"
#include "IecVarType.h"
#include "IecVek.h"
#include "IecVekInOutVar.h"
#include "IecVekInVar.h"
#include "IecVekOutVar.h"
#include "ModelTest.h"
#include "ModelaException.h"

using namespace Modela;

namespace {

// Used as the engine's answer wherever a fault is armed below. Rows whose code is 0 expect this
// same number in the exception, which shows that the engine's answer reaches the caller unchanged.
const std::uint32_t kFailure = 0x20199;

// A request with its object already bound, so the loop can run it twice on the same object: once
// to meet the fault and once to show that the failure left nothing behind.
typedef std::function<void()> TCall;

// One row names the engine function to break, the request that reaches it and the exception
// expected from it. Preparation and request are separate steps because the fault is armed between
// them.
struct SCase
{
    // Serves both as the target of Fault and as the key of the call counter, so it has to be the
    // name under which the engine's calls are recorded.
    const char* function;
    unsigned nth;            // the failing call: 2 for a list that fails after its first element
    std::function<TCall()> prepare;  // finds the objects and answers the request
    // The text after the "MODELA exception: " prefix, which the loop adds. It is kept apart from
    // the function name because the two can differ: gl_ObjectPropertiesGet is reported as
    // "iec_gl_ObjectPropertiesGet failed.".
    const char* message;
    const char* file;
    int line;                // 0: not fixed
    DWORD code;              // 0: the engine's number
};

// Builds the prepare step of a row from a path and a request on class T. T must be written out at
// the call; with it fixed, a plain lambda converts to the std::function parameter. The path is
// kept as a bare pointer, which is enough for the string literals in the table.
template <class T>
std::function<TCall()> On(const char* path, std::function<void(T*)> request)
{
    return [=] {
        // The lookup passes IEC_OBJ_NULL, so the manager finds out the kind itself, with engine
        // calls of its own. The cast result goes to the request unchecked, so the path has to name
        // an object whose class is T or derives from it.
        T* p = dynamic_cast<T*>(
            CIecObjManager::GetInstance()->FindIecObject(COid(q9sim_Id(path), false), IEC_OBJ_NULL));
        // The inner lambda copies the raw pointer, not the object. The request may therefore run
        // only until the manager is next cleared, which the loop does at the start of the
        // following row.
        return TCall([=] { request(p); });
    };
}

} // namespace

// Runs each row through the same steps: empty the manager, find the object, arm the fault, expect
// the exception, then repeat the request without a fault.
TEST_F(ModelTest, FailedEngineReadsRaiseAndKeepNothing)
{
    // Two getters can share one engine read, as GetName and GetSecondText do here, and then expect
    // the same place of origin. The number of the failing call also selects the path: for
    // CPU1/Tank/Sub/Inner the first iec_BlockVekGet fails in GetParentVek, while the second is
    // reached by GetRootVek and is reported as "GetVekIdRoot_i failed.".
    const SCase cases[] = {
        {"iec_ObjectTypeGet", 1, [] { return TCall([] { CIecObject::GetObjectType(q9sim_Id("CPU1")); }); },
         "iec_ObjectTypeGet failed.", "IecObject", 223, 0},
        {"gl_ObjectPropertiesGet", 1, On<CIecObject>("CPU1/Tank/Sum", [](CIecObject* p) { p->GetName(); }),
         "iec_gl_ObjectPropertiesGet failed.", "IecObject", 647, 0},
        {"gl_ObjectPropertiesGet", 1, On<CIecObject>("CPU1/Tank/Sum", [](CIecObject* p) { p->GetSecondText(); }),
         "iec_gl_ObjectPropertiesGet failed.", "IecObject", 647, 0},
        {"gl_TimeStampGet", 1, On<CIecObject>("CPU1/Tank", [](CIecObject* p) { p->GetTimeStamp(); }),
         "gl_TimeStampGet failed.", "IecObject", 599, 0},
        {"gl_ObjectIdToSurrogate", 1, On<CIecObject>("CPU1", [](CIecObject* p) { p->ObjectIdToSurrogate(); }),
         "gl_ObjectIdToSurrogate failed.", "IecObject", 198, 0},
        {"gl_ProjectPathGet", 1, On<CIecObject>("CPU1", [](CIecObject* p) { p->GetProjectPath(); }),
         "gl_ProjectPathGet failed.", "IecObject", 918, 0},
        {"gl_LogicalPathGetV6_0", 1, On<CIecObject>("CPU1/Tank", [](CIecObject* p) { p->GetLogicalPath(0, true); }),
         "gl_LogicalPathGetV6_0 failed.", "IecObject", 466, 0},
        {"gl_UdaGet", 1, On<CIecObject>("CPU1/Tank", [](CIecObject* p) { p->GetUda("a"); }), "gl_UdaGet failed.",
         "IecObject", 308, 0},
        {"gl_UdaUpdate", 1, On<CIecObject>("CPU1/Tank", [](CIecObject* p) { p->UpdateUda("a", "1", false); }),
         "gl_UdaUpdate failed.", "IecObject", 352, 0},
        {"gl_UdaRemove", 1,
         [] {
             // The attribute is set during preparation, before the fault is armed, so that there
             // is something to remove when the request is repeated after the failure.
             CIecObject* p = Object("CPU1/Tank");
             p->UpdateUda("a", "1", false);
             return TCall([=] { p->RemoveUda("a"); });
         },
         "gl_UdaRemove failed.", "IecObject", 381, 0},
        {"gl_UdasGet", 2,
         [] {
             // Two attributes are needed because the fault hits the second gl_UdasGet call: "a"
             // has been read by then and must not survive as a list of one.
             CIecObject* p = Object("CPU1/Tank");
             p->UpdateUda("a", "1", false);
             p->UpdateUda("b", "2", false);
             return TCall([=] { p->GetUdas(); });
         },
         "gl_UdasGet failed.", "IecObject", 851, 0},
        {"iec_ResourceRead", 1, On<CIecResource>("CPU1", [](CIecResource* p) { p->GetName(); }),
         "iec_ResourceRead failed.", "IecResource", 369, 0},
        {"iec_GlobalVarsGet", 2, On<CIecResource>("CPU1", [](CIecResource* p) { p->GetGlobalVarIds(); }),
         "iec_GlobalVarsGet failed.", "IecResource", 411, 0},
        {"iec_TasksGet", 2, On<CIecResource>("CPU1", [](CIecResource* p) { p->GetTasks(); }),
         "iec_TasksGet failed.", "IecResource", 477, 0},
        {"iec_ChartsGet", 2, On<CIecResource>("CPU1", [](CIecResource* p) { p->GetChildren(nullptr); }),
         "iec_ChartsGet failed.", "IecResource", 559, 0},
        {"gl_TimeStampAlterationGet", 1,
         On<CIecResource>("CPU1", [](CIecResource* p) { p->GetAlterationTimeStamp(); }),
         "gl_TimeStampAlterationGet failed.", "IecResource", 181, 0xFFFFFFFF},
        {"gl_TimeStampAsStructureAlterationGet", 1,
         On<CIecResource>("CPU1", [](CIecResource* p) { p->GetStructureAlterationTimeStamp(); }),
         "gl_TimeStampAsStructureAlterationGet failed.", "IecResource", 217, 0xFFFFFFFF},
        {"iec_TaskRead", 1, On<CIecTask>("CPU1/OB1", [](CIecTask* p) { p->GetName(); }), "iec_TaskRead failed.",
         "IecTask", 205, 0},
        {"iec_TaskElementsGet", 2, On<CIecTask>("CPU1/OB1", [](CIecTask* p) { p->GetChildren(nullptr); }),
         "iec_TaskElementsGet failed.", "IecTask", 271, 0},
        {"iec_ProcessingGroupRead", 1,
         On<CIecProcessingGroup>("CPU1/OB1/Tank", [](CIecProcessingGroup* p) { p->GetSecondText(); }),
         "iec_ProcessingGroupRead failed.", "IecProcessingGroup", 440, 0},
        {"iec_ProcessingGroupBlocksGet", 2,
         On<CIecProcessingGroup>("CPU1/OB1/Tank", [](CIecProcessingGroup* p) { p->GetProcGroupElements(); }),
         "iec_ProcessingGroupBlocksGet failed.", "IecProcessingGroup", 505, 0},
        {"iec_ProcessingGroupTaskGet", 1,
         On<CIecProcessingGroup>("CPU1/OB1/Tank", [](CIecProcessingGroup* p) { p->GetTask(); }),
         "iec_ProcessingGroupTaskGet failed.", "IecProcessingGroup", 319, 0},
        {"iec_SourcesGetV6_0", 2,
         On<CIecProcessingGroup>("CPU1/OB1/Tank", [](CIecProcessingGroup* p) { p->GetSourceConnections(); }),
         "iec_SourcesGetV6_0 failed.", "IecProcessingGroup", 406, 0},
        {"iec_BlockVekGet", 1, On<CIecBlock>("CPU1/Tank/Sub/Inner", [](CIecBlock* p) { p->GetParentVek(); }),
         "iec_BlockVekGet failed.", "IecBlockBase", 0, 0},
        {"iec_BlockVekGet", 2, On<CIecBlock>("CPU1/Tank/Sub/Inner", [](CIecBlock* p) { p->GetRootVek(); }),
         "GetVekIdRoot_i failed.", "IecBlockBase", 0, 0},
        {"iec_VarsGet", 2, On<CIecBlock>("CPU1/Tank/Ctrl", [](CIecBlock* p) { p->GetInVars(); }),
         "iec_VarsGet failed.", "IecBlockBase", 0, 0},
        {"iec_VekRead", 1, On<CIecVek>("CPU1/Tank", [](CIecVek* p) { p->GetName(); }), "iec_VekRead failed.",
         "IecVek", 0, 0},
        {"iec_VekBlocksGet", 2, On<CIecVek>("CPU1/Tank", [](CIecVek* p) { p->GetFunctionBlocks(); }),
         "iec_VekBlocksGet failed.", "IecVek", 0, 0},
        {"iec_BlockTypeGet", 1, On<CIecBlock>("CPU1/Tank/Ctrl", [](CIecBlock* p) { p->GetBlockType(); }),
         "iec_BlockTypeGet failed.", "IecBlock", 0, 0},
        {"iec_FunctionBlockTypeRead", 1,
         On<CIecFunctionBlockType>("CPU1/PID", [](CIecFunctionBlockType* p) { p->HasVariableInputCount(); }),
         "iec_FunctionBlockTypeRead failed.", "IecFunctionBlockType", 0, 0},
        {"iec_FunctionTypeRead", 1, On<CIecFunctionType>("CPU1/MUL", [](CIecFunctionType* p) { p->GetName(); }),
         "iec_FunctionTypeRead failed.", "IecFunctionType", 0, 0},
        {"iec_InVarTypeRead", 1, On<CIecVarType>("CPU1/PID/SP", [](CIecVarType* p) { p->GetDataType(); }),
         "iec_InVarTypeRead failed.", "IecInVarType", 0, 0},
        {"iec_OutVarTypeRead", 1, On<CIecVarType>("CPU1/PID/LMN", [](CIecVarType* p) { p->GetName(); }),
         "iec_OutVarTypeRead failed.", "IecOutVarType", 0, 0},
        {"iec_InOutVarTypeRead", 1, On<CIecVarType>("CPU1/PID/PAR", [](CIecVarType* p) { p->GetDataType(); }),
         "iec_InOutVarTypeRead failed.", "IecInOutVarType", 0, 0},
        {"iec_VarTypeElementRead", 1,
         On<CIecVarType>("CPU1/PID/PAR/GAIN", [](CIecVarType* p) { p->GetDataType(); }),
         "iec_VarTypeElementRead failed.", "IecVarTypeElement", 0, 0},
        {"iec_VarBlockGet", 1, On<CIecVar>("CPU1/Tank/Sum/IN1", [](CIecVar* p) { p->GetBlock(); }),
         "iec_VarBlockGet failed.", "IecVarBase", 0, 0},
        {"iec_VarTypeGet", 1, On<CIecVar>("CPU1/Tank/Sum/IN1", [](CIecVar* p) { p->GetDataType(); }),
         "iec_VarTypeGet failed.", "IecVar", 0, 0},
        {"iec_SourcesGetV6_0", 1, On<CIecVar>("CPU1/Tank/Ctrl/PV", [](CIecVar* p) { p->GetSources(); }),
         "iec_SourcesGetV6_0 failed.", "IecVarBase", 0, 0},
        {"iec_SinksGet", 2, On<CIecGlobalVar>("CPU1/Level", [](CIecGlobalVar* p) { p->GetSinkConnections(); }),
         "iec_SinksGet failed.", "IecVarBase", 0, 0},
        {"iec_InVarRead", 1, On<CIecInVar>("CPU1/Tank/Sum/IN1", [](CIecInVar* p) { p->GetValue(); }),
         "iec_InVarRead failed.", "IecInVar", 0, 0},
        {"iec_OutVarRead", 1, On<CIecOutVar>("CPU1/Tank/Sum/OUT", [](CIecOutVar* p) { p->GetName(); }),
         "iec_OutVarRead failed.", "IecOutVar", 0, 0},
        {"iec_InOutVarRead", 1, On<CIecInOutVar>("CPU1/Tank/Ctrl/PAR", [](CIecInOutVar* p) { p->GetIdentText1(); }),
         "iec_InOutVarRead failed.", "IecInOutVar", 0, 0},
        {"iec_InVarUpdate", 1, On<CIecInVar>("CPU1/Tank/Sum/IN1", [](CIecInVar* p) { p->SetValue("4"); }),
         "iec_InVarUpdate failed.", "IecInVar", 0, 0},
        {"iec_OutVarUpdate", 1, On<CIecOutVar>("CPU1/Tank/Sum/OUT", [](CIecOutVar* p) { p->SetValue("4"); }),
         "iec_OutVarUpdate failed.", "IecOutVar", 0, 0},
        {"iec_VarElementRead", 1, On<CIecVarElement>("CPU1/Flags/Run", [](CIecVarElement* p) { p->GetValue(); }),
         "iec_VarElementRead failed.", "IecVarElement", 0, 0},
        {"iec_VekInVarRead", 1, On<CIecVekInVar>("CPU1/Tank/Setpoint", [](CIecVekInVar* p) { p->GetValue(); }),
         "iec_VekInVarRead failed.", "IecVekInVar", 0, 0},
        {"iec_VekOutVarRead", 1, On<CIecVekOutVar>("CPU1/Tank/Out", [](CIecVekOutVar* p) { p->GetName(); }),
         "iec_VekOutVarRead failed.", "IecVekOutVar", 0, 0},
        {"iec_VekInOutVarRead", 1,
         On<CIecVekInOutVar>("CPU1/Tank/Mode", [](CIecVekInOutVar* p) { p->GetDataType(); }),
         "iec_VekInOutVarRead failed.", "IecVekInOutVar", 0, 0},
        {"iec_GlobalVarRead", 1, On<CIecGlobalVar>("CPU1/Level", [](CIecGlobalVar* p) { p->GetName(); }),
         "iec_GlobalVarRead failed.", "IecGlobalVar", 0, 0},
        {"iec_VekInVarUpdate", 1, On<CIecVekInVar>("CPU1/Tank/Setpoint", [](CIecVekInVar* p) { p->SetValue("1"); }),
         "iec_VekInVarUpdate failed.", "IecVekInVar", 0, 0},
    };
    for (const SCase& c : cases) {
        // Several rows fail in the same loop body, so the trace tells which engine function and
        // message a reported mismatch belongs to.
        SCOPED_TRACE(std::string(c.function) + " -> " + c.message);
        // Objects keep what they have read, so a name cached by an earlier row would answer
        // without the engine and the fault would never be met. Clearing has to come before
        // prepare, which hands out pointers to the manager's objects.
        Manager()->Clear();
        const TCall call = c.prepare();
        // Armed after prepare, so that the lookup's own engine calls cannot run into it. The
        // request below has to use the fault up, because the repeated call is expected to succeed.
        Fault(c.function, kFailure, c.nth);
        try {
            call();
            // Reached when the request returned normally, which means that the engine's error was
            // swallowed or the function was not called often enough to meet the fault.
            ADD_FAILURE() << "no exception";
        } catch (const CModelaException& e) {
            EXPECT_EQ(std::string("MODELA exception: ") + c.message, e.GetMessage());
            // The two alteration time stamp rows expect 0xFFFFFFFF although the engine answered
            // kFailure; the other rows have code 0 and expect kFailure itself.
            EXPECT_EQ(c.code ? c.code : kFailure, e.GetCode());
            EXPECT_EQ(c.file, e.GetFile());
            // Rows with 0 still have their file checked above; just the position inside it is left
            // open.
            if (c.line) {
                EXPECT_EQ(c.line, e.GetLine());
            }
        } catch (const YAV::CException& e) {
            // This handler must stay behind the one for CModelaException, which derives from this
            // class and would otherwise end up here. It turns another model exception, such as a
            // refused argument, into a failure of this row and lets the loop go on.
            ADD_FAILURE() << e.GetMessage();
        }
        // Nothing was kept: the same request asks the engine again and succeeds.
        const unsigned long long before = Calls(c.function);
        // The manager is not cleared in between: the same object is asked again, so a result
        // wrongly kept from the failed attempt would be used here.
        EXPECT_NO_THROW(call());
        // The count must rise strictly. An equal count would mean that the answer came from
        // memory, even if the request itself succeeded. Comparing with the earlier count also
        // makes the check independent of what other rows added.
        EXPECT_LT(before, Calls(c.function));
    }
}

TEST_F(ModelTest, FailedListReadLeavesNoPartialListAndConnectionsStay)
{
    CIecResource* pCpu = Get<CIecResource>("CPU1");
    // CPU1 has three global variables and the engine is called once for each, so failing the third
    // call leaves two of them already read at the moment of the exception.
    Fault("iec_GlobalVarsGet", kFailure, 3);
    EXPECT_THROW(pCpu->GetGlobalVars(), CModelaException);
    // Resets the counter so that the check for three calls below covers the repeated request
    // alone.
    ClearCalls();
    EXPECT_EQ((std::vector<std::string>{"Level", "Pump", "Flags"}), Names(*pCpu->GetGlobalVars()));
    // Three calls mean that the list was read again from its first element. One call would mean
    // that it went on after the two already read, none that a kept list was returned.
    EXPECT_EQ(3u, Calls("iec_GlobalVarsGet"));

    // Connections registered before a failing step stay registered.
    CIecGlobalVar* pLevel = Get<CIecGlobalVar>("CPU1/Level");
    // The first sink is read and its connection registered before the second call fails, so one
    // connection is expected right after the exception.
    Fault("iec_SinksGet", kFailure, 2);
    EXPECT_THROW(pLevel->GetSinks(), CModelaException);
    EXPECT_EQ(1u, Manager()->GetConnectionCount());
    EXPECT_EQ(2u, pLevel->GetSinks()->size());
    // The repeated read meets the first sink again. Its pair of ends is already registered and
    // adds nothing, so the count goes from 1 to 2 and not to 3.
    EXPECT_EQ(2u, Manager()->GetConnectionCount());
}
