// The stand-in of the host's project access and chart refresh (k4vekacc.dll),
// created by class id from its registration and called through its slots by
// position, as the module calls the host's objects.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include <boost/shared_ptr.hpp>

#include <cstring>
#include <string>
#include <vector>

#include "ComHolder.h"
#include "ComTest.h"
#include "EngineFunctions.h"
#include "VekAccess.h"
#include "VekChartRefresh.h"
#include "SmartFree.h"
#include "k4vekacc_control.h"
#include "q9sim.h"

namespace {

using qortest::CallSlot;
using Json = nlohmann::json;

// CPU2 is there as a second resource to open, Level as an object that is no chart, and Sub as a
// chart without aliases. The doubled backslash is JSON's escape, as the literal is raw: the alias
// Inlet stands for _device\Io.Valve1.
const char PROJECT[] = R"({
  "format": "q9datmod-project", "version": 1,
  "project": {"name": "Plant", "children": [
    {"kind": "resource", "name": "CPU1", "children": [
      {"kind": "globalVar", "name": "Level", "dataType": "REAL"},
      {"kind": "chart", "name": "Tank",
       "aliases": {"FillLevel": "_project.Tank.Level", "Inlet": "_device\\Io.Valve1"},
       "children": [{"kind": "chart", "name": "Sub"}]}]},
    {"kind": "resource", "name": "CPU2"}]}
})";

// Slots of the interfaces, as the module calls them.
enum : int {
    // Positions count from 0 with IUnknown at 0 to 2. A number means something only together with
    // its interface: 18 commits on IVEKAccess but sets an alias on IVEKPlan, and 16 begins a
    // change on one interface and refreshes a chart on another.
    ACCESS_OPEN = 4,
    ACCESS_PROJECT = 9,
    ACCESS_ID_OBJECT = 11,
    ACCESS_OBJECT = 13,
    ACCESS_BEGIN = 16,
    ACCESS_END = 17,
    ACCESS_COMMIT = 18,
    ACCESS_ID_DEVICE = 21,
    PLAN_SET_ALIAS = 18,
    PLAN_GET_ALIAS = 19,
    PLAN_GET_ALIASES = 20,
    REFRESH_CHART = 16,
};

// Typed as unsigned short so that CallSlot receives an argument of that type rather than an int;
// the call record shows it as 65535.
const unsigned short NO_TRANSACTION = 0xFFFF;

using AliasArray = boost::shared_ptr<char*>;

// Fixture that loads PROJECT into the engine and looks up CPU1 and its chart. The tests go from an
// engine id to a GUID (IdOf), from the GUID to an object and from there to a typed interface
// (ObjectAs or BeginChange), then call that interface by slot.
class ProjectAccessTest : public qortest::ComTest
{
protected:
    void SetUp() override
    {
        ComTest::SetUp();
        // The document has to be loaded before the ids are asked for, because q9sim_Id finds
        // objects by their path in the loaded project.
        ASSERT_EQ(0, q9sim_LoadText(PROJECT)) << q9sim_LastError();
        m_cpu = q9sim_Id("CPU1");
        m_chart = q9sim_Id("CPU1/Tank");
    }

    // A new access object, opened on CPU1.
    YAV::CInterfacePtr<IVEKAccess> OpenAccess()
    {
        // Returns an empty holder when the creation fails. The checks are EXPECTs because gtest's
        // fatal ASSERTs need a function that returns void, so a caller that depends on the object
        // asserts it itself.
        YAV::CInterfacePtr<IVEKAccess> access;
        EXPECT_EQ(S_OK, CoCreateInstance(CLSID_VEKAccess, nullptr, CLSCTX_ALL, IID_IVEKAccess,
                                         reinterpret_cast<void**>(access.Receive())));
        if (access) {
            EXPECT_EQ(S_OK, CallSlot(access.Get(), ACCESS_OPEN, m_cpu, NO_TRANSACTION));
        }
        return access;
    }

    // Turns an engine id into the GUID by which the access object knows it. On failure the check
    // is reported and the caller gets whatever the call left in the GUID, which starts as
    // GUID_NULL.
    GUID IdOf(IVEKAccess* access, unsigned long long id)
    {
        GUID guid = GUID_NULL;
        EXPECT_EQ(S_OK, CallSlot(access, ACCESS_ID_OBJECT, id, &guid));
        return guid;
    }

