/*
 * Lets the user pick a symbol in a browser or an alias in a grid, and stores the choice as a
 * global variable with its symbol path. InitDialog_i opens the project, hands the browser a
 * callback object that knows the dialog, attaches the grid and then starts the layout.
 * OnSymbolChanged keeps the chosen symbol in members, which the alias commands and OnOK read
 * later. OnOK goes through SaveGlobalVar, which calls Close only after both the variable and its
 * blob are written. Layout does nothing until LayoutStart has measured the controls.
 */
#include "DlgQORSymbolHelp.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Barrier.h"
#include "BlobGlobalVar.h"
#include "ComHolder.h"
#include "DataTypeTables.h"
#include "DialogMessage.h"
#include "EngineFunctions.h"
#include "EngineRecords.h"
#include "EngineResult.h"
#include "GuidString.h"
#include "HostCall.h"
#include "ModelaException.h"
#include "QOR_SymbolHelpCallBack.h"
#include "StringEx.h"
#include "SymbolHelpRules.h"
#include "VekChartRefresh.h"
#include "k4chrtfn.h"

#include "classlib/ddx.h"
#include "classlib/module.h"

namespace {

// Icons of the language library.
enum : int {
    kIconBackActive = 117,
    kIconForwardActive = 118,
    kIconNewAlias = IDI_QOR_NEW_ALIAS,
    kIconRenameAlias = IDI_QOR_RENAME_ALIAS,
    kIconDeleteAlias = 122,
    kIconNewAliasInactive = 123,
    kIconDeleteAliasInactive = 124,
    kIconRenameAliasInactive = 125,
    kIconForwardInactive = 126,
    kIconBackInactive = 127,
};

// Strings of the language library.
const UINT kIdsOkCaption = 850;
const UINT kIdsCancelCaption = 851;
const UINT kIdsHelpCaption = 852;
const UINT kIdsDescription = 854;
const UINT kIdsReadFailed = 1004;
const UINT kIdsUpdateFailed = 1010;
const UINT kIdsNotFound = 1027;
const UINT kIdsCommandFailed = 8500;

const DWORD kHelpContext = 0x20070;
const DWORD kAccessFilterInputs = 0x01000000;
const DWORD kAccessFilterOutputs = 0x02000000;
const DWORD kTypeMaskAll = 0x17FFFFFF;
const DWORD kTypeMaskOff = 0x10000000;
const DWORD kTypeMaskEnumDint = 0x04000000;
const long kBrowseConstant = 4;

// An icon of the language library at the small icon size (shared, the system keeps it).
HICON LoadLanguageIcon(int nIconId)
{
    return static_cast<HICON>(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIconId), IMAGE_ICON,
                                           ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                           LR_SHARED));
}

