// The module's side of the symbol browser control: the wrapper bound to the
// control of a dialog template, and the callback object through which the
// control reports to the dialog, over the control stand-in.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ComTest.h"
#include "DialogWatcher.h"
#include "QOR_SymbolHelpCallBack.h"
#include "QOR_SymbolHelpWrapper.h"
#include "SymbolHelpSide.h"
#include "VekAccess.h"
#include "k4symbrw_control.h"
#include "k4vekacc_control.h"
#include "q9sim.h"

#include "classlib/dialog.h"
#include "classlib/module.h"

namespace {

using Json = nlohmann::json;
using qortest::CallSlot;

const int IDD_SYMBOLS = 200;
const int IDD_CLASSIC = 201;
const int IDC_EDIT = 1001;
const char CHART_ID[] = "{00000001-0002-0003-0405-060708090A0B}";

// Slots of the callback interface.
enum : int { ON_SYMBOL_CHANGED = 3, GET_SYMBOL_TEXT = 4, SET_SYMBOL_TEXT = 5 };

// A dialog that drives the control as the symbol-help dialog does: Init with a
// callback object for itself (whose reference it then lets go), then ShowSymbols.
class BrowserDialog : public CDialog, public qortest::RecordingDialogSide
{
public:
    explicit BrowserDialog(UINT nIDTemplate = IDD_SYMBOLS) : CDialog(nIDTemplate) {}

    QOR_SymbolHelpWrapper browser;
    // A borrowed pointer: the dialog neither adds a reference nor releases one, so the test must
    // keep the object alive during the run. Left null, Init is called without a project.
    IUnknown* project = nullptr;
    bool initialised = false;

protected:
    // Ties the wrapper to the control's window. Before this has run, the wrapper has no control to
    // pass calls to.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_QOR_SYMBOL_BROWSER, browser); }
    BOOL OnInitDialog() override
    {
        // Must come first, because the base class runs DoDataExchange from here and Init needs the
        // bound wrapper.
        CDialog::OnInitDialog();
        // The smart pointer drops its reference when this function returns. From then on the
        // callback object lives only as long as the control holds it.
        YAV::CInterfacePtr<IYAVQORSymbolHelpCallback> callback = qortest::NewCallback(this);
        browser.Init("Tank", "Plant", CHART_ID, nullptr, project, callback.Get());
        browser.ShowSymbols("ANY", 4, 0x01000000, 0x07FFFFFF, 2, 0, 0);
        // Reached only when the dialog's window and its control were created, so the tests of
        // failing creation expect it to stay false.
        initialised = true;
        return TRUE;
    }
};

class SymbolHelpWrapperTest : public qortest::ComTest
{
protected:
    void SetUp() override
    {
        ComTest::SetUp();
        // MFC creates ActiveX controls from a dialog template only after this call. It holds for
        // the rest of the process, which is why the test without control containers does not use
        // this fixture.
        AfxEnableControlContainer();
        ASSERT_EQ(0, k4symbrw_LoadSymbolsText(qortest::SYMBOL_TABLE)) << k4symbrw_LastError();
    }