    // Fetches the object as IUnknown through the given slot, then queries it for iid. T and iid
    // must name the same interface, since the cast hides a mismatch from the compiler. The slot
    // can be ACCESS_OBJECT or ACCESS_BEGIN because both take a GUID and return an object.
    template <class T>
    YAV::CInterfacePtr<T> ObjectAs(IVEKAccess* access, const GUID& id, const IID& iid, int slot = ACCESS_OBJECT)
    {
        YAV::CInterfacePtr<IUnknown> object;
        EXPECT_EQ(S_OK, CallSlot(access, slot, id, object.Receive()));
        YAV::CInterfacePtr<T> typed;
        // The result of QueryInterface is not checked: an empty holder is the answer for an
        // interface the object lacks, and several tests expect just that. The typed pointer has
        // its own reference, so it outlives the IUnknown released on return.
        if (object)
            object->QueryInterface(iid, reinterpret_cast<void**>(typed.Receive()));
        return typed;
    }

    // The chart's alias interface, inside a change begun on the access object.
    YAV::CInterfacePtr<IVEKPlan> BeginChange(IVEKAccess* access)
    {
        // The begun change does not end when the returned pointer is released; it stays open until
        // ACCESS_END is called with the chart's id.
        return ObjectAs<IVEKPlan>(access, IdOf(access, m_chart), IID_IVEKPlan, ACCESS_BEGIN);
    }

    // The symbol comes before the alias, so ("_project.Tank.Level", "Level2") makes Level2 stand
    // for that symbol. The HRESULT and the status have to be checked separately, as a call can
    // return S_OK with a status other than 0.
    static HRESULT SetAlias(IVEKPlan* plan, const char* symbol, const char* alias, DWORD& status)
    {
        // A preset that none of the tests expects, so a status the call did not write cannot pass
        // for 0, 1, 2 or 7.
        status = 0xFFFF;
        return CallSlot(plan, PLAN_SET_ALIAS, symbol, alias, &status);
    }

    // getAlias's text, taken over and freed; "(none)" when there is none.
    static std::string GetAlias(IVEKPlan* plan, const char* alias, HRESULT& hr, DWORD& status)
    {
        char* text = nullptr;
        status = 0xFFFF;
        hr = CallSlot(plan, PLAN_GET_ALIAS, alias, &text, &status);
        // The text is copied before the block is freed. CoTaskMemFree accepts null, so the case
        // without a text needs no branch of its own.
        std::string value = text ? text : "(none)";
        CoTaskMemFree(text);
        return value;
    }

    // getAliases's names, held the way the module holds them.
    static std::vector<std::string> GetAliases(IVEKPlan* plan)
    {
        char** names = nullptr;
        DWORD count = 0, status = 0xFFFF;
        EXPECT_EQ(S_OK, CallSlot(plan, PLAN_GET_ALIASES, &names, &count, &status));
        // The deleter is given the count because the array does not carry its length: it has to
        // free the strings as well as the array that points to them. For the two aliases of Tank
        // that makes three blocks.
        EXPECT_EQ(0u, status);
        AliasArray held(names, kv::CSmartFree<kv::CCoTaskMemFree, kv::CCoTaskMemFree>::CArrayElements(count));
        // The strings are copied into the result before held goes out of scope and frees them.
        // With a count of 0 the range is empty and no element is read.
        return std::vector<std::string>(names, names + count);
    }

    // Asks the engine directly instead of the COM object, so a test can tell whether a change
    // really reached the project.
    static Json Aliases(unsigned long long chart) { return Json::parse(q9sim_Aliases(chart)); }

    unsigned long long m_cpu = 0;
    unsigned long long m_chart = 0;
};

