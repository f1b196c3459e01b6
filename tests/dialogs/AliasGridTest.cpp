#include "AliasGridTest.h"

#include "k4qwtkw_control.h"
#include "k4tracer_control.h"
#include "k4vekacc_control.h"
#include "q9sim.h"

#include "classlib/module.h"

namespace aliastest {

BEGIN_MESSAGE_MAP(AliasDialog, CDialog)
    ON_COMMAND(IDC_BACK, OnBack)
    ON_COMMAND(IDC_FORWARD, OnForward)
    ON_COMMAND(IDC_NEW, OnNew)
    ON_COMMAND(IDC_RENAME, OnRename)
    ON_COMMAND(IDC_DELETE, OnDelete)
    ON_COMMAND(IDC_FIND, OnFind)
END_MESSAGE_MAP()

void AliasDialog::SelectFromText()
{
    RecordingDialogSide::SelectFromText();
    grid.ShowAliasesOf(CString(symbolText.c_str()));
}

BOOL AliasDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!grid.SubclassDlgItem(IDC_QOR_ALIAS_GRID, this))
        return TRUE;
    initResult = grid.Init(access, chartId, maxNameLength);
    RECT client;
    ::GetClientRect(grid.m_hWnd, &client);
    grid.SetColWidth(1, 1, client.right);
    // The grid takes the focus when the user gives it.
    ::SetFocus(::GetDlgItem(m_hWnd, IDC_PATTERN));
    return FALSE;
}

void AliasDialog::OnCancel()
{
    // Esc in the cell editor is the grid's.
    HWND hFocus = ::GetFocus();
    // The cell editor is a child window of the grid, so focus on the grid's first child means an
    // edit is running. Otherwise "Cancel" is noted and the dialog stays open, as the base OnCancel
    // is not called.
    if (grid.m_hWnd && hFocus && hFocus == ::GetWindow(grid.m_hWnd, GW_CHILD)) {
        grid.CancelEditing();
        return;
    }
    commands.push_back("Cancel");
}

// The result of f is appended to results, so a test that clicks two buttons reads two entries in
// click order.
template <class F>
void AliasDialog::RunOnGrid(F f)
{
    ::SetFocus(grid.m_hWnd);
    results.push_back(f());
}

CString AliasDialog::Pattern() const
{
    char text[256] = "";
    ::GetDlgItemTextA(m_hWnd, IDC_PATTERN, text, sizeof text);
    return text;
}

void AliasDialog::OnBack()
{
    RunOnGrid([this] { return grid.HistoryBack(); });
}

void AliasDialog::OnForward()
{
    RunOnGrid([this] { return grid.HistoryForward(); });
}

void AliasDialog::OnNew()
{
    RunOnGrid([this] { return grid.NewAlias(); });
}

void AliasDialog::OnRename()
{
    RunOnGrid([this] { return grid.RenameAlias(); });
}

void AliasDialog::OnDelete()
{
    RunOnGrid([this] { return grid.DeleteAliases(); });
}

void AliasDialog::OnFind()
{
    if (::IsDlgButtonChecked(m_hWnd, IDC_BACKWARD) == BST_CHECKED)
        RunOnGrid([this] { return grid.FindPrevious(Pattern()); });
    else
        RunOnGrid([this] { return grid.FindNext(Pattern()); });
}

void AliasGridTest::SetUp()
{
    ComTest::SetUp();
    k4tracer_Reset();
    YAV::SetTrace(&trace);
    // The template holds the symbol browser control too.
    AfxEnableControlContainer();
    GXInit(0x600, nullptr, nullptr);
    language = LoadLibraryA("k4plugrs.dll");
    ASSERT_NE(nullptr, language);
    LoadChart();
}

void AliasGridTest::TearDown()
{
    if (dialog) {
        if (GridHwnd()) {
            K4GRIDKIT_GRID_STATE state = {};
            k4gridkit_GetGridState(GridHwnd(), &state);
            EXPECT_EQ(0, state.hookExceptions) << "an exception of the grid reached the kit";
        }
        if (dialog->m_hWnd)
            DestroyWindow(dialog->m_hWnd);
        dialog.reset();
    }
    EXPECT_EQ(0, k4vekacc_OpenChanges(0)) << "every change of the chart was ended";
    access = YAV::CInterfacePtr<IVEKAccess>();
    for (const std::string& problem : watcher.Problems())
        ADD_FAILURE() << problem;
    // The resource handle leaves the language library before that library is freed; otherwise
    // later resource lookups would go to an unloaded module.
    AfxSetResourceHandle(GetModuleHandleA(nullptr));
    if (language)
        FreeLibrary(language);
    GXForceTerminate();
    YAV::ClearTrace();
    ComTest::TearDown();
}