    // Runs the dialog; during it, once it is set up, the scenario; then OK.
    INT_PTR Run(BrowserDialog& dialog, const std::function<void(const qortest::DialogView&)>& scenario)
    {
        // DoModal does not return until the dialog closes, so the watcher has to exist beforehand.
        // It runs the scenario while the dialog is open and then hands back IDOK as the button to
        // press.
        qortest::DialogWatcher watcher([&](const qortest::DialogView& view) {
            scenario(view);
            return std::vector<int>{IDOK};
        });
        const INT_PTR result = dialog.DoModal();
        EXPECT_TRUE(watcher.Problems().empty()) << watcher.Problems().front();
        return result;
    }
};

TEST_F(SymbolHelpWrapperTest, InitAndShowSymbolsReachTheControlWithTheirArguments)
{
    // The project object comes from the host's access object.
    ASSERT_EQ(0, q9sim_LoadText(R"({"project": {"name": "Plant", "children": [{"kind": "resource", "name": "CPU1"}]}})"));
    YAV::CInterfacePtr<IVEKAccess> access;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_VEKAccess, nullptr, CLSCTX_INPROC_SERVER, IID_IVEKAccess,
                                     reinterpret_cast<void**>(access.Receive())));
    ASSERT_EQ(S_OK, access->OpenProjectFromVEK_byCPU(q9sim_Id("CPU1"), 0xFFFF));
    YAV::CInterfacePtr<IUnknown> project;
    ASSERT_EQ(S_OK, access->GetProjectObject(project.Receive()));

    BrowserDialog dialog;
    dialog.project = project.Get();
    IUnknown* projectSeen = nullptr;
    EXPECT_EQ(IDOK, Run(dialog, [&](const qortest::DialogView&) { projectSeen = k4symbrw_InitProject(); }));
    EXPECT_TRUE(dialog.initialised);
    EXPECT_EQ(project.Get(), projectSeen) << "the control has the access object's project";

    const std::vector<qortest::LoggedCall> inits = qortest::CallLog::Of("Init", "k4symbrw");
    ASSERT_EQ(1u, inits.size());
    EXPECT_EQ(Json::parse(R"({"chartName": "Tank", "projectName": "Plant",
                              "chartId": "{00000001-0002-0003-0405-060708090A0B}",
                              "reserved": false, "project": true, "callback": true})"),
              inits[0].Ins());
    const std::vector<qortest::LoggedCall> shows = qortest::CallLog::Of("ShowSymbols", "k4symbrw");
    ASSERT_EQ(1u, shows.size());
    EXPECT_EQ(Json::parse(R"({"browseType": "ANY", "browse": 4, "accessFilter": 16777216, "typeMask": 134217727,
                              "browseMode": 2, "reserved1": 0, "reserved2": 0})"),
              shows[0].Ins());
}

TEST_F(SymbolHelpWrapperTest, ASelectedSymbolReachesTheDialogThroughTheCallback)
{
    BrowserDialog dialog;
    Run(dialog, [](const qortest::DialogView&) {
        EXPECT_EQ(0, k4symbrw_ClickSymbol("Plant.Tank.Level"));
        EXPECT_EQ(0, k4symbrw_ClickSymbol("Io.Valve2"));
    });
    ASSERT_EQ(2u, dialog.reports.size());
    qortest::ExpectTankLevel(dialog.reports[0]);
    qortest::ExpectValve2(dialog.reports[1]);
    for (const qortest::LoggedCall& report : qortest::CallLog::Of("OnSymbolChanged", "k4symbrw"))
        EXPECT_EQ("0x00000000", report.Result());
}

TEST_F(SymbolHelpWrapperTest, TheDialogsSymbolTextPreselectsASymbol)
{
    BrowserDialog dialog;
    // Set before the run, because the control asks for the text while the dialog is being set up.
    // The leading _project stands for the project's name, so the selection reads Plant.Tank.Alarm.
    dialog.symbolText = L"_project.Tank.Alarm";
    std::string selected;
    Run(dialog, [&](const qortest::DialogView&) { selected = k4symbrw_Selected(); });
    EXPECT_EQ("Plant.Tank.Alarm", selected);
    // The preselection itself is reported to the dialog once, although nothing was clicked.
    ASSERT_EQ(1u, dialog.reports.size());
    EXPECT_EQ(2u, dialog.reports[0].symbolId);
}

TEST_F(SymbolHelpWrapperTest, MouseActivationReportsTheBrowserAsLastUsed)
{
    BrowserDialog dialog;
    Run(dialog, [](const qortest::DialogView&) { EXPECT_EQ(0, k4symbrw_ClickSymbol("Plant.Tank.Alarm")); });
    // Comparing the whole list also rules out a second report for the same click.
    EXPECT_EQ(std::vector<int>{IDC_QOR_SYMBOL_BROWSER}, dialog.focus);
}