TEST_F(ProjectAccessTest, ClassesAreRegisteredAsAnInstallerRegistersThem)
{
    struct Case
    {
        const char* key;
        const char* dll;
    };
    // Three DLLs serve four classes: k4vekacc.dll has both project access and chart refresh.
    const Case cases[] = {
        {"CLSID\\{C66880AF-0594-48EA-82FE-C8F399CDF776}\\InprocServer32", "k4vekacc.dll"},
        {"CLSID\\{B667E6BF-878A-11D3-AE0F-00500439653C}\\InprocServer32", "k4vekacc.dll"},
        {"CLSID\\{3D59C4A3-4795-4F4F-BEF5-AAB9A508356A}\\InprocServer32", "k4qwtkw.dll"},
        {"CLSID\\{204380BE-3445-4001-B3DF-49BF74F9CDC8}\\InprocServer32", "k4symbrw.dll"},
    };
    for (const Case& c : cases) {
        char path[MAX_PATH] = "";
        // The size goes in as the buffer's capacity and comes back as the length read, so it is
        // set afresh for each key. RegQueryValueA reads the key's default value, which is where
        // COM looks for the server's path.
        LONG size = sizeof path;
        ASSERT_EQ(ERROR_SUCCESS, RegQueryValueA(HKEY_CLASSES_ROOT, c.key, path, &size)) << c.key;
        char expected[MAX_PATH] = "";
        // GetModuleHandleA finds only a DLL that is already loaded. For one that is not, it
        // returns null and GetModuleFileNameA gives the path of the test program, so the
        // comparison below fails.
        GetModuleFileNameA(GetModuleHandleA(c.dll), expected, MAX_PATH);
        EXPECT_STREQ(expected, path) << c.key;
        HKEY hKey = nullptr;
        // ThreadingModel is a named value, which RegQueryValueA cannot read; that takes an open
        // key and RegQueryValueExA.
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CLASSES_ROOT, c.key, 0, KEY_READ, &hKey));
        char model[32] = "";
        DWORD modelSize = sizeof model;
        EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(hKey, "ThreadingModel", nullptr, nullptr,
                                                  reinterpret_cast<BYTE*>(model), &modelSize));
        RegCloseKey(hKey);
        EXPECT_STREQ("Apartment", model) << c.key;
    }
}

TEST_F(ProjectAccessTest, OpenTakesOnlyACpuOfTheEngine)
{
    YAV::CInterfacePtr<IVEKAccess> access;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_VEKAccess, nullptr, CLSCTX_INPROC_SERVER, IID_IVEKAccess,
                                     reinterpret_cast<void**>(access.Receive())));
    GUID device = GUID_NULL;
    EXPECT_EQ(E_UNEXPECTED, CallSlot(access.Get(), ACCESS_ID_DEVICE, &device)) << "nothing is open yet";
    EXPECT_EQ(E_INVALIDARG, CallSlot(access.Get(), ACCESS_OPEN, m_chart, NO_TRANSACTION));
    EXPECT_EQ(E_INVALIDARG, CallSlot(access.Get(), ACCESS_OPEN, 0ull, NO_TRANSACTION));
    EXPECT_EQ(S_OK, CallSlot(access.Get(), ACCESS_OPEN, q9sim_Id("CPU2"), NO_TRANSACTION));

    const std::vector<qortest::LoggedCall> opens = qortest::CallLog::Of("OpenProjectFromVEK_byCPU", "k4vekacc");
    ASSERT_EQ(3u, opens.size());
    EXPECT_EQ(65535, opens[2].In("transId"));
    EXPECT_EQ("0x00000000", opens[2].Result());
}

