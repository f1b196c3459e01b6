// The model object base: lazy reads, the CPU, extensions, user-defined
// attributes, paths, time stamps and the model's exception.
#include <cstring>

#include "IecFunctionBlock.h"
#include "IecObjExtension.h"
#include "IecResource.h"
#include "IecTask.h"
#include "IecVek.h"
#include "IllegalStateException.h"
#include "InvalidArgException.h"
#include "ModelTest.h"
#include "ModelaException.h"

using namespace Modela;

namespace {

// Every creation operation of the default factory, one per kind.
typedef CIecObjFactory::TObjectPtr (CIecObjFactory::*TCreate)(ObjectId);
// The member pointers let one loop run these operations; a creation operation that is missing here
// is not covered by the test below.
const TCreate kCreations[] = {
    &CIecObjFactory::CreateIecResource,      &CIecObjFactory::CreateIecFunctionBlockType,
    &CIecObjFactory::CreateIecFunctionType,  &CIecObjFactory::CreateIecInVarType,
    &CIecObjFactory::CreateIecOutVarType,    &CIecObjFactory::CreateIecInOutVarType,
    &CIecObjFactory::CreateIecGlobalVar,     &CIecObjFactory::CreateIecTask,
    &CIecObjFactory::CreateIecProcessingGroup, &CIecObjFactory::CreateIecVek,
    &CIecObjFactory::CreateIecFunctionBlock, &CIecObjFactory::CreateIecFunction,
    &CIecObjFactory::CreateIecInVar,         &CIecObjFactory::CreateIecOutVar,
    &CIecObjFactory::CreateIecInOutVar,      &CIecObjFactory::CreateIecVarTypeElement,
    &CIecObjFactory::CreateIecVarElement,    &CIecObjFactory::CreateIecVekInVar,
    &CIecObjFactory::CreateIecVekOutVar,     &CIecObjFactory::CreateIecVekInOutVar,
};

std::string Repeat(char c, std::size_t n)
{
    return std::string(n, c);
}

} // namespace

// The same id goes to each creation whatever kind it builds, and line by line nothing may reach
// the engine. A constructor that checked its id or read its record at once would show up in the
// count at the end.
TEST_F(ModelTest, ConstructingAnObjectMakesNoEngineCall)
{
    ClearCalls();
    for (TCreate create : kCreations) {
        // The parentheses around the ->* expression are required, because a call binds tighter
        // than ->*.
        CIecObjFactory::TObjectPtr p = (CIecObjFactory::GetInstance()->*create)(Id("CPU1/Tank"));
        EXPECT_NE(nullptr, p);
    }
    EXPECT_EQ(0u, AllCalls());
}

// Name and second text arrive together in one gl_ObjectPropertiesGet, so three getter calls after
// ClearCalls add up to a single engine call.
TEST_F(ModelTest, NameAndSecondTextComeFromOnePropertiesRead)
{
    CIecFunctionBlock* pCtrl = Get<CIecFunctionBlock>("CPU1/Tank/Ctrl");
    ClearCalls();
    EXPECT_EQ("Ctrl", pCtrl->GetName());
    EXPECT_EQ("Ctrl", pCtrl->GetName());
    EXPECT_EQ("level control", pCtrl->GetSecondText());
    EXPECT_EQ(1u, Calls("gl_ObjectPropertiesGet"));
    EXPECT_EQ(1u, AllCalls());

    // A block's own name can be set and cleared without the engine.
    pCtrl->SetName("Renamed");
    EXPECT_EQ("Renamed", pCtrl->GetName());
    EXPECT_EQ(1u, AllCalls());
    // ClearName takes back the name that was set, not the text that was read before. "Ctrl" is
    // therefore there again at once and the count stays at 1.
    pCtrl->ClearName();
    EXPECT_EQ("Ctrl", pCtrl->GetName());
    EXPECT_EQ(1u, AllCalls());
}