TEST_F(SymbolHelpWrapperTest, TabbingIntoTheBrowserReportsItAsLastUsed)
{
    BrowserDialog dialog;
    // Starts as true so that the expectation below can pass only if the check step ran and found
    // the list empty.
    bool focusBefore = true;
    // The user puts the focus into the edit, presses Tab (the browser follows it) and OK.
    qortest::DialogWatcher watcher(qortest::Do(
        {qortest::Focus(IDC_EDIT),
         qortest::Check("nothing reported yet", [&](const qortest::DialogView&) { focusBefore = !dialog.focus.empty(); }),
         qortest::Key(VK_TAB), qortest::Click(IDOK)}));
    // Called directly instead of through Run, whose watcher would press OK without the focus and
    // key steps.
    dialog.DoModal();
    EXPECT_TRUE(watcher.Problems().empty()) << watcher.Problems().front();
    EXPECT_FALSE(focusBefore);
    EXPECT_EQ(std::vector<int>{IDC_QOR_SYMBOL_BROWSER}, dialog.focus);
}

TEST_F(SymbolHelpWrapperTest, TheControlTakesItsTemplatePlaceInTheTabOrder)
{
    BrowserDialog dialog;
    std::vector<int> order;
    HWND hInner = nullptr;
    Run(dialog, [&](const qortest::DialogView& view) {
        for (const qortest::ControlView& control : view.controls)
            order.push_back(control.id);
        hInner = qortest::InnerWindow(GetDlgItem(view.hwnd, IDC_QOR_SYMBOL_BROWSER));
        // Compared inside the scenario, while the window exists; after the run the wrapper's
        // handle is null.
        EXPECT_EQ(dialog.browser.m_hWnd, GetDlgItem(view.hwnd, IDC_QOR_SYMBOL_BROWSER));
    });
    // The controls are listed in tab order, so the browser must come second, between the edit and
    // OK, and not at the end as a window created after the others would.
    EXPECT_EQ((std::vector<int>{IDC_EDIT, IDC_QOR_SYMBOL_BROWSER, IDOK}), order);
    EXPECT_NE(nullptr, hInner);
    EXPECT_EQ(nullptr, dialog.browser.m_hWnd) << "the wrapper lets go of the control with the dialog";
    EXPECT_EQ(nullptr, dialog.browser.GetControlSite());
}

// The same dialog class over the second template. The view is copied out so that the checks can
// run after the dialog has closed.
TEST_F(SymbolHelpWrapperTest, AClassicTemplateHoldsTheControlAtItsPlace)
{
    BrowserDialog dialog(IDD_CLASSIC);
    qortest::DialogView seen;
    Run(dialog, [&](const qortest::DialogView& view) { seen = view; });
    ASSERT_EQ(3u, seen.controls.size());
    EXPECT_EQ(IDC_QOR_SYMBOL_BROWSER, seen.controls[0].id);
    EXPECT_EQ("K4SymbolBrowser", seen.controls[0].className);
    // The template's rectangle, 100 wide and 80 high in its own units, is converted with the
    // dialog's view before it is compared with the control's pixels.
    const RECT expected = seen.Pixels(RECT{5, 5, 105, 85});
    EXPECT_EQ(expected.left, seen.controls[0].rect.left);
    EXPECT_EQ(expected.top, seen.controls[0].rect.top);
    EXPECT_EQ(expected.right, seen.controls[0].rect.right);
    EXPECT_EQ(expected.bottom, seen.controls[0].rect.bottom);
    EXPECT_EQ("Label", seen.Control(1002).text);
    EXPECT_EQ("OK", seen.Control(IDOK).text);
    EXPECT_TRUE(dialog.initialised);
}

// A control that cannot be created makes the whole dialog fail: DoModal returns -1 and
// OnInitDialog does not get as far as setting its flag.
TEST_F(SymbolHelpWrapperTest, ADialogWhoseControlCannotBeMadeIsNotCreated)
{
    ASSERT_EQ(0, k4symbrw_RefuseClass("QORSymbolBrowser", 1));
    BrowserDialog dialog;
    // Presses OK should the dialog open after all, so that a failing test ends instead of waiting
    // in DoModal.
    qortest::DialogWatcher watcher(qortest::Press({IDOK}));
    EXPECT_EQ(-1, dialog.DoModal());
    EXPECT_FALSE(dialog.initialised);
    EXPECT_EQ(nullptr, dialog.m_hWnd);
}