TEST_F(ProjectAccessTest, ObjectsByStableIdsBackedByTheEngine)
{
    YAV::CInterfacePtr<IVEKAccess> access = OpenAccess();
    ASSERT_TRUE(access);
    const GUID chartId = IdOf(access.Get(), m_chart);
    // The temporary access object lives until the end of the full expression, so the raw pointer
    // from Get() stays valid throughout IdOf.
    EXPECT_TRUE(IsEqualGUID(chartId, IdOf(OpenAccess().Get(), m_chart))) << "the same id from another object";
    EXPECT_FALSE(IsEqualGUID(chartId, IdOf(access.Get(), q9sim_Id("CPU1/Tank/Sub"))));
    // The GUID also leads back to the engine id it was made from.
    EXPECT_EQ(m_chart, k4vekacc_ObjectOf(&chartId));

    // A chart answers IVEKPlan, the device IVEKDevice, other objects neither.
    EXPECT_TRUE(ObjectAs<IVEKPlan>(access.Get(), chartId, IID_IVEKPlan));
    EXPECT_FALSE(ObjectAs<IVEKDevice>(access.Get(), chartId, IID_IVEKDevice));
    GUID deviceId = GUID_NULL;
    ASSERT_EQ(S_OK, CallSlot(access.Get(), ACCESS_ID_DEVICE, &deviceId));
    // The device's GUID stands for the CPU that the access object was opened on.
    EXPECT_EQ(m_cpu, k4vekacc_ObjectOf(&deviceId));
    EXPECT_TRUE(ObjectAs<IVEKDevice>(access.Get(), deviceId, IID_IVEKDevice));
    const GUID variableId = IdOf(access.Get(), q9sim_Id("CPU1/Level"));
    EXPECT_FALSE(ObjectAs<IVEKPlan>(access.Get(), variableId, IID_IVEKPlan));

    YAV::CInterfacePtr<IUnknown> project;
    EXPECT_EQ(S_OK, CallSlot(access.Get(), ACCESS_PROJECT, project.Receive()));
    EXPECT_TRUE(project);

    // Ids of no object of the engine.
    GUID none = GUID_NULL;
    // The value needs more than 32 bits, so the id is passed in its full width.
    EXPECT_EQ(E_INVALIDARG, CallSlot(access.Get(), ACCESS_ID_OBJECT, 0x123456789ull, &none));
    YAV::CInterfacePtr<IUnknown> object;
    EXPECT_EQ(E_INVALIDARG, CallSlot(access.Get(), ACCESS_OBJECT, GUID_NULL, object.Receive()));
    EXPECT_FALSE(object);
    // The GUID is taken while the chart still exists, as IdOf refuses an id the engine does not
    // know. After the removal the same GUID is refused, so an id handed out earlier does not keep
    // its object reachable.
    const GUID subId = IdOf(access.Get(), q9sim_Id("CPU1/Tank/Sub"));
    ASSERT_EQ(0, q9sim_Remove(q9sim_Id("CPU1/Tank/Sub")));
    EXPECT_EQ(E_INVALIDARG, CallSlot(access.Get(), ACCESS_OBJECT, subId, object.Receive())) << "a removed chart";
}

TEST_F(ProjectAccessTest, UnusedSlotsAnswerNotImplemented)
{
    YAV::CInterfacePtr<IVEKAccess> access = OpenAccess();
    ASSERT_TRUE(access);
    // These are the slots from 3 to 21 without the eight ACCESS_ constants. A slot that gains a
    // function has to leave this list and get a constant in the enum.
    for (int slot : {3, 5, 6, 7, 8, 10, 12, 14, 15, 19, 20})
        EXPECT_EQ(E_NOTIMPL, CallSlot(access.Get(), slot)) << "IVEKAccess slot " << slot;
    YAV::CInterfacePtr<IVEKPlan> plan = BeginChange(access.Get());
    ASSERT_TRUE(plan);
    // The alias methods begin at slot 18, so 3 to 17 are expected to be unimplemented; for the
    // refresh object below it is 3 to 15.
    for (int slot = 3; slot < PLAN_SET_ALIAS; ++slot)
        EXPECT_EQ(E_NOTIMPL, CallSlot(plan.Get(), slot)) << "IVEKPlan slot " << slot;
    YAV::CInterfacePtr<IVEKChartRefresh> refresh;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_VEKChartRefresh, nullptr, CLSCTX_ALL, IID_IVEKChartRefresh,
                                     reinterpret_cast<void**>(refresh.Receive())));
    for (int slot = 3; slot < REFRESH_CHART; ++slot)
        EXPECT_EQ(E_NOTIMPL, CallSlot(refresh.Get(), slot)) << "IVEKChartRefresh slot " << slot;
}