// The number 0x20125 at the first gl_CpuIdGet makes GetCpuId ask a second time. That call succeeds
// and the id is kept, so two requests cost two engine calls here: the failed one and its
// repetition, none for the second request.
TEST_F(ModelTest, CpuIdIsRetriedOnceAfterTheTransientNumber)
{
    const ObjectId cpu = Id("CPU1");
    Fault("gl_CpuIdGet", 0x20125);
    CIecObject* pSum = Object("CPU1/Tank/Sum");
    ClearCalls();
    EXPECT_EQ(cpu, pSum->GetCpuId());
    EXPECT_EQ(cpu, pSum->GetCpuId());
    EXPECT_EQ(2u, Calls("gl_CpuIdGet"));
    EXPECT_EQ("CPU1", pSum->GetResource()->GetName());

    struct Case
    {
        // Error numbers for the first, second and further calls of gl_CpuIdGet, in that order.
        std::vector<std::uint32_t> numbers;
        // The line the exception reports. It tells a failed repetition (676) from a failure that
        // is not repeated (681).
        int line;
        unsigned long long calls;
    };
    // In the first case the repetition fails with the same number and there is no third call. In
    // the second the repetition fails with another number, and the exception carries that last
    // one, 0x20199. In the third 0x20199 comes first, which is not repeated, so one call is made.
    const Case cases[] = {{{0x20125, 0x20125}, 676, 2}, {{0x20125, 0x20199}, 676, 2}, {{0x20199}, 681, 1}};
    for (const Case& c : cases) {
        // Clearing drops the object of the previous pass together with the CPU id it had kept by
        // then. Without this GetCpuId would answer from the kept id and never meet the faults set
        // below. Object pointers taken before this call must not be used afterwards.
        Manager()->Clear();
        CIecObject* p = Object("CPU1/Tank/Sum");
        ClearCalls();
        // Fault counts calls from 1, so entry 0 applies to the first call.
        for (std::size_t i = 0; i < c.numbers.size(); ++i)
            Fault("gl_CpuIdGet", c.numbers[i], static_cast<unsigned>(i + 1));
        // A try block instead of EXPECT_THROW, because message, number, file and line of the
        // exception are compared too.
        try {
            p->GetCpuId();
            ADD_FAILURE() << c.line;
        } catch (const CModelaException& e) {
            EXPECT_EQ("MODELA exception: gl_CpuIdGet failed.", e.GetMessage());
            EXPECT_EQ(c.numbers.back(), e.GetCode());
            EXPECT_EQ("IecObject", e.GetFile());
            EXPECT_EQ(c.line, e.GetLine());
        }
        EXPECT_EQ(c.calls, Calls("gl_CpuIdGet"));
        // Nothing was kept: the next request asks again.
        EXPECT_EQ(cpu, p->GetCpuId());
    }
}

// An extension can be handed over as a raw pointer or as a unique_ptr. Both ways an accepted
// extension belongs to the object; they differ in who holds a refused one, which the count of
// living extensions makes visible.
TEST_F(ModelTest, ExtensionsHaveOneOwner)
{
    CIecObject* pTank = Object("CPU1/Tank");
    CIecObject* pSum = Object("CPU1/Tank/Sum");
    // No guard is needed here: once AddExtension has accepted the pointer, pTank frees it, and the
    // test must not delete it.
    CCountedExtension* pFirst = new CCountedExtension;
    pTank->AddExtension(1, pFirst);
    EXPECT_EQ(pTank, pFirst->GetSubject());
    EXPECT_EQ(pFirst, pTank->GetExtension(1));
    EXPECT_EQ(nullptr, pTank->GetExtension(2));

    // A second extension under the same key is refused and stays the caller's.
    std::unique_ptr<CCountedExtension> second(new CCountedExtension);
    EXPECT_THROW_MESSAGE(pTank->AddExtension(1, second.get()), YAV::CIllegalStateException,
                         "Illegal state exception: An Extension with the given key has already been added to this "
                         "object.");
    EXPECT_EQ(pFirst, pTank->GetExtension(1));
    // GetSubject throws instead of returning null when there is no owner. The throw shows that the
    // refused call left no trace in the extension, which could still be added elsewhere.
    EXPECT_THROW_MESSAGE(second->GetSubject(), YAV::CIllegalStateException,
                         "Illegal state exception: No reference to an owning subject.");

    // An extension of another object is refused and this object stays unchanged.
    EXPECT_THROW_MESSAGE(pSum->AddExtension(1, pFirst), YAV::CIllegalStateException,
                         "Illegal state exception: This extension already has an owning subject.");
    EXPECT_EQ(nullptr, pSum->GetExtension(1));
    EXPECT_EQ(pTank, pFirst->GetSubject());

    // Handed over as the single owner, a refused extension is freed.
    EXPECT_EQ(2, CCountedExtension::Living());
    // release() empties second, so the temporary is the single owner. Key 1 is still taken, the
    // call throws, and the temporary's extension goes with it: the count falls from 2 to 1,
    // leaving pFirst.
    EXPECT_THROW(pTank->AddExtension(1, std::unique_ptr<CIecObjExtension>(second.release())),
                 YAV::CIllegalStateException);
    EXPECT_EQ(1, CCountedExtension::Living());
    pSum->AddExtension(3, std::unique_ptr<CIecObjExtension>(new CCountedExtension));
    EXPECT_EQ(2, CCountedExtension::Living());

    EXPECT_FALSE(pTank->RemoveExtension(2));
    // True means that an extension stood under the key and has been deleted. The count falls from
    // 2 to 1, the one left being that of pSum under key 3, and pFirst must not be used from here
    // on.
    EXPECT_TRUE(pTank->RemoveExtension(1));
    EXPECT_EQ(1, CCountedExtension::Living());
    EXPECT_EQ(nullptr, pTank->GetExtension(1));

    // Objects take their extensions with them, without an engine call.
    ClearCalls();
    Manager()->Clear();
    EXPECT_EQ(0, CCountedExtension::Living());
    EXPECT_EQ(0u, AllCalls());

    CCountedExtension free;
    free.SetSubject(pTank);
    free.SetSubject(nullptr);
    EXPECT_THROW(free.GetSubject(), YAV::CIllegalStateException);
}