// A dialog keeps the raw access pointer it was opened with, so Open has to follow a LoadChart
// before the grid is used again.
void AliasGridTest::LoadChart(const char* aliasesJson)
{
    const nlohmann::json aliases = nlohmann::json::parse(
        aliasesJson ? aliasesJson
                    : R"({"FillLevel": "_project.Tank.Level", "Level_1": "_project.Tank.Level",
                         "Tank_Level": "_project.Tank.Level", "level_2": "_project.Tank.Level",
                         "Inlet": "_device\\Valve1", "Valve_In": "_device\\Valve1",
                         "Alarm": "_project.Tank.Alarm"})");
    nlohmann::json project = nlohmann::json::parse(R"({
      "format": "q9datmod-project", "version": 1,
      "project": {"name": "Plant", "children": [
        {"kind": "resource", "name": "CPU1", "children": [{"kind": "chart", "name": "Tank"}]}]}
    })");
    // The indices follow the literal above: the first child is CPU1 and its first child is the
    // chart Tank.
    project["project"]["children"][0]["children"][0]["aliases"] = aliases;
    ASSERT_EQ(0, q9sim_LoadText(project.dump().c_str())) << q9sim_LastError();
    chart = q9sim_Id("CPU1/Tank");

    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_VEKAccess, nullptr, CLSCTX_INPROC_SERVER, IID_IVEKAccess,
                                     reinterpret_cast<void**>(access.Receive())));
    ASSERT_EQ(S_OK, access->OpenProjectFromVEK_byCPU(q9sim_Id("CPU1"), 0xFFFF));
}

void AliasGridTest::Open(int maxNameLength)
{
    if (dialog && dialog->m_hWnd)
        DestroyWindow(dialog->m_hWnd);
    dialog.reset(new AliasDialog);
    ASSERT_EQ(S_OK, access->GetIdObject(chart, &dialog->chartId));
    dialog->access = access.Get();
    dialog->maxNameLength = maxNameLength;
    qortest::CallLog::Clear();
    seenAtOpen = watcher.Seen().size();

    // The template, the texts and the messages are the language library's.
    AfxSetResourceHandle(language);
    ASSERT_TRUE(dialog->Create(AliasDialog::IDD, nullptr));
    ShowWindow(dialog->m_hWnd, SW_SHOW);
    ASSERT_TRUE(GridHwnd()) << "the grid took over control 6677";
    ASSERT_TRUE(dialog->initResult);
    watcher.Pump();
}

HWND AliasGridTest::Editor()
{
    K4GRIDKIT_GRID_STATE state = {};
    EXPECT_TRUE(k4gridkit_GetGridState(GridHwnd(), &state));
    return state.editor;
}

bool AliasGridTest::EditorActive()
{
    CGXControl* pControl = Grid().GetCurrentCellControl();
    return pControl && pControl->IsActive();
}

void AliasGridTest::User(const qortest::Actions& actions)
{
    watcher.Run(dialog->m_hWnd, actions);
}

qortest::Action AliasGridTest::ClickRow(ROWCOL nRow, UINT nModifiers)
{
    RECT rect = {};
    // The click goes to the middle of the cell: a cell from 0,40 to 200,60 is clicked at 100,50.
    EXPECT_TRUE(k4gridkit_GetCellRect(GridHwnd(), nRow, 1, &rect)) << "row " << nRow << " not in view";
    return qortest::Click(IDC_QOR_ALIAS_GRID, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2},
                          nModifiers);
}

std::string AliasGridTest::Rows()
{
    std::string rows;
    // Row 0 is the header. An empty new row at the end shows as a trailing comma, as in
    // "Inlet,Valve_In,".
    for (ROWCOL row = 1; row <= Grid().GetRowCount(); ++row)
        rows += (row > 1 ? "," : "") + Grid().GetValueRowCol(row, 1).str();
    return rows;
}

ROWCOL AliasGridTest::CurrentRow()
{
    ROWCOL row = 0, col = 0;
    Grid().GetCurrentCell(row, col);
    return row;
}

std::string AliasGridTest::EditorText()
{
    CString text;
    if (CGXControl* pControl = Grid().GetCurrentCellControl())
        pControl->GetCurrentText(text);
    return text.str();
}

nlohmann::json AliasGridTest::ChartAliases()
{
    return nlohmann::json::parse(q9sim_Aliases(chart));
}

std::vector<std::string> AliasGridTest::ChangeCalls()
{
    std::vector<std::string> calls;
    for (const qortest::LoggedCall& call : qortest::CallLog::OfLibrary("k4vekacc")) {
        const std::string method = call.Function();
        if (method == "setAlias")
            calls.push_back("setAlias(" + call.In("symbolPath").get<std::string>() + "," +
                            call.In("alias").get<std::string>() + ")");
        else if (method == "BeginObjectChange" || method == "CommitChanges" || method == "EndObjectChange")
            calls.push_back(method);
    }
    return calls;
}

std::vector<int> AliasGridTest::Messages()
{
    std::vector<int> ids;
    const std::vector<qortest::DialogView>& seen = watcher.Seen();
    for (size_t i = seenAtOpen; i < seen.size(); ++i) {
        // The mark has six characters, so at + 6 is the first digit, and stoi stops at the
        // bracket: "Alias (jres:1201)" gives 1201.
        const std::string::size_type at = seen[i].caption.find("(jres:");
        if (at != std::string::npos)
            ids.push_back(std::stoi(seen[i].caption.substr(at + 6)));
    }
    return ids;
}

qortest::DialogView AliasGridTest::LastMessage()
{
    const std::vector<qortest::DialogView>& seen = watcher.Seen();
    // The index is compared before it is lowered, so it cannot wrap below zero: with 5 views and
    // seenAtOpen 3 the loop visits 4, then 3.
    for (size_t i = seen.size(); i-- > seenAtOpen;)
        if (seen[i].caption.find("(jres:") != std::string::npos)
            return seen[i];
    ADD_FAILURE() << "no message was shown";
    return qortest::DialogView();
}

} // namespace aliastest