TEST_F(ProjectAccessTest, AliasesComeFromTheProjectDocument)
{
    YAV::CInterfacePtr<IVEKAccess> access = OpenAccess();
    YAV::CInterfacePtr<IVEKPlan> plan = ObjectAs<IVEKPlan>(access.Get(), IdOf(access.Get(), m_chart), IID_IVEKPlan);
    ASSERT_TRUE(plan);
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments.
    EXPECT_EQ((std::vector<std::string>{"FillLevel", "Inlet"}), GetAliases(plan.Get()));
    HRESULT hr = E_FAIL;
    DWORD status = 0;
    EXPECT_EQ("_device\\Io.Valve1", GetAlias(plan.Get(), "Inlet", hr, status));
    EXPECT_EQ(S_OK, hr);
    EXPECT_EQ(0u, status);
    // A missing alias is no COM error. The call returns S_OK and only the status 2 tells it apart
    // from a hit, so code that checks the HRESULT alone would miss it.
    EXPECT_EQ("(none)", GetAlias(plan.Get(), "Outlet", hr, status));
    EXPECT_EQ(S_OK, hr);
    EXPECT_EQ(2u, status) << "no such alias";

    YAV::CInterfacePtr<IVEKPlan> sub =
        ObjectAs<IVEKPlan>(access.Get(), IdOf(access.Get(), q9sim_Id("CPU1/Tank/Sub")), IID_IVEKPlan);
    ASSERT_TRUE(sub);
    // A chart without aliases gives an empty list, with the S_OK and status 0 that GetAliases
    // itself checks.
    EXPECT_TRUE(GetAliases(sub.Get()).empty());
}

// The module's texts are in the ANSI code page (1252): the aliases it is given
// and gives, which the chart keeps for the project document (UTF-8).
TEST_F(ProjectAccessTest, AliasesTravelInTheModulesCodePage)
{
    ASSERT_EQ(0, q9sim_LoadText(R"({"project": {"name": "Plant", "children": [
      {"kind": "resource", "name": "CPU1", "children": [
        {"kind": "chart", "name": "Tank", "aliases": {"Förderung": "_project.Kläranlage.Pegel"}}]}]}})"))
        << q9sim_LastError();
    m_cpu = q9sim_Id("CPU1");
    m_chart = q9sim_Id("CPU1/Tank");
    YAV::CInterfacePtr<IVEKAccess> access = OpenAccess();
    YAV::CInterfacePtr<IVEKPlan> plan = BeginChange(access.Get());
    ASSERT_TRUE(plan);
    EXPECT_EQ((std::vector<std::string>{"F\xF6rderung"}), GetAliases(plan.Get()));
    HRESULT hr = E_FAIL;
    DWORD status = 0xFFFF;
    EXPECT_EQ("_project.Kl\xE4ranlage.Pegel", GetAlias(plan.Get(), "F\xF6rderung", hr, status));
    EXPECT_EQ(0u, status);
    EXPECT_EQ(S_OK, SetAlias(plan.Get(), "_device\\Pumpe", "Zulauf_S\xFC" "d", status));
    EXPECT_EQ(0u, status);
    EXPECT_EQ(Json::parse(R"({"Förderung": "_project.Kläranlage.Pegel", "Zulauf_Süd": "_device\\Pumpe"})"),
              Aliases(m_chart));

    // The call log holds them as UTF-8.
    EXPECT_EQ(Json::array({"Förderung"}), qortest::CallLog::Of("getAliases", "k4vekacc").at(0)["value"]);
    EXPECT_EQ("_project.Kläranlage.Pegel", qortest::CallLog::Of("getAlias", "k4vekacc").at(0)["value"]);
    EXPECT_EQ("Zulauf_Süd", qortest::CallLog::Of("setAlias", "k4vekacc").at(0).In("alias"));
}