TEST_F(ModelTest, UserDefinedAttributes)
{
    CIecObject* pTank = Object("CPU1/Tank");
    ClearCalls();
    EXPECT_EQ(nullptr, pTank->GetUda("alpha"));
    EXPECT_EQ(nullptr, pTank->GetUda("alpha"));
    EXPECT_EQ(2u, Calls("gl_UdaGet"));  // an unknown attribute is not cached

    // The flag keeps the engine from creating a missing attribute.
    EXPECT_EQ(223u, pTank->UpdateUda("alpha", "1", true));
    EXPECT_EQ(0u, pTank->UpdateUda("alpha", "1", false));
    EXPECT_EQ(0u, pTank->UpdateUda("beta", "2", false));
    CUda* pAlpha = pTank->GetUda("alpha");
    ASSERT_NE(nullptr, pAlpha);
    EXPECT_EQ("1", pAlpha->GetValue());
    EXPECT_EQ(pAlpha, pTank->GetUda("alpha"));
    // Two misses and the first successful read make 3. The request after that returns the same
    // CUda from the cache, so callers may compare and keep the pointer while the attribute exists.
    EXPECT_EQ(3u, Calls("gl_UdaGet"));

    std::vector<std::string> listed;
    // The caller owns the returned vector, but the CUda pointers in it are not the caller's to
    // free.
    const std::unique_ptr<CIecObject::TUdas> udas = pTank->GetUdas();
    for (CUda* p : *udas)
        listed.push_back(p->GetName() + "=" + p->GetValue());
    EXPECT_EQ((std::vector<std::string>{"alpha=1", "beta=2"}), listed);
    // The filter is checked before use: 1 is refused, while 0 is accepted further down.
    EXPECT_THROW_MESSAGE(pTank->GetUdas_i(1), YAV::CInvalidArgException,
                         "Invalid argument exception: Currently only filter == GL_UDA_SELECT_ALL ist supported.");

    EXPECT_TRUE(pTank->RemoveUda("alpha"));
    EXPECT_FALSE(pTank->RemoveUda("alpha"));
    // Of alpha and beta only beta is left, so the list must not go on showing the removed
    // attribute that was cached before.
    EXPECT_EQ(1u, pTank->GetUdas()->size());
    // Unlike GetUdas, this form hands back an error number. 36 is also what iec_GlobalVarsGet
    // answers for a CPU without global variables.
    EXPECT_EQ(36u, Object("CPU1/Empty")->GetUdas_i(0));
}

// The lengths lie on both sides of each limit: 24 and 254 characters are written and read back in
// full, 25 and 255 raise an exception.
TEST_F(ModelTest, AttributeTextsLongerThanTheirFieldsAreRefused)
{
    CIecObject* pTank = Object("CPU1/Tank");
    const std::string name24 = Repeat('n', 24), value254 = Repeat('v', 254);
    EXPECT_EQ(0u, pTank->UpdateUda(name24, value254, false));
    ASSERT_NE(nullptr, pTank->GetUda(name24));
    EXPECT_EQ(value254, pTank->GetUda(name24)->GetValue());

    ClearCalls();
    const char* const kLongName =
        "Invalid argument exception: The name of a user-defined attribute has at most 24 characters.";
    const char* const kLongValue =
        "Invalid argument exception: The value of a user-defined attribute has at most 254 characters.";
    EXPECT_THROW_MESSAGE(pTank->UpdateUda(name24 + "x", "1", true), YAV::CInvalidArgException, kLongName);
    EXPECT_THROW_MESSAGE(pTank->UpdateUda("alpha", value254 + "x", true), YAV::CInvalidArgException, kLongValue);
    EXPECT_THROW_MESSAGE(pTank->GetUda(name24 + "x"), YAV::CInvalidArgException, kLongName);
    EXPECT_THROW_MESSAGE(pTank->RemoveUda(name24 + "x"), YAV::CInvalidArgException, kLongName);
    // The lengths are checked ahead of the engine call, in reading and removing as well as in
    // writing. A text that is too long is neither cut nor passed on.
    EXPECT_EQ(0u, AllCalls());
    // The one attribute counted is the 24-character one from the start; the refused calls added
    // and removed nothing.
    EXPECT_EQ(1u, pTank->GetUdas()->size());
}