// Uses TEST rather than the fixture, because the fixture's SetUp would enable the containers.
TEST(SymbolHelpHosting, WithoutControlContainersATemplateWithAControlIsNotCreated)
{
    // AfxEnableControlContainer has not run in this process.
    BrowserDialog dialog;
    qortest::DialogWatcher watcher(qortest::Press({IDOK}));
    EXPECT_EQ(-1, dialog.DoModal());
    // The watcher saw no dialog at all, so the failure came before a window was shown.
    EXPECT_TRUE(watcher.Seen().empty());
}

// The lock count goes up by one for the living callback object and must come back down when the
// control releases it; otherwise the module would count as in use after the dialog is gone.
TEST_F(SymbolHelpWrapperTest, TheModulesLockCountReturnsToItsStartWhenTheControlLetsGo)
{
    const LONG start = ATL::_pAtlModule->GetLockCount();
    LONG during = 0;
    BrowserDialog dialog;
    Run(dialog, [&](const qortest::DialogView&) { during = ATL::_pAtlModule->GetLockCount(); });
    // OnInitDialog has already returned and dropped its own reference, so the one extra lock shows
    // that the control took a reference for itself.
    EXPECT_EQ(start + 1, during) << "the callback object the control holds";
    EXPECT_EQ(start, ATL::_pAtlModule->GetLockCount());
    EXPECT_EQ(0, k4symbrw_LiveObjects());
}

TEST_F(SymbolHelpWrapperTest, TheWrapperIsMadeByItsRuntimeClassForItsClassId)
{
    const CRuntimeClass* pClass = RUNTIME_CLASS(QOR_SymbolHelpWrapper);
    EXPECT_STREQ("QOR_SymbolHelpWrapper", pClass->m_lpszClassName);
    CObject* pObject = pClass->CreateObject();
    EXPECT_NE(nullptr, dynamic_cast<QOR_SymbolHelpWrapper*>(pObject));
    // The class supports creation by name but has no schema for serialization.
    EXPECT_FALSE(pObject->IsSerializable());
    // CreateObject allocates on the heap and leaves the object to the caller.
    delete pObject;
    // A class id as text takes 38 characters and a terminator, 39 in all.
    wchar_t text[40] = L"";
    StringFromGUID2(QOR_SymbolHelpWrapper::GetClsid(), text, 40);
    EXPECT_STREQ(L"{204380BE-3445-4001-B3DF-49BF74F9CDC8}", text);
}

// ---- The callback object, called through its slots ----

// Records the module state each call ran in.
class StateRecordingSide : public qortest::RecordingDialogSide
{
public:
    void OnSymbolChanged(const SymbolHelpRecord* pRecord) override
    {
        // The state is read on entry, before the base class records the call, so it is the one the
        // slot had set for the dialog.
        states.push_back(AfxGetModuleState());
        RecordingDialogSide::OnSymbolChanged(pRecord);
    }
    void GetSymbolText(BSTR* pText) override
    {
        states.push_back(AfxGetModuleState());
        RecordingDialogSide::GetSymbolText(pText);
    }
    void SetSymbolText(const wchar_t* pszText) override
    {
        states.push_back(AfxGetModuleState());
        RecordingDialogSide::SetSymbolText(pszText);
    }

    // One entry per call, in call order.
    std::vector<AFX_MODULE_STATE*> states;
};