TEST_F(ProjectAccessTest, AliasChangesInsideABegunChange)
{
    YAV::CInterfacePtr<IVEKAccess> access = OpenAccess();
    const GUID chartId = IdOf(access.Get(), m_chart);
    // Fetched through the plain object slot before a change begins, to show below that the right
    // to write does not depend on which pointer is used.
    YAV::CInterfacePtr<IVEKPlan> outside = ObjectAs<IVEKPlan>(access.Get(), chartId, IID_IVEKPlan);
    ASSERT_TRUE(outside);
    DWORD status = 0;
    // Without an open change the write is refused in both ways, by the HRESULT and by status 1,
    // and the project stays as it was.
    EXPECT_EQ(E_ACCESSDENIED, SetAlias(outside.Get(), "_project.Tank.Level", "Level2", status));
    EXPECT_EQ(1u, status);
    EXPECT_FALSE(Aliases(m_chart).contains("Level2"));

    YAV::CInterfacePtr<IVEKPlan> plan = BeginChange(access.Get());
    ASSERT_TRUE(plan);
    EXPECT_EQ(1, k4vekacc_OpenChanges(m_chart));
    EXPECT_EQ(S_OK, SetAlias(plan.Get(), "_project.Tank.Level", "Level2", status));
    EXPECT_EQ(0u, status);
    // The pointer refused above can write now, and setting an existing alias replaces its symbol:
    // Inlet moves from Valve1 to Valve2.
    EXPECT_EQ(S_OK, SetAlias(outside.Get(), "_device\\Io.Valve2", "Inlet", status)) << "the change is the chart's";
    EXPECT_EQ(0u, status);
    // An empty symbol removes the alias; removing it again finds none.
    EXPECT_EQ(S_OK, SetAlias(plan.Get(), "", "FillLevel", status));
    EXPECT_EQ(0u, status);
    EXPECT_EQ(S_OK, SetAlias(plan.Get(), "", "FillLevel", status));
    EXPECT_EQ(2u, status);
    // An empty alias name is an invalid argument, while an empty symbol is a request to remove.
    EXPECT_EQ(E_INVALIDARG, SetAlias(plan.Get(), "_project.Tank.Level", "", status));
    // Starting from FillLevel and Inlet, the calls added Level2, redirected Inlet and removed
    // FillLevel, which leaves these two.
    EXPECT_EQ(Json::parse(R"({"Inlet": "_device\\Io.Valve2", "Level2": "_project.Tank.Level"})"), Aliases(m_chart));

    // The commit goes before the end: once the change has ended there is nothing to commit, and
    // the call returns S_FALSE without counting.
    EXPECT_EQ(S_OK, CallSlot(access.Get(), ACCESS_COMMIT));
    EXPECT_EQ(S_OK, CallSlot(access.Get(), ACCESS_END, chartId));
    EXPECT_EQ(1, k4vekacc_Commits());
    EXPECT_EQ(0, k4vekacc_OpenChanges(0));
    // The pointer is still held and valid, but the right to write went with the change.
    EXPECT_EQ(E_ACCESSDENIED, SetAlias(plan.Get(), "", "Inlet", status)) << "the change has ended";

    // The aliases are dumped with the project and load back.
    const Json dump = Json::parse(q9sim_Dump());
    ASSERT_EQ(0, q9sim_LoadText(dump.dump().c_str())) << q9sim_LastError();
    // The chart is looked up again by its path, since loading has built the project anew and
    // m_chart was taken from the earlier load.
    EXPECT_EQ(Json::parse(R"({"Inlet": "_device\\Io.Valve2", "Level2": "_project.Tank.Level"})"),
              Aliases(q9sim_Id("CPU1/Tank")));
}

TEST_F(ProjectAccessTest, EndingAChangeEndsEveryChangeThatBegan)
{
    YAV::CInterfacePtr<IVEKAccess> access = OpenAccess();
    const GUID chartId = IdOf(access.Get(), m_chart);
    // Both returned pointers are released at the end of their statements, yet the count reaches 2:
    // a change is tied to the chart, not to the pointer that BeginChange returns.
    ASSERT_TRUE(BeginChange(access.Get()));
    ASSERT_TRUE(BeginChange(access.Get()));
    EXPECT_EQ(2, k4vekacc_OpenChanges(m_chart));
    EXPECT_EQ(S_OK, CallSlot(access.Get(), ACCESS_END, chartId));
    EXPECT_EQ(0, k4vekacc_OpenChanges(m_chart));
    // S_FALSE is a success code, so a caller using SUCCEEDED would not notice that there was no
    // change to end.
    EXPECT_EQ(S_FALSE, CallSlot(access.Get(), ACCESS_END, chartId)) << "nothing left to end";
    EXPECT_EQ(S_FALSE, CallSlot(access.Get(), ACCESS_COMMIT)) << "nothing to commit";
    EXPECT_EQ(0, k4vekacc_Commits());
}