// Moves a child window: place gets its window rectangle in screen coordinates
// and changes the edges it sets; a missing window is skipped.
template <class Place>
void MoveChild(HWND hDialog, int nId, Place place)
{
    HWND hChild = ::GetDlgItem(hDialog, nId);
    if (!hChild)
        return;
    RECT r;
    ::GetWindowRect(hChild, &r);
    // The callback works in screen coordinates, so an edge it leaves alone stays where the window
    // now stands; only then are both corners converted to the client coordinates that MoveWindow
    // takes.
    place(r);
    ::MapWindowPoints(nullptr, hDialog, reinterpret_cast<POINT*>(&r), 2);
    ::MoveWindow(hChild, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// A missing child counts as 0 by 0, so that Layout can go on calculating without it.
SIZE ChildSize(HWND hDialog, int nId)
{
    RECT r = {};
    if (HWND hChild = ::GetDlgItem(hDialog, nId))
        ::GetWindowRect(hChild, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgQORSymbolHelp, CDialog)
    ON_COMMAND(IDHELP, OnHelp)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(IDC_SYMBOLHELP_SEARCH, OnSearch)
    ON_COMMAND(IDC_SYMBOLHELP_BACK, OnBack)
    ON_COMMAND(IDC_SYMBOLHELP_FORWARD, OnForward)
    ON_COMMAND(IDC_SYMBOLHELP_NEW_ALIAS, OnNewAlias)
    ON_COMMAND(IDC_SYMBOLHELP_RENAME_ALIAS, OnRenameAlias)
    ON_COMMAND(IDC_SYMBOLHELP_DELETE_ALIAS, OnDeleteAlias)
    ON_COMMAND(IDC_SYMBOLHELP_IN_ALIASES, OnOptionChanged)
    ON_COMMAND(IDC_SYMBOLHELP_IN_SYMBOLS, OnOptionChanged)
    ON_COMMAND(IDC_SYMBOLHELP_BACKWARD, OnOptionChanged)
    ON_COMMAND(IDC_SYMBOLHELP_FORWARD_SEARCH, OnOptionChanged)
END_MESSAGE_MAP()

CDlgQORSymbolHelp::CDlgQORSymbolHelp(HWND hParent)
    : CDialog(IDD, hParent)
{
}

CDlgQORSymbolHelp::~CDlgQORSymbolHelp()
{
    // After DoModal this finds both members empty and does nothing; it matters when DoModal was
    // left by an exception.
    DetachCallBack();
}

INT_PTR CDlgQORSymbolHelp::DoModal()
{
    const INT_PTR nResult = CDialog::DoModal();
    // The object may outlive this run if someone else holds a reference, so it must forget the
    // dialog as soon as the modal loop has ended.
    DetachCallBack();
    return nResult;
}

void CDlgQORSymbolHelp::DetachCallBack()
{
    // m_pCallBackObject is a plain pointer that lives on the reference in m_pCallBack.
    // SetDialog(nullptr) therefore has to come before that reference is dropped. A repeated call
    // is harmless, since both are empty by then.
    if (m_pCallBackObject && m_pCallBack)
        m_pCallBackObject->SetDialog(nullptr);
    m_pCallBackObject = nullptr;
    m_pCallBack = YAV::CInterfacePtr<IYAVQORSymbolHelpCallback>();
}

void CDlgQORSymbolHelp::SetSymbolText(const wchar_t* pszText)
{
    // The text is held as ANSI, so a character outside the code page does not survive the way to
    // GetSymbolText.
    m_strSymbolText = CString(pszText);
}

// The caller owns the returned BSTR and frees it with SysFreeString. pText must not be null, and a
// string it already holds is overwritten without being freed.
void CDlgQORSymbolHelp::GetSymbolText(BSTR* pText)
{
    *pText = ::SysAllocString(AnsiToWide(m_strSymbolText).c_str());
}

const CString& CDlgQORSymbolHelp::GetSelectedName() const
{
    // Anything but the browser as last focus, also no recorded control at all, gives the alias
    // text.
    return m_nLastFocus == IDC_QOR_SYMBOL_BROWSER ? m_strSymbolName : m_strAliasText;
}

// The previous icon that BM_SETIMAGE returns can be ignored: the icons are loaded as shared, so
// none has to be destroyed.
void CDlgQORSymbolHelp::SetButtonIcon(int nButtonId, int nIconId)
{
    HWND hButton = Item(nButtonId);
    if (hButton)
        ::SendMessageA(hButton, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(LoadLanguageIcon(nIconId)));
}

void CDlgQORSymbolHelp::SetBackIcon(bool bActive)
{
    SetButtonIcon(IDC_SYMBOLHELP_BACK, bActive ? kIconBackActive : kIconBackInactive);
}

void CDlgQORSymbolHelp::SetForwardIcon(bool bActive)
{
    SetButtonIcon(IDC_SYMBOLHELP_FORWARD, bActive ? kIconForwardActive : kIconForwardInactive);
}

// Changes the pictures only. The buttons stay enabled, so OnNewAlias and OnRenameAlias still test
// for a symbol name themselves.
void CDlgQORSymbolHelp::ShowAliasIcons(bool bActive)
{
    SetButtonIcon(IDC_SYMBOLHELP_NEW_ALIAS, bActive ? kIconNewAlias : kIconNewAliasInactive);
    SetButtonIcon(IDC_SYMBOLHELP_RENAME_ALIAS, bActive ? kIconRenameAlias : kIconRenameAliasInactive);
    SetButtonIcon(IDC_SYMBOLHELP_DELETE_ALIAS, bActive ? kIconDeleteAlias : kIconDeleteAliasInactive);
}

void CDlgQORSymbolHelp::SelectFromText()
{
    m_ctrlSymbolHelp.SelectFromText();
}

void CDlgQORSymbolHelp::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_QOR_SYMBOL_BROWSER, m_ctrlSymbolHelp);
    DDX_Text(pDX, IDC_SYMBOLHELP_DESCRIPTION, m_strDescription);
    DDX_Text(pDX, IDC_SYMBOLHELP_SEARCH_TEXT, m_strSearchText);
    // DDX_Radio exchanges the position of the checked button in its group, counted from the named
    // one. Direction 0 is therefore backward and scope 0 is the aliases, which is what Search
    // tests.
    DDX_Radio(pDX, IDC_SYMBOLHELP_BACKWARD, m_nSearchDirection);
    DDX_Radio(pDX, IDC_SYMBOLHELP_IN_ALIASES, m_nSearchScope);
    DDX_Control(pDX, IDC_SYMBOLHELP_BACK, m_btnBack);
    DDX_Control(pDX, IDC_SYMBOLHELP_FORWARD, m_btnForward);
    DDX_Control(pDX, IDC_SYMBOLHELP_NEW_ALIAS, m_btnNewAlias);
    DDX_Control(pDX, IDC_SYMBOLHELP_RENAME_ALIAS, m_btnRenameAlias);
    DDX_Control(pDX, IDC_SYMBOLHELP_DELETE_ALIAS, m_btnDeleteAlias);
    DDX_Control(pDX, IDC_SYMBOLHELP_SEARCH_TEXT, m_editSearch);
}

BOOL CDlgQORSymbolHelp::OnInitDialog()
{
    return YAV::RunBarrier<BOOL>("CDlgQORSymbolHelp::OnInitDialog", FALSE, [this] { return InitDialog_i(); });
}

BOOL CDlgQORSymbolHelp::InitDialog_i()
{
    CDialog::OnInitDialog();
    SetBackIcon(false);
    SetForwardIcon(false);
    ShowAliasIcons(true);
    UpdateData(FALSE);

    // Each call needs the result of the one before, so the first failure ends the chain. The grid
    // is then not attached and the layout not started; Layout and PreTranslateMessage test for
    // that.
    if (!YAV::HostCallSucceeded(::CoCreateInstance(CLSID_VEKAccess, nullptr, CLSCTX_INPROC_SERVER, IID_IVEKAccess,
                                                   reinterpret_cast<void**>(m_pAccess.Receive()))) ||
        !YAV::HostCallSucceeded(m_pAccess->OpenProjectFromVEK_byCPU(m_cpuId, m_transactionId)) ||
        !YAV::HostCallSucceeded(m_pAccess->GetProjectObject(m_pProject.Receive())))
        return FALSE;

    K4QOR_RootPlanFromVarOrBlock(m_parameterId, m_rootChartId, m_transactionId);

    long nSelector = 1;
    char szProject[26] = "";
    char szPath[257] = "";
    char szName[52] = "";
    char chSeparator = 0;
    gl_LogicalPathGetV6_0(m_rootChartId, &nSelector, szProject, szPath, szName, &chSeparator, TRUE, m_transactionId);
    m_strChartName = RecordText(szName);
    std::string project = RecordText(szProject);
    const std::string::size_type nBackslash = project.find('\\');
    // Keeps what stands before the first backslash: "Plant\Line" becomes "Plant". A backslash at
    // position 0 is left alone, as cutting there would leave an empty name.
    if (nBackslash != std::string::npos && nBackslash > 0)
        project.erase(nBackslash);
    m_strProjectName = project;

    if (!YAV::HostCallSucceeded(m_pAccess->GetIdObject(m_rootChartId, &m_rootChartGuid)))
        return TRUE;

    K4U64 typeId = 0;
    bool bTypeFlag = false;
    K4QOR_TypeNameFromVarId(m_parameterId, typeId, m_strTypeName, &bTypeFlag, m_transactionId);
    if (m_strTypeName.empty())
        m_strTypeName = BrowseTypeName(m_parameterType);

    // The dialog keeps a reference until it ends, when it takes itself off the object.
    DetachCallBack();
    ATL::CComObject<QOR_SymbolHelpCallBack>* pCallBack = nullptr;
    if (FAILED(ATL::CComObject<QOR_SymbolHelpCallBack>::CreateInstance(&pCallBack)))
        return FALSE;
    // The dialog is set before the browser receives the object, so a callback during Init already
    // finds it.
    pCallBack->SetDialog(this);
    // CreateInstance returns the object with a reference count of 0; this QueryInterface takes the
    // first reference and so keeps it alive.
    pCallBack->QueryInterface(IID_IYAVQORSymbolHelpCallback, reinterpret_cast<void**>(m_pCallBack.Receive()));
    m_pCallBackObject = pCallBack;
    CGuidString chartId(m_rootChartGuid);
    chartId.UpdateText();
    m_ctrlSymbolHelp.Init(m_strChartName, m_strProjectName, chartId.GetAnsiText().c_str(), nullptr,
                          m_pProject.Get(), m_pCallBack.Get());

    // Last of three sources for the type: the name found for the variable, then the one
    // BrowseTypeName gives for the parameter's type, then "ANY".
    const std::string browseType = m_strTypeName.empty() ? std::string("ANY") : m_strTypeName;

    IEC_OBJECT_TYPE kind;
    if (!ReadObjectType(m_parameterId, kind, m_transactionId).Succeeded())
        return FALSE;
    // The kind of the parameter decides two values that go to ShowSymbols as they are: inputs get
    // their filter bit and mode 2, outputs theirs and mode 1. Every other kind passes 0 for both.
    switch (kind) {
    case IEC_OBJ_IN_VAR:
    case IEC_OBJ_VEK_IN_VAR:
        m_dwAccessFilter = kAccessFilterInputs;
        m_nBrowseMode = 2;
        break;
    case IEC_OBJ_OUT_VAR:
    case IEC_OBJ_VEK_OUT_VAR:
        m_dwAccessFilter = kAccessFilterOutputs;
        m_nBrowseMode = 1;
        break;
    default:
        m_dwAccessFilter = 0;
        m_nBrowseMode = 0;
        break;
    }

    // The mask starts as 0x07FFFFFF (0x17FFFFFF without 0x10000000). Unless the type name contains
    // "enum/dint", in upper or lower case, 0x04000000 goes too and 0x03FFFFFF is passed.
    DWORD dwTypeMask = kTypeMaskAll & ~kTypeMaskOff;
    CString lowerType(browseType);
    lowerType.MakeLower();
    if (lowerType.Find("enum/dint") < 0)
        dwTypeMask &= ~kTypeMaskEnumDint;

    // The grid is attached here and not in DoDataExchange, so its m_hWnd stays null when an
    // earlier step returned. It has to be ready before ShowSymbols, because OnSymbolChanged fills
    // it as soon as a selection is reported.
    m_gridAlias.SubclassDlgItem(IDC_QOR_ALIAS_GRID, this);
    m_gridAlias.Init(m_pAccess.Get(), m_rootChartGuid, m_nMaxNameLength);

    m_ctrlSymbolHelp.ShowSymbols(browseType.c_str(), kBrowseConstant, static_cast<long>(m_dwAccessFilter),
                                 static_cast<long>(dwTypeMask), m_nBrowseMode, 0, 0);

    m_gridAlias.SelectAlias(m_strAliasText);
    LayoutStart();
    const std::pair<int, UINT> captions[] = {
        {IDOK, kIdsOkCaption}, {IDCANCEL, kIdsCancelCaption}, {IDHELP, kIdsHelpCaption}};
    for (const auto& caption : captions) {
        CString text;
        // Where the control or the string is missing, the caption of the template stays.
        if (Item(caption.first) && text.LoadString(caption.second))
            ::SetWindowTextA(Item(caption.first), text);
    }

    // The browser first in the tab order, unless an alias is preset.
    if (m_strAliasText.IsEmpty() && m_gridAlias.m_hWnd && m_ctrlSymbolHelp.m_hWnd)
        m_gridAlias.SetWindowPos(m_ctrlSymbolHelp.m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

// Everything needed is copied out of the record, so pRecord has to be valid only during the call;
// it must not be null.
void CDlgQORSymbolHelp::OnSymbolChanged(const SymbolHelpRecord* pRecord)
{
    const symbolhelp::SymbolNameAndPath symbol =
        symbolhelp::NameAndPathOf(CString(pRecord->name), CString(pRecord->path), pRecord->flags);
    m_strSymbolName = symbol.name;
    m_strSymbolPath = symbol.path;
    m_dwSymbolId = pRecord->symbolId;

    const CString comment(pRecord->comment);
    // An entry without a name shows just its comment. The empty path given to the grid and the
    // inactive icons go with it, while m_dwSymbolId still takes the id of the record, which OnOK
    // looks at.
    if (m_strSymbolName.IsEmpty()) {
        m_strDescription = comment;
        m_gridAlias.ShowAliasesOf(CString());
        ShowAliasIcons(false);
    } else {
        const CString typeName(pRecord->typeName);
        const CString access = symbolhelp::AccessText(pRecord->accessFlags);
        CString format;
        format.LoadString(kIdsDescription);
        m_strDescription =
            FillPlaceHoldersVerbatim(format.str(), {m_strSymbolName, m_strSymbolPath, typeName, access, comment});
        m_gridAlias.ShowAliasesOf(m_strSymbolPath);
        ShowAliasIcons(true);
    }
    UpdateData(FALSE);
}

void CDlgQORSymbolHelp::OnOK()
{
    // A running alias edit ends first, as Enter ends it; OK then takes what it
    // left. An edit that its checks keep open keeps the dialog open.
    if (!m_gridAlias.EndEditing())
        return;
    // The symbol id and the last used control decide together what OK means. The dialog stays open
    // unless a branch reaches Close.
    switch (symbolhelp::ChooseOk(m_dwSymbolId, m_nLastFocus)) {
    case symbolhelp::OkChoice::NoSymbol:
        ShowDialogMessage(m_hWnd, symbolhelp::kIdsNothingChosen);
        break;
    case symbolhelp::OkChoice::Symbol:
        SaveGlobalVar(true);
        break;
    case symbolhelp::OkChoice::Alias:
        SaveGlobalVar(false);
        break;
    // Ends with IDOK without writing a variable.
    case symbolhelp::OkChoice::NoControlUsed:
        Close(IDOK);
        break;
    }
}

// Every check and every failed write shows a message and returns with the dialog open, so the user
// can change the choice and press OK again. The variable is written before its blob, because the
// blob is stored under the variable's id.
void CDlgQORSymbolHelp::SaveGlobalVar(bool bSymbol)
{
    Iec_GlobalVar record;
    std::memset(&record, 0, sizeof record);
    CBlobGlobalVar blob(0, m_transactionId);

    // GetSelectedAlias also fills m_strAliasText, so it has to run before that member is used as
    // the name.
    if (!bSymbol && !m_gridAlias.GetSelectedAlias(m_strAliasText)) {
        ShowDialogMessage(m_hWnd, symbolhelp::kIdsNothingChosen);
        return;
    }
    // A reference to the member, not a copy: a change made through it also shows in
    // GetSelectedName.
    CString& name = bSymbol ? m_strSymbolName : m_strAliasText;
    std::string insert;
    // 0 means that the name is accepted; otherwise the result is the message to show. An empty
    // insert becomes a null pointer, which selects the box without inserts.
    if (const UINT nIdRefusal = symbolhelp::RefuseName(name, bSymbol, m_nMaxNameLength, insert)) {
        ShowDialogMessage(m_hWnd, nIdRefusal, insert.empty() ? nullptr : insert.c_str());
        return;
    }

    CString text;
    K4U64 varId = 0;
    if (FindGlobalVar(m_cpuId, name, text, varId, m_transactionId)) {
        // The whole record is read first, so that the update below writes back the fields not set
        // here. A new variable starts from the zeroed record instead and takes the parameter's
        // type.
        if (!EngineResult(iec_GlobalVarRead(varId, &record, m_transactionId)).Succeeded()) {
            ShowDialogMessage(m_hWnd, kIdsReadFailed);
            return;
        }
        if (bSymbol) {
            // A record that cannot be read cannot tell whose variable it is.
            if (!ReadBlob(blob, varId)) {
                ShowDialogMessage(m_hWnd, kIdsReadFailed);
                return;
            }
            // A variable of this name may already stand for another symbol, and writing would
            // silently point it at this one. Aliases skip the test, since they store one fixed
            // path and no symbol path.
            if (symbolhelp::BelongsToOtherSymbol(blob.GetFullPath(), m_strSymbolPath)) {
                ShowDialogMessage(m_hWnd, symbolhelp::kIdsOtherSymbol);
                return;
            }
        }
    } else {
        record.dataType = m_parameterType;
    }
    SetRecordText(record.name, name);
    SetRecordText(record.secondText, text);   // cut to its field
    record.attributeWord = 0;

    // An id of 0 means that there is no such variable yet. Creating it returns the new id in
    // varId, which blob.Write needs below.
    if (varId == 0) {
        const EngineResult result(iec_GlobalVarWrite(m_cpuId, &record, &varId, m_transactionId));
        if (!result.Succeeded()) {
            ShowDialogMessage(m_hWnd, symbolhelp::CreateFailedMessage(result.Number()));
            return;
        }
    } else if (!EngineResult(iec_GlobalVarUpdate(varId, &record, m_transactionId)).Succeeded()) {
        ShowDialogMessage(m_hWnd, kIdsUpdateFailed);
        return;
    }
    blob.SetFullPath(bSymbol ? m_strSymbolPath : CString(CBlobGlobalVar::kAliasFullPath));
    try {
        blob.Write(varId, m_transactionId);
    } catch (const Modela::CModelaException&) {
        // The variable stands without its symbol path; OK again writes it.
        ShowDialogMessage(m_hWnd, kIdsCommandFailed);
        return;
    }
    Close(IDOK);
}

// Reading can fail in two ways, by an exception or by a flag in the blob; callers get one answer
// for both.
bool CDlgQORSymbolHelp::ReadBlob(CBlobGlobalVar& blob, ObjectId varId)
{
    try {
        blob.Read(varId, m_transactionId);
    } catch (const Modela::CModelaException&) {
        return false;
    }
    return !blob.IsReadFailed();
}

void CDlgQORSymbolHelp::OnCancel()
{
    Close(IDCANCEL);
}

void CDlgQORSymbolHelp::Close(int nResult)
{
    // OK and Cancel both come through here, so changed aliases refresh the chart editor even when
    // the dialog is cancelled.
    if (m_gridAlias.AliasesChanged())
        RefreshChartEditor();
    RECT r;
    // The size has to be taken while the window still exists; LayoutStart applies it when it is
    // greater than 0.
    GetWindowRect(&r);
    m_nKeptWidth = r.right - r.left;
    m_nKeptHeight = r.bottom - r.top;
    // The base class is named on purpose: the dialog's own OnOK and OnCancel lead back to Close
    // and would never end.
    if (nResult == IDOK)
        CDialog::OnOK();
    else
        CDialog::OnCancel();
}

// Any step that fails returns silently, and the dialog closes all the same. chartId starts at 0
// and stays so when no active chart is found.
void CDlgQORSymbolHelp::RefreshChartEditor()
{
    K4U64 chartId = 0;
    std::string title;
    K4QOR_ActivePlanFromTitle(m_hParentWindow, m_cpuId, chartId, title, m_transactionId);
    if (chartId == 0)
        return;
    tagTOD descriptor = {};
    if (!EngineResult(gl_ObjectId_2_OD(chartId, &descriptor, m_transactionId)).Succeeded())
        return;
    YAV::CInterfacePtr<IVEKChartRefresh> refresh;
    // CLSCTX_ALL also admits an object in another process, unlike the access object, which is
    // created in-process.
    if (!YAV::HostCallSucceeded(::CoCreateInstance(CLSID_VEKChartRefresh, nullptr, CLSCTX_ALL, IID_IVEKChartRefresh,
                                                   reinterpret_cast<void**>(refresh.Receive()))))
        return;
    DWORD dwStatus = 0;
    refresh->RefreshChart(descriptor, title.c_str(), &dwStatus, 0);
}

BOOL CDlgQORSymbolHelp::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The base call runs inside the barrier, and with it the handlers of the message map that it
    // reaches.
    return YAV::RunBarrier<BOOL>("CDlgQORSymbolHelp::OnCommand", TRUE,
                                 [&] { return CDialog::OnCommand(wParam, lParam); });
}

void CDlgQORSymbolHelp::OnHelp()
{
    K4QOR_ShowHelp(m_hWnd, 0, kHelpContext, 1);
    if (m_ctrlSymbolHelp.m_hWnd)
        m_ctrlSymbolHelp.SetFocus();
}

void CDlgQORSymbolHelp::OnSearch()
{
    Search();
}

void CDlgQORSymbolHelp::Search()
{
    // Enter and F3 arrive here straight from PreTranslateMessage, so the text and options are read
    // from the controls first.
    UpdateData(TRUE);
    if (m_nSearchScope == 0) {
        m_gridAlias.SetFocus();
        const bool bFound = m_nSearchDirection == 0 ? m_gridAlias.FindPrevious(m_strSearchText)
                                                    : m_gridAlias.FindNext(m_strSearchText);
        if (!bFound)
            ShowDialogMessage(m_hWnd, kIdsNotFound, m_strSearchText);
        return;
    }
    // The reduced text replaces the member, so the message below shows it, and the next
    // UpdateData(FALSE) puts it into the edit.
    m_strSearchText = symbolhelp::ReduceSymbolSearchText(m_strSearchText);
    if (!m_ctrlSymbolHelp.Find(m_strSearchText, m_nSearchDirection))
        ShowDialogMessage(m_hWnd, kIdsNotFound, m_strSearchText);
}

void CDlgQORSymbolHelp::OnBack()
{
    m_gridAlias.SetFocus();
    m_gridAlias.HistoryBack();
}

void CDlgQORSymbolHelp::OnForward()
{
    m_gridAlias.SetFocus();
    m_gridAlias.HistoryForward();
}

void CDlgQORSymbolHelp::OnNewAlias()
{
    // A whole array is refused before icons or focus change, so the dialog stays as it was.
    if (symbolhelp::IsWholeArray(m_strSymbolName)) {
        ShowDialogMessage(m_hWnd, symbolhelp::kIdsWholeArray);
        return;
    }
    // The two icons turn active again with ShowAliasIcons(true), as when OnSymbolChanged gets a
    // named symbol.
    SetButtonIcon(IDC_SYMBOLHELP_NEW_ALIAS, kIconNewAliasInactive);
    SetButtonIcon(IDC_SYMBOLHELP_RENAME_ALIAS, kIconRenameAliasInactive);
    m_gridAlias.SetFocus();
    if (!m_strSymbolName.IsEmpty())
        m_gridAlias.NewAlias();
}

void CDlgQORSymbolHelp::OnRenameAlias()
{
    m_gridAlias.SetFocus();
    if (!m_strSymbolName.IsEmpty())
        m_gridAlias.RenameAlias();
}

void CDlgQORSymbolHelp::OnDeleteAlias()
{
    // Unlike creating and renaming, deleting does not ask for a chosen symbol.
    m_gridAlias.SetFocus();
    m_gridAlias.DeleteAliases();
}

void CDlgQORSymbolHelp::OnOptionChanged()
{
    // Reads the radio buttons at once; otherwise the UpdateData(FALSE) in OnSymbolChanged would
    // set them back to the former choice.
    UpdateData(TRUE);
}

// Takes certain keys before the dialog's own key handling, which would turn Enter into OK and
// Escape into Cancel. TRUE means the message is finished and goes no further.
BOOL CDlgQORSymbolHelp::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && m_hWnd && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        const bool bHandled = YAV::RunBarrier<bool>("CDlgQORSymbolHelp::PreTranslateMessage", true, [&] {
            const WPARAM vk = pMsg->wParam;
            if (vk == VK_RETURN && pMsg->hwnd == m_editSearch.m_hWnd) {
                Search();
                return true;
            }
            // The grid's first child is its cell editor. Without one GetWindow gives null, the
            // comparison fails and Escape cancels the dialog as usual.
            if (vk == VK_ESCAPE && m_gridAlias.m_hWnd && pMsg->hwnd == ::GetWindow(m_gridAlias.m_hWnd, GW_CHILD)) {
                m_gridAlias.CancelEditing();
                return true;
            }
            HWND hPanel = m_ctrlSymbolHelp.m_hWnd ? ::GetWindow(m_ctrlSymbolHelp.m_hWnd, GW_CHILD) : nullptr;
            HWND hInner = hPanel ? ::GetWindow(hPanel, GW_CHILD) : nullptr;
            // The window two levels inside the browser gets Enter and Escape directly. As the
            // message then counts as handled, it is not translated and no WM_CHAR follows.
            if ((vk == VK_RETURN || vk == VK_ESCAPE) && hInner && pMsg->hwnd == hInner) {
                ::SendMessageA(hInner, pMsg->message, pMsg->wParam, pMsg->lParam);
                return true;
            }
            if (vk == VK_F3) {
                Search();
                return true;
            }
            return false;
        });
        if (bHandled)
            return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CDlgQORSymbolHelp::LayoutStart()
{
    GetWindowRect(&m_rectStart);
    // Set before the early return below, so that OnGetMinMaxInfo knows the start size even when a
    // control is missing.
    m_bRectKnown = true;
    HWND hBrowser = Item(IDC_QOR_SYMBOL_BROWSER);
    HWND hDescription = Item(IDC_SYMBOLHELP_DESCRIPTION);
    if (!hBrowser || !hDescription)
        return;
    RECT r;
    ::GetWindowRect(hBrowser, &r);
    // Measured from the window's outer edge, so the margin includes the window border, as do the
    // edges Layout uses.
    m_nMargin = r.left - m_rectStart.left;
    ::GetWindowRect(hDescription, &r);
    m_nDescriptionHeight = r.bottom - r.top;
    if (m_gridAlias.m_hWnd) {
        m_gridAlias.GetClientRect(&r);
        m_gridAlias.SetColWidth(1, 1, r.right);
    }
    // Must be set before the window is moved: the WM_SIZE of the move runs Layout, and until then
    // OnGetMinMaxInfo limits the window to its start size, which would cut a larger kept size.
    m_bLayoutDone = true;
    if (m_nKeptWidth > 0)
        ::MoveWindow(m_hWnd, m_rectStart.left, m_rectStart.top, m_nKeptWidth, m_nKeptHeight, TRUE);
    else
        MoveWindow(m_rectStart);
    // A move that keeps the size sends no WM_SIZE.
    Layout();
}

void CDlgQORSymbolHelp::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    Layout();
}

void CDlgQORSymbolHelp::Layout()
{
    // WM_SIZE can arrive while the dialog is being created, before there is a margin to place
    // anything by.
    if (!m_bLayoutDone)
        return;
    // The window's edges in screen coordinates; every control is placed from them.
    RECT rc;
    GetWindowRect(&rc);
    const LONG nLeft = rc.left, nRight = rc.right, nBottom = rc.bottom;
    // The margin around and between the parts, as the browser stands at the start.
    const LONG nMargin = m_nMargin;
    const LONG nDescriptionHeight = m_nDescriptionHeight;
    // The alias pane's frame takes a third of the width, a margin from the right edge.
    const LONG nPaneWidth = (nRight - nLeft) / 3;
    // Example: in a window from 0 to 900 with a margin of 12, the pane is 300 wide and its frame
    // runs from 588 to 888.
    const LONG nPaneFrameLeft = nRight - nMargin - nPaneWidth;
    const LONG nPaneFrameRight = nRight - nMargin;
    // The description's frame stands a third of the margin around the description;
    // the alias pane's controls stand twice that inside its frame.
    const LONG nFrameInset = nMargin / 3;
    // With the margin of 12 the inset is 4 and the gap 8, so the pane's controls run from 596 to
    // 880 and the left part ends at 576.
    const LONG nGap = 2 * nFrameInset;
    const LONG nPaneLeft = nPaneFrameLeft + nGap;      // the right pane's left edge
    const LONG nPaneRight = nPaneFrameRight - nGap;
    const LONG nLeftPaneRight = nPaneFrameLeft - nMargin;
    // With the bottom at 600 and a description 40 high, its top is 600 - 36 - 40 + 4 = 528; the
    // buttons start at 576 and the search text at 496.
    const LONG nDescriptionTop = nBottom - 3 * nMargin - nDescriptionHeight + nFrameInset;
    const LONG nButtonTop = nBottom - 2 * nMargin;
    const LONG nSearchTop = nBottom - 6 * nMargin - 4 * nGap;
    // Sizes that the controls keep.
    const SIZE button = ChildSize(m_hWnd, IDOK);
    const LONG nIconButton = ChildSize(m_hWnd, IDC_SYMBOLHELP_BACK).cx;
    const LONG nOptionFrameHeight = ChildSize(m_hWnd, IDC_SYMBOLHELP_DIRECTION_FRAME).cy;
    const LONG nOptionLeft = nPaneLeft + nGap;
    // Sets edges; every other edge stays where it is.
    auto keepSize = [](RECT& r, LONG left, LONG top) {
        // Right and bottom come first, while the old left and top still give the size.
        r.right = left + (r.right - r.left);
        r.bottom = top + (r.bottom - r.top);
        r.left = left;
        r.top = top;
    };
    auto sized = [](RECT& r, LONG left, LONG top, LONG width, LONG height) {
        r = RECT{left, top, left + width, top + height};
    };

    MoveChild(m_hWnd, IDC_QOR_SYMBOL_BROWSER, [&](RECT& r) {
        r.right = nLeftPaneRight;
        // Ends at 512 in the example, which leaves room for the description's frame, whose top is
        // at 520.
        r.bottom = nBottom - 4 * nMargin - nDescriptionHeight;
    });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_DESCRIPTION_FRAME, [&](RECT& r) {
        // The frame goes with the description: its height kept, its right edge beside the description's.
        const LONG height = r.bottom - r.top;
        r.top = nDescriptionTop - 2 * nFrameInset;
        r.right = nLeftPaneRight + nFrameInset;
        r.bottom = r.top + height;
    });
    if (HWND hFrame = Item(IDC_SYMBOLHELP_DESCRIPTION_FRAME))
        ::InvalidateRect(hFrame, nullptr, TRUE);
    MoveChild(m_hWnd, IDC_SYMBOLHELP_DESCRIPTION, [&](RECT& r) {
        r.top = nDescriptionTop;
        r.right = nLeftPaneRight;
        r.bottom = r.top + nDescriptionHeight;
    });
    MoveChild(m_hWnd, IDOK, [&](RECT& r) { sized(r, nLeft + nMargin, nButtonTop, button.cx, button.cy); });
    // The place of one button stays free after OK: with buttons 75 wide and a margin of 12, OK
    // starts at 12, Cancel at 186 and Help at 273.
    MoveChild(m_hWnd, IDCANCEL,
              [&](RECT& r) { sized(r, nLeft + 3 * nMargin + 2 * button.cx, nButtonTop, button.cx, button.cy); });
    MoveChild(m_hWnd, IDHELP,
              [&](RECT& r) { sized(r, nLeft + 4 * nMargin + 3 * button.cx, nButtonTop, button.cx, button.cy); });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_ALIAS_FRAME, [&](RECT& r) {
        r.left = nPaneFrameLeft;
        r.right = nPaneFrameRight;
        r.bottom = nBottom - nMargin;
    });
    // Relies on five consecutive ids from IDC_SYMBOLHELP_BACK on. The buttons keep their top and
    // become squares, as their width also serves as height.
    for (int i = 0; i < 5; ++i)
        MoveChild(m_hWnd, IDC_SYMBOLHELP_BACK + i,
                  [&](RECT& r) { sized(r, nPaneLeft + i * nIconButton, r.top, nIconButton, nIconButton); });
    MoveChild(m_hWnd, IDC_QOR_ALIAS_GRID, [&](RECT& r) {
        r.left = nPaneLeft;
        r.right = nPaneRight;
        r.bottom = nBottom - 5 * nMargin - 6 * nGap;
    });
    if (m_gridAlias.m_hWnd) {
        RECT client;
        // Only after the grid has moved does its client area give the new width for the column.
        m_gridAlias.GetClientRect(&client);
        m_gridAlias.SetColWidth(1, 1, client.right);
    }
    MoveChild(m_hWnd, IDC_SYMBOLHELP_SEARCH_TEXT, [&](RECT& r) {
        const LONG height = r.bottom - r.top;
        r.left = nPaneLeft;
        r.top = nSearchTop;
        r.right = nPaneRight - nGap - button.cx;
        r.bottom = r.top + height;
    });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_SEARCH,
              [&](RECT& r) { sized(r, nPaneRight - button.cx, nSearchTop - 1, button.cx, button.cy); });
    // The two option frames stand one gap apart: with a height of 32, this one runs from 508 to
    // 540 and the scope frame from 548 to 580.
    MoveChild(m_hWnd, IDC_SYMBOLHELP_DIRECTION_FRAME, [&](RECT& r) {
        sized(r, nPaneLeft, nBottom - nMargin - 2 * nGap - 2 * nOptionFrameHeight, nPaneRight - nPaneLeft,
              nOptionFrameHeight);
    });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_SCOPE_FRAME, [&](RECT& r) {
        sized(r, nPaneLeft, nBottom - nMargin - nGap - nOptionFrameHeight, nPaneRight - nPaneLeft,
              nOptionFrameHeight);
    });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_BACKWARD, [&](RECT& r) {
        keepSize(r, nOptionLeft, nBottom - 3 * nMargin - 2 * nGap - nOptionFrameHeight);
    });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_FORWARD_SEARCH, [&](RECT& r) {
        keepSize(r, nOptionLeft, nBottom - 2 * nMargin - 2 * nGap - nOptionFrameHeight);
    });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_IN_ALIASES,
              [&](RECT& r) { keepSize(r, nOptionLeft, nBottom - 3 * nMargin - nGap); });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_IN_SYMBOLS,
              [&](RECT& r) { keepSize(r, nOptionLeft, nBottom - 2 * nMargin - nGap); });
}

void CDlgQORSymbolHelp::OnGetMinMaxInfo(MINMAXINFO* pMinMaxInfo)
{
    // The start size is the smallest size allowed. While the layout is not running it is also the
    // largest, since the controls would not follow.
    if (m_bRectKnown) {
        const POINT start = {m_rectStart.right - m_rectStart.left, m_rectStart.bottom - m_rectStart.top};
        pMinMaxInfo->ptMinTrackSize = start;
        if (!m_bLayoutDone)
            pMinMaxInfo->ptMaxTrackSize = start;
    }
    CDialog::OnGetMinMaxInfo(pMinMaxInfo);
}