// Calls all three slots the way a foreign host would, with another module state current, and
// checks the data that passes through and the state on both sides of each call.
TEST(SymbolHelpCallBack, SlotsReachTheDialogInTheModulesState)
{
    StateRecordingSide side;
    side.symbolText = L"_project.Tank.Level";
    YAV::CInterfacePtr<IYAVQORSymbolHelpCallback> callback = qortest::NewCallback(&side);
    ASSERT_TRUE(callback);
    AFX_MODULE_STATE host;
    // Makes host the current state until the end of the test. The slots have to switch to the
    // module's own state and back, or MFC code in the dialog would work with the caller's
    // resources and handle maps.
    AFX_MANAGE_STATE(&host);

    BSTR text = nullptr;
    ASSERT_EQ(S_OK, CallSlot(callback.Get(), GET_SYMBOL_TEXT, &text));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ(L"_project.Tank.Level", text);
    // The length prefix must match the text: 8 characters for _project, 4 for Tank, 5 for Level
    // and two dots make 19.
    EXPECT_EQ(19u, SysStringLen(text));
    EXPECT_NE(static_cast<const void*>(side.symbolText.c_str()), static_cast<const void*>(text))
        << "a BSTR of its own";
    // The caller owns the returned string. Freeing it must leave the dialog's text intact, which
    // the next check confirms.
    SysFreeString(text);
    EXPECT_EQ(L"_project.Tank.Level", side.symbolText) << "the caller freed only its copy";

    EXPECT_EQ(S_OK, CallSlot(callback.Get(), SET_SYMBOL_TEXT, L"_device\\Valve1"));
    EXPECT_EQ(L"_device\\Valve1", side.symbolText);

    SymbolHelpRecord record = {};
    // The other fields stay null or zero. The missing name must arrive as an empty string and the
    // missing id as 0.
    record.path = L"Plant";
    EXPECT_EQ(S_OK, CallSlot(callback.Get(), ON_SYMBOL_CHANGED, &record));
    ASSERT_EQ(1u, side.reports.size());
    EXPECT_EQ("", side.reports[0].name);
    EXPECT_EQ("Plant", side.reports[0].path);
    EXPECT_EQ(0u, side.reports[0].symbolId);

    // One state for each of the three slots called; the count comes first so that an empty list
    // cannot pass the loop.
    ASSERT_EQ(3u, side.states.size());
    for (AFX_MODULE_STATE* pState : side.states)
        EXPECT_EQ(AfxGetStaticModuleState(), pState);
    // Read after the last call, while the guard set up above is still in force.
    EXPECT_EQ(&host, AfxGetModuleState()) << "the caller's state again after each call";
}

// A callback object without a dialog can still be created and counted, but each of its slots
// answers E_FAIL and leaves its arguments alone.
TEST(SymbolHelpCallBack, WithoutADialogEverySlotAnswersEFail)
{
    // Taken before the inner block, whose end releases the only reference.
    const LONG start = ATL::_pAtlModule->GetLockCount();
    {
        YAV::CInterfacePtr<IYAVQORSymbolHelpCallback> callback = qortest::NewCallback(nullptr);
        ASSERT_TRUE(callback);
        EXPECT_EQ(start + 1, ATL::_pAtlModule->GetLockCount());
        SymbolHelpRecord record = {};
        // A made-up address that is only compared, never read or freed. If it is unchanged after
        // the call, the slot did not write to its output argument.
        BSTR text = reinterpret_cast<BSTR>(static_cast<UINT_PTR>(0x1234));
        EXPECT_EQ(E_FAIL, CallSlot(callback.Get(), ON_SYMBOL_CHANGED, &record));
        EXPECT_EQ(E_FAIL, CallSlot(callback.Get(), GET_SYMBOL_TEXT, &text));
        EXPECT_EQ(reinterpret_cast<BSTR>(static_cast<UINT_PTR>(0x1234)), text) << "nothing is done";
        EXPECT_EQ(E_FAIL, CallSlot(callback.Get(), SET_SYMBOL_TEXT, L"x"));
    }
    EXPECT_EQ(start, ATL::_pAtlModule->GetLockCount()) << "deleted on its last Release";
}

// A C++ exception must not cross a COM call, so the slot turns the one thrown by the dialog into
// E_UNEXPECTED.
TEST(SymbolHelpCallBack, AFailingDialogDoesNotThrowThroughTheSlot)
{
    class ThrowingSide : public qortest::RecordingDialogSide
    {
    public:
        void SetSymbolText(const wchar_t*) override { throw std::runtime_error("dialog failed"); }
    };
    ThrowingSide side;
    YAV::CInterfacePtr<IYAVQORSymbolHelpCallback> callback = qortest::NewCallback(&side);
    EXPECT_EQ(E_UNEXPECTED, CallSlot(callback.Get(), SET_SYMBOL_TEXT, L"x"));
    // This side throws only from SetSymbolText, so the different code here comes from the null
    // output pointer and not from an exception of the class above.
    EXPECT_EQ(E_POINTER, CallSlot(callback.Get(), GET_SYMBOL_TEXT, static_cast<BSTR*>(nullptr)));
}

} // namespace