TEST_F(ProjectAccessTest, AliasesHandOutTaskMemoryThatTheCallerFrees)
{
    YAV::CInterfacePtr<IVEKAccess> access = OpenAccess();
    YAV::CInterfacePtr<IVEKPlan> plan = ObjectAs<IVEKPlan>(access.Get(), IdOf(access.Get(), m_chart), IID_IVEKPlan);
    ASSERT_TRUE(plan);
    // Set up after the access object and the chart interface exist, so the counts below are those
    // of the alias calls.
    qortest::TaskMemorySpy spy;
    char** names = nullptr;
    DWORD count = 0, status = 0xFFFF;
    ASSERT_EQ(S_OK, CallSlot(plan.Get(), PLAN_GET_ALIASES, &names, &count, &status));
    ASSERT_EQ(2u, count);
    EXPECT_EQ(3u, spy.Live()) << "the array and its two strings";
    {
        // The copy shares ownership with held, so the deleter runs once, when both have gone at
        // the closing brace. It frees the two strings and the array, which takes the live count
        // from 3 to 0.
        AliasArray held(names, kv::CSmartFree<kv::CCoTaskMemFree, kv::CCoTaskMemFree>::CArrayElements(count));
        AliasArray copy = held;
        EXPECT_STREQ("FillLevel", copy.get()[0]);
    }
    EXPECT_EQ(0u, spy.Live());

    char* text = nullptr;
    // A single alias is one block, the text itself, and one CoTaskMemFree returns it.
    ASSERT_EQ(S_OK, CallSlot(plan.Get(), PLAN_GET_ALIAS, "FillLevel", &text, &status));
    EXPECT_EQ(1u, spy.Live());
    CoTaskMemFree(text);
    EXPECT_EQ(0u, spy.Live());
}

TEST_F(ProjectAccessTest, NoObjectOutlivesItsLastReference)
{
    {
        // The inner scope makes the holders release their objects before the final count is taken.
        YAV::CInterfacePtr<IVEKAccess> access = OpenAccess();
        YAV::CInterfacePtr<IVEKPlan> plan = BeginChange(access.Get());
        YAV::CInterfacePtr<IUnknown> project;
        CallSlot(access.Get(), ACCESS_PROJECT, project.Receive());
        // The three are the access object, the chart and the project. The IUnknown that ObjectAs
        // used on the way to the chart adds none.
        EXPECT_EQ(3, k4vekacc_LiveObjects());
    }
    EXPECT_EQ(0, k4vekacc_LiveObjects());
}

TEST_F(ProjectAccessTest, InterfacesCanBeWithheld)
{
    // Withholding affects only QueryInterface: the object is still handed out with S_OK, which
    // ObjectAs checks, and just the typed pointer stays empty.
    k4vekacc_SetInterface("IVEKPlan", 0);
    k4vekacc_SetInterface("IVEKDevice", 0);
    YAV::CInterfacePtr<IVEKAccess> access = OpenAccess();
    EXPECT_FALSE(ObjectAs<IVEKPlan>(access.Get(), IdOf(access.Get(), m_chart), IID_IVEKPlan));
    GUID deviceId = GUID_NULL;
    ASSERT_EQ(S_OK, CallSlot(access.Get(), ACCESS_ID_DEVICE, &deviceId));
    EXPECT_FALSE(ObjectAs<IVEKDevice>(access.Get(), deviceId, IID_IVEKDevice));
    // An unknown interface name is reported with -1, so a misspelt name in a test does not pass
    // unnoticed.
    EXPECT_EQ(-1, k4vekacc_SetInterface("IVEKOther", 0));
}