TEST_F(ModelTest, PathsAreReadOnRequestAndLogicalPathsKept)
{
    CIecObject* pSum = Object("CPU1/Tank/Sum");
    // The preset text makes it visible that GetProjectPath really overwrites the string.
    std::string file = "untouched";
    // The directory is the return value and the project file's name goes out through the pointer.
    // The static form below takes an id instead of an object and accepts null when the file name
    // is not wanted.
    EXPECT_EQ("C:\\Projects\\Plant", pSum->GetProjectPath(&file));
    EXPECT_EQ("Plant.qpr", file);
    EXPECT_EQ("C:\\Projects\\Plant", CIecObject::GetProjectPath(Id("CPU1"), nullptr));

    ClearCalls();
    CIecObject::CLogicalPath* pShort = pSum->GetLogicalPath(0, false);
    EXPECT_EQ("Plant.Area1", pShort->GetPath());
    EXPECT_EQ('.', pShort->GetSeparator());
    EXPECT_EQ(pShort, pSum->GetLogicalPath(0, false));
    // With true the path goes on down to the object itself: "Plant.Area1" becomes
    // "Plant.Area1.Tank.Sum". The CPU does not appear in it.
    CIecObject::CLogicalPath* pFull = pSum->GetLogicalPath(0, true);
    EXPECT_EQ("Plant.Area1.Tank.Sum", pFull->GetPath());
    EXPECT_NE(pShort, pSum->GetLogicalPath(1, false));
    // One path is kept for each pair of arguments. The pairs (0, false), (0, true) and (1, false)
    // were asked for, the first of them twice, which makes 3 calls. Leaving an argument out of the
    // lookup would return the wrong path for one of them.
    EXPECT_EQ(3u, Calls("gl_LogicalPathGetV6_0"));
}

TEST_F(ModelTest, TimeStampsAndTheirConversions)
{
    CIecObject* pTank = Object("CPU1/Tank");
    // The stamp stays with the object: the second request returns the same pointer without another
    // engine call, and the caller must not free it.
    const IEC_DateAndTime* pStamp = pTank->GetTimeStamp();
    ASSERT_NE(nullptr, pStamp);
    EXPECT_EQ(pStamp, pTank->GetTimeStamp());
    EXPECT_EQ(1u, Calls("gl_TimeStampGet"));
    // Null is a regular answer for an object without a time stamp, so callers have to test for it.
    EXPECT_EQ(nullptr, Object("CPU1/Tank/Sum")->GetTimeStamp());

    std::unique_ptr<SYSTEMTIME> time = CIecObject::IecToSystemTime(pStamp);
    EXPECT_EQ(2024, time->wYear);
    EXPECT_EQ(2, time->wMonth);
    EXPECT_EQ(1, time->wDay);
    EXPECT_EQ(10, time->wHour);
    EXPECT_EQ(30, time->wMinute);
    EXPECT_EQ(250, time->wMilliseconds);
    std::unique_ptr<IEC_DateAndTime> back = CIecObject::SystemTimeToIec(*time);
    // The comparison is by bytes, so the way back must restore the whole structure and not merely
    // an equal time.
    EXPECT_EQ(0, std::memcmp(back.get(), pStamp, sizeof(IEC_DateAndTime)));

    // The braces set the remaining fields to zero, so the date is a complete one, midnight on 1
    // January 1970. The conversion refuses it with an exception rather than returning null.
    SYSTEMTIME early = {};
    early.wYear = 1970;
    early.wMonth = 1;
    early.wDay = 1;
    try {
        CIecObject::SystemTimeToIec(early);
        ADD_FAILURE();
    } catch (const CModelaException& e) {
        EXPECT_EQ("MODELA exception: gl_TimestampSYStoIEC failed.", e.GetMessage());
        EXPECT_EQ(0xFFFFFFFFu, e.GetCode());
        EXPECT_EQ(517, e.GetLine());
    }
}