TEST_F(ProjectAccessTest, ClassCreationCanBeRefused)
{
    struct Case
    {
        const char* name;
        CLSID clsid;
        IID iid;
    };
    const Case cases[] = {{"VEKAccess", CLSID_VEKAccess, IID_IVEKAccess},
                          {"VEKChartRefresh", CLSID_VEKChartRefresh, IID_IVEKChartRefresh}};
    for (const Case& c : cases) {
        ASSERT_EQ(0, k4vekacc_RefuseClass(c.name, 1));
        YAV::CInterfacePtr<IUnknown> object;
        // The refusal has to hold for both contexts, since CLSCTX_ALL includes the in-process
        // server. The casts give the list one element type, which the braces need.
        for (DWORD context : {static_cast<DWORD>(CLSCTX_INPROC_SERVER), static_cast<DWORD>(CLSCTX_ALL)})
            EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(c.clsid, nullptr, context, c.iid,
                                                            reinterpret_cast<void**>(object.Receive())))
                << c.name << " " << context;
        EXPECT_FALSE(object);
        // The second argument switches the refusal on with 1 and off with 0; the creation that
        // follows shows that the class works again.
        ASSERT_EQ(0, k4vekacc_RefuseClass(c.name, 0));
        EXPECT_EQ(S_OK, CoCreateInstance(c.clsid, nullptr, CLSCTX_ALL, c.iid,
                                         reinterpret_cast<void**>(object.Receive())))
            << c.name;
    }
    EXPECT_EQ(-1, k4vekacc_RefuseClass("VEKOther", 1));
}

TEST_F(ProjectAccessTest, FaultsAnswerForAMethodWithoutItsWork)
{
    YAV::CInterfacePtr<IVEKAccess> access = OpenAccess();
    YAV::CInterfacePtr<IVEKPlan> plan = BeginChange(access.Get());
    ASSERT_TRUE(plan);
    // A status fault on the second call, an HRESULT fault on every call.
    ASSERT_EQ(0, k4vekacc_FailMethod("setAlias", S_OK, 7, 2));
    DWORD status = 0;
    EXPECT_EQ(S_OK, SetAlias(plan.Get(), "_project.A", "A1", status));
    EXPECT_EQ(0u, status);
    EXPECT_EQ(S_OK, SetAlias(plan.Get(), "_project.A", "A2", status));
    EXPECT_EQ(7u, status);
    EXPECT_EQ(S_OK, SetAlias(plan.Get(), "_project.A", "A3", status));
    EXPECT_EQ(0u, status) << "the fault fired once";
    EXPECT_TRUE(Aliases(m_chart).contains("A1"));
    EXPECT_FALSE(Aliases(m_chart).contains("A2"));

    ASSERT_EQ(0, k4vekacc_FailMethod("GetObjectAsync", E_OUTOFMEMORY, 0, 0));
    YAV::CInterfacePtr<IUnknown> object;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(E_OUTOFMEMORY, CallSlot(access.Get(), ACCESS_OBJECT, IdOf(access.Get(), m_chart),
                                          object.Receive()));
    EXPECT_FALSE(object);
    const std::vector<qortest::LoggedCall> calls = qortest::CallLog::Of("GetObjectAsync", "k4vekacc");
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(true, calls[1]["fault"]);
    EXPECT_EQ("0x8007000E", calls[1].Result());
    EXPECT_EQ(-1, k4vekacc_FailMethod("NoSuchMethod", E_FAIL, 0, 0));
}

TEST_F(ProjectAccessTest, RefreshRedrawsTheChartOfADescriptor)
{
    YAV::CInterfacePtr<IVEKChartRefresh> refresh;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_VEKChartRefresh, nullptr, CLSCTX_ALL, IID_IVEKChartRefresh,
                                     reinterpret_cast<void**>(refresh.Receive())));
    struct Case
    {
        const char* path;
        DWORD status;
    };
    for (const Case& c : {Case{"CPU1/Tank", 0}, Case{"CPU1/Level", 1}}) {
        tagTOD od = {};
        ASSERT_EQ(0u, gl_ObjectId_2_OD(q9sim_Id(c.path), &od, NO_TRANSACTION) & 0xFFFFFF);
        DWORD status = 0xFFFF;
        EXPECT_EQ(S_OK, CallSlot(refresh.Get(), REFRESH_CHART, od, "Plant - Tank", &status, 0L)) << c.path;
        EXPECT_EQ(c.status, status) << c.path;
    }
    const std::vector<qortest::LoggedCall> calls = qortest::CallLog::Of("RefreshChart", "k4vekacc");
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(q9sim_IdText(m_chart), calls[0].In("chart").get<std::string>());
    EXPECT_EQ("Plant - Tank", calls[0].In("title"));
}

} // namespace