// A surrogate is not zero, stays the same from one request to the next and differs between these
// two objects.
TEST_F(ModelTest, SurrogateOfAnObjectId)
{
    CIecObject* pTank = Object("CPU1/Tank");
    EXPECT_NE(0u, pTank->ObjectIdToSurrogate());
    EXPECT_EQ(pTank->ObjectIdToSurrogate(), pTank->ObjectIdToSurrogate());
    EXPECT_NE(pTank->ObjectIdToSurrogate(), Object("CPU1/Empty")->ObjectIdToSurrogate());
}

TEST_F(ModelTest, ModelaExceptionMessages)
{
    // Without a text the message is the bare prefix, with no colon after it.
    const CModelaException empty("", 5, "File", 1);
    EXPECT_EQ("MODELA exception", empty.GetMessage());
    EXPECT_EQ("", empty.GetDetails());
    const CModelaException failed("iec_ObjectTypeGet failed.", 0x20101, "IecObject", 223);
    const CModelaException copy(failed);
    EXPECT_EQ("MODELA exception: iec_ObjectTypeGet failed.", copy.GetMessage());
    EXPECT_EQ(0x20101u, copy.GetCode());
    EXPECT_EQ("IecObject", copy.GetFile());
    EXPECT_EQ(223, copy.GetLine());
    const YAV::CException& base = copy;
    // Read through the base class, the description still has the MODELA message. It adds the code
    // in hexadecimal and, after a line break, the file with the line in parentheses.
    EXPECT_EQ("Error: MODELA exception: iec_ObjectTypeGet failed. (0x20101)\nIecObject(223)", base.GetDescription());

    // From a string resource, its place-holders replaced in order.
    const std::vector<std::string> inserts{"7", "Tank"};
    // Before a resource handle is set there is nowhere to load string 4711 from. The message is
    // then empty, without even the prefix that the text constructor puts in front.
    EXPECT_EQ("", CModelaException(4711, &inserts, 0xFFFFFFFF, "File", 2).GetMessage());
    // A null module name yields the handle of the running program, so string 4711 comes from the
    // test program's own resources.
    CModelaException::SetResourceHandle(::GetModuleHandleA(nullptr));
    EXPECT_EQ("Value 7 of Tank.", CModelaException(4711, &inserts, 0xFFFFFFFF, "File", 2).GetMessage());
    // With null for the inserts the place-holders stay in the text as they are.
    EXPECT_EQ("Value %s of %s.", CModelaException(4711, nullptr, 0xFFFFFFFF, "File", 2).GetMessage());
    EXPECT_EQ("", CModelaException(4712, &inserts, 0xFFFFFFFF, "File", 2).GetMessage());
    // The handle is shared by the whole class and outlives this test. Left set, it would make the
    // empty message expected above depend on the order in which tests run.
    CModelaException::SetResourceHandle(nullptr);
}

TEST_F(ModelTest, DeclaredOperationsThatAreNotImplementedRaise)
{
    CIecObject* pTank = Object("CPU1/Tank");
    CIecResource* pCpu = Get<CIecResource>("CPU1");
    CIecTask* pTask = Get<CIecTask>("CPU1/OB1");
    CIecVek* pVek = Get<CIecVek>("CPU1/Tank");
    struct Case
    {
        // The operations differ in class and arguments; wrapping them as calls without arguments
        // lets one loop run them.
        std::function<void()> call;
        const char* file;
        int line;  // 0: any line
    };
    // The lambdas hold references to the local pointers, so they must be run before this test
    // returns.
    const Case cases[] = {
        {[&] { pTank->WriteName("x"); }, "IecObject", 699},
        {[&] { pTank->Check(); }, "IecObject", 899},
        {[&] { pTank->RemoveUdas(); }, "IecObject", 1039},
        {[&] { pCpu->CreateGlobalVar("x"); }, "IecResource", 232},
        {[&] { pCpu->ResetAlterationTimeStamps(); }, "IecResource", 631},
        {[&] { pTask->AddTaskElement(0); }, "IecTask", 216},
        {[&] { pTask->MoveTaskElement(0, 0); }, "IecTask", 230},
        {[&] { pVek->Connect(0, 0); }, "IecVek", 0},
    };
    // The objects were fetched above, before the count starts. What is counted is the refused
    // operations alone, which must raise before they reach the engine.
    ClearCalls();
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.file << " " << c.line;
        } catch (const YAV::CIllegalStateException& e) {
            EXPECT_EQ("Illegal state exception: Not implemented.", e.GetMessage());
            EXPECT_EQ(c.file, e.GetFile());
            if (c.line) {
                EXPECT_EQ(c.line, e.GetLine());
            }
        }
    }
    EXPECT_EQ(0u, AllCalls());
}
