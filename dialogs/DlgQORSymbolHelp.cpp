#include "DlgQORSymbolHelp.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Barrier.h"
#include "BlobGlobalVar.h"
#include "ComHolder.h"
#include "DlgVekMessageBox.h"
#include "EngineFunctions.h"
#include "EngineRecords.h"
#include "EngineResult.h"
#include "GuidString.h"
#include "ModelaException.h"
#include "QOR_SymbolHelpCallBack.h"
#include "StringEx.h"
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
enum : UINT {
    kIdsOkCaption = 850,
    kIdsCancelCaption = 851,
    kIdsHelpCaption = 852,
    kIdsDescription = 854,
    kIdsReadFailed = 1004,
    kIdsNameTooLong = 1007,
    kIdsUpdateFailed = 1010,
    kIdsCreateFailed = 1011,
    kIdsCreateRefused = 1012,
    kIdsNothingChosen = 1013,
    kIdsOtherSymbol = 1022,
    kIdsNotFound = 1027,
    kIdsWholeArray = 1206,
    kIdsCommandFailed = 8500,
};

const DWORD kHelpContext = 0x20070;
const DWORD kAccessFilterInputs = 0x01000000;
const DWORD kAccessFilterOutputs = 0x02000000;
const DWORD kTypeMaskAll = 0x17FFFFFF;
const DWORD kTypeMaskOff = 0x10000000;
const DWORD kTypeMaskEnumDint = 0x04000000;
const long kBrowseConstant = 4;
const char kAliasFullPath[] = "*";
// Characters of a name that the record's name field holds with its NUL.
const int kRecordNameChars = static_cast<int>(sizeof(Iec_GlobalVar::name)) - 1;

struct DataTypeNameEntry
{
    IEC_DATA_TYPE code;
    const char* name;
};

const DataTypeNameEntry kDataTypeNames[] = {
    {IEC_BOOL, "BOOL"},
    {IEC_BYTE, "BYTE"},
    {IEC_WORD, "WORD"},
    {IEC_INT, "INT"},
    {IEC_DWORD, "DWORD"},
    {IEC_DINT, "DINT"},
    {IEC_REAL, "REAL"},
    {IEC_DATE, "DATE"},
    {IEC_TIME, "TIME"},
    {IEC_TOD, "TIME_OF_DAY"},
    {IEC_DT, "DATE_AND_TIME"},
    {IEC_ANY, "IEC_ANY"},
    {IEC_SINT, "SINT"},
    {IEC_USINT, "USINT"},
    {IEC_UINT, "UINT"},
    {IEC_UDINT, "UDINT"},
    {IEC_LREAL, "LREAL"},
    {IEC_LWORD, "DATE"},
    {IEC_SDTIME, "REAL"},
    {static_cast<IEC_DATA_TYPE>(83), "StructAlarmId"},
    {static_cast<IEC_DATA_TYPE>(84), "StructTaskId"},
    {static_cast<IEC_DATA_TYPE>(85), "AnyObject"},
};

// The inserts fill the "%s" of the text in order; the text of an insert is
// not searched again.
std::string FillInserts(const std::string& text, const std::vector<const char*>& inserts)
{
    std::string result;
    std::string::size_type start = 0;
    for (const char* insert : inserts) {
        const std::string::size_type at = text.find("%s", start);
        if (at == std::string::npos)
            break;
        result.append(text, start, at - start).append(insert ? insert : "");
        start = at + 2;
    }
    return result.append(text, start, std::string::npos);
}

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
    place(r);
    ::MapWindowPoints(nullptr, hDialog, reinterpret_cast<POINT*>(&r), 2);
    ::MoveWindow(hChild, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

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
    DetachCallBack();
}

INT_PTR CDlgQORSymbolHelp::DoModal()
{
    const INT_PTR nResult = CDialog::DoModal();
    DetachCallBack();
    return nResult;
}

void CDlgQORSymbolHelp::DetachCallBack()
{
    if (m_pCallBackObject && m_pCallBack)
        m_pCallBackObject->SetDialog(nullptr);
    m_pCallBackObject = nullptr;
    m_pCallBack = YAV::CInterfacePtr<IYAVQORSymbolHelpCallback>();
}

const char* CDlgQORSymbolHelp::DataTypeName(IEC_DATA_TYPE dataType)
{
    for (const DataTypeNameEntry& entry : kDataTypeNames)
        if (entry.code == dataType)
            return entry.name;
    return "";
}

CString CDlgQORSymbolHelp::ReduceSymbolSearchText(const CString& strText)
{
    // The characters between the two positions go.
    auto drop = [&strText](int nFrom, int nTo) { return strText.Left(nFrom + 1) + strText.Mid(nTo); };
    const int nOpen = strText.Find('[');
    if (nOpen >= 0) {
        const int nClose = strText.Find(']', nOpen + 1);
        if (nClose > 0)
            return drop(nOpen, nClose);
        const int nStar = strText.Find('*', nOpen + 1);
        if (nStar > 0)
            return drop(nOpen, nStar);
        return strText;
    }
    const int nClose = strText.Find(']');
    const int nStar = strText.Find('*');
    if (nClose >= 0 && nStar > nClose)
        return drop(nClose, nStar);
    return strText;
}

void CDlgQORSymbolHelp::SetSymbolText(const wchar_t* pszText)
{
    m_strSymbolText = CString(pszText);
}

void CDlgQORSymbolHelp::GetSymbolText(BSTR* pText)
{
    *pText = ::SysAllocString(AnsiToWide(m_strSymbolText).c_str());
}

const CString& CDlgQORSymbolHelp::GetSelectedName() const
{
    return m_nLastFocus == IDC_QOR_SYMBOL_BROWSER ? m_strSymbolName : m_strAliasText;
}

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

    if (FAILED(::CoCreateInstance(CLSID_VEKAccess, nullptr, CLSCTX_INPROC_SERVER, IID_IVEKAccess,
                                  reinterpret_cast<void**>(m_pAccess.Receive()))) ||
        FAILED(m_pAccess->OpenProjectFromVEK_byCPU(m_cpuId, m_transactionId)) ||
        FAILED(m_pAccess->GetProjectObject(m_pProject.Receive())))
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
    if (nBackslash != std::string::npos && nBackslash > 0)
        project.erase(nBackslash);
    m_strProjectName = project;

    if (FAILED(m_pAccess->GetIdObject(m_rootChartId, &m_rootChartGuid)))
        return TRUE;

    K4U64 typeId = 0;
    bool bTypeFlag = false;
    K4QOR_TypeNameFromVarId(m_parameterId, typeId, m_strTypeName, &bTypeFlag, m_transactionId);
    if (m_strTypeName.empty())
        m_strTypeName = DataTypeName(m_parameterType);

    // The dialog keeps a reference until it ends, when it takes itself off the object.
    DetachCallBack();
    ATL::CComObject<QOR_SymbolHelpCallBack>* pCallBack = nullptr;
    if (FAILED(ATL::CComObject<QOR_SymbolHelpCallBack>::CreateInstance(&pCallBack)))
        return FALSE;
    pCallBack->SetDialog(this);
    pCallBack->QueryInterface(IID_IYAVQORSymbolHelpCallback, reinterpret_cast<void**>(m_pCallBack.Receive()));
    m_pCallBackObject = pCallBack;
    CGuidString chartId(m_rootChartGuid);
    chartId.UpdateText();
    m_ctrlSymbolHelp.Init(m_strChartName, m_strProjectName, chartId.GetAnsiText().c_str(), nullptr,
                          m_pProject.Get(), m_pCallBack.Get());

    const std::string browseType = m_strTypeName.empty() ? std::string("ANY") : m_strTypeName;

    IEC_OBJECT_TYPE kind;
    if (!ReadObjectType(m_parameterId, kind, m_transactionId).Succeeded())
        return FALSE;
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

    DWORD dwTypeMask = kTypeMaskAll & ~kTypeMaskOff;
    CString lowerType(browseType);
    lowerType.MakeLower();
    if (lowerType.Find("enum/dint") < 0)
        dwTypeMask &= ~kTypeMaskEnumDint;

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
        if (Item(caption.first) && text.LoadString(caption.second))
            ::SetWindowTextA(Item(caption.first), text);
    }

    // The browser first in the tab order, unless an alias is preset.
    if (m_strAliasText.IsEmpty() && m_gridAlias.m_hWnd && m_ctrlSymbolHelp.m_hWnd)
        m_gridAlias.SetWindowPos(m_ctrlSymbolHelp.m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return TRUE;
}

void CDlgQORSymbolHelp::OnSymbolChanged(const SymbolHelpRecord* pRecord)
{
    CString name(pRecord->name);
    const int nRange = name.Find("..");
    if (nRange > 0) {
        name = name.Left(nRange);
        const int nBracket = name.ReverseFind('[');
        name = nBracket >= 0 ? name.Left(nBracket) : CString();
    }
    CString path(pRecord->path);
    m_dwSymbolId = pRecord->symbolId;

    if (!path.IsEmpty()) {
        const bool bProject = (pRecord->flags & kSymbolFlagProject) != 0;
        const bool bDevice = (pRecord->flags & kSymbolFlagDevice) != 0;
        if ((bProject || bDevice) && !name.IsEmpty()) {
            // The name gets the last name of its parent in front.
            const CString parent = path.Left(path.GetLength() - (name.GetLength() + 1));
            name = parent.Mid(parent.ReverseFind('.') + 1) + "." + name;
        }
        const int nDot = path.Find('.');
        CString tail = nDot >= 0 ? path.Mid(nDot) : path;
        if (bProject) {
            path = "_project" + tail;
        } else {
            if (bDevice && nDot >= 0)
                tail.SetAt(0, '\\');
            path = "_device" + tail;
        }
    }
    m_strSymbolName = name;
    m_strSymbolPath = path;

    const CString comment(pRecord->comment);
    if (m_strSymbolName.IsEmpty()) {
        m_strDescription = comment;
        m_gridAlias.ShowAliasesOf(CString());
        ShowAliasIcons(false);
    } else {
        CString access;
        if (pRecord->accessFlags & kSymbolAccessRead)
            access += 'R';
        if (pRecord->accessFlags & kSymbolAccessWrite)
            access += 'W';
        const CString typeName(pRecord->typeName);
        CString format;
        format.LoadString(kIdsDescription);
        m_strDescription = FillInserts(format.str(), {m_strSymbolName, m_strSymbolPath, typeName, access, comment});
        m_gridAlias.ShowAliasesOf(m_strSymbolPath);
        ShowAliasIcons(true);
    }
    UpdateData(FALSE);
}

void CDlgQORSymbolHelp::ShowMessage(UINT nIdMsg, const char* lpszInsert)
{
    if (lpszInsert) {
        std::vector<const char*> inserts = {lpszInsert};
        DoVekMsgBox(m_hWnd, nIdMsg, &inserts, MB_ICONHAND, 0);
    } else {
        DoVekMsgBox(m_hWnd, nIdMsg, MB_ICONHAND, 0);
    }
}

void CDlgQORSymbolHelp::OnOK()
{
    // A running alias edit ends first, as Enter ends it; OK then takes what it
    // left. An edit that its checks keep open keeps the dialog open.
    if (!m_gridAlias.EndEditing())
        return;
    if (m_dwSymbolId == 0)
        ShowMessage(kIdsNothingChosen);
    else if (m_nLastFocus == IDC_QOR_SYMBOL_BROWSER)
        SaveGlobalVar(true);
    else if (m_nLastFocus == IDC_QOR_ALIAS_GRID)
        SaveGlobalVar(false);
    else
        Close(IDOK);
}

void CDlgQORSymbolHelp::SaveGlobalVar(bool bSymbol)
{
    Iec_GlobalVar record;
    std::memset(&record, 0, sizeof record);
    CBlobGlobalVar blob(0, m_transactionId);

    if (bSymbol) {
        if (m_strSymbolName.Find("[]") > 0) {
            ShowMessage(kIdsWholeArray);
            return;
        }
        m_strSymbolName.Trim();
    } else if (!m_gridAlias.GetSelectedAlias(m_strAliasText)) {
        ShowMessage(kIdsNothingChosen);
        return;
    }
    // Symbols and aliases alike stay below the maximum name length, so that
    // the host's buffer takes the name whole, and within the record's name field.
    const int nLimit = std::min(m_nMaxNameLength - 1, kRecordNameChars);
    const CString& name = bSymbol ? m_strSymbolName : m_strAliasText;
    if (name.GetLength() > nLimit) {
        ShowMessage(kIdsNameTooLong, FormatString("%d", nLimit).c_str());
        return;
    }

    CString text;
    K4U64 varId = 0;
    if (FindGlobalVar(m_cpuId, name, text, varId, m_transactionId)) {
        if (!EngineResult(iec_GlobalVarRead(varId, &record, m_transactionId)).Succeeded()) {
            ShowMessage(kIdsReadFailed);
            return;
        }
        if (bSymbol) {
            // A record that cannot be read cannot tell whose variable it is.
            if (!ReadBlob(blob, varId)) {
                ShowMessage(kIdsReadFailed);
                return;
            }
            const CString& fullPath = blob.GetFullPath();
            if (!fullPath.IsEmpty() && std::strcmp(fullPath, m_strSymbolPath) != 0) {
                ShowMessage(kIdsOtherSymbol);
                return;
            }
        }
    } else {
        record.dataType = m_parameterType;
    }
    SetRecordText(record.name, name);
    SetRecordText(record.secondText, text);   // cut to its field
    record.attributeWord = 0;

    if (varId == 0) {
        const EngineResult result(iec_GlobalVarWrite(m_cpuId, &record, &varId, m_transactionId));
        if (!result.Succeeded()) {
            const bool bRefused = result.Number() == kEngineAlreadyExists || result.Number() == kEngineNameNotAllowed;
            ShowMessage(bRefused ? kIdsCreateRefused : kIdsCreateFailed);
            return;
        }
    } else if (!EngineResult(iec_GlobalVarUpdate(varId, &record, m_transactionId)).Succeeded()) {
        ShowMessage(kIdsUpdateFailed);
        return;
    }
    blob.SetFullPath(bSymbol ? m_strSymbolPath : CString(kAliasFullPath));
    try {
        blob.Write(varId, m_transactionId);
    } catch (const Modela::CModelaException&) {
        // The variable stands without its symbol path; OK again writes it.
        ShowMessage(kIdsCommandFailed);
        return;
    }
    Close(IDOK);
}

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
    if (m_gridAlias.AliasesChanged())
        RefreshChartEditor();
    RECT r;
    GetWindowRect(&r);
    m_nKeptWidth = r.right - r.left;
    m_nKeptHeight = r.bottom - r.top;
    if (nResult == IDOK)
        CDialog::OnOK();
    else
        CDialog::OnCancel();
}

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
    if (FAILED(::CoCreateInstance(CLSID_VEKChartRefresh, nullptr, CLSCTX_ALL, IID_IVEKChartRefresh,
                                  reinterpret_cast<void**>(refresh.Receive()))))
        return;
    DWORD dwStatus = 0;
    refresh->RefreshChart(descriptor, title.c_str(), &dwStatus, 0);
}

BOOL CDlgQORSymbolHelp::OnCommand(WPARAM wParam, LPARAM lParam)
{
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
    UpdateData(TRUE);
    if (m_nSearchScope == 0) {
        m_gridAlias.SetFocus();
        const bool bFound = m_nSearchDirection == 0 ? m_gridAlias.FindPrevious(m_strSearchText)
                                                    : m_gridAlias.FindNext(m_strSearchText);
        if (!bFound)
            ShowMessage(kIdsNotFound, m_strSearchText);
        return;
    }
    m_strSearchText = ReduceSymbolSearchText(m_strSearchText);
    if (!m_ctrlSymbolHelp.Find(m_strSearchText, m_nSearchDirection))
        ShowMessage(kIdsNotFound, m_strSearchText);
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
    if (m_strSymbolName.Find("[]") > 0) {
        ShowMessage(kIdsWholeArray);
        return;
    }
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
    m_gridAlias.SetFocus();
    m_gridAlias.DeleteAliases();
}

void CDlgQORSymbolHelp::OnOptionChanged()
{
    UpdateData(TRUE);
}

BOOL CDlgQORSymbolHelp::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && m_hWnd && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        const bool bHandled = YAV::RunBarrier<bool>("CDlgQORSymbolHelp::PreTranslateMessage", true, [&] {
            const WPARAM vk = pMsg->wParam;
            if (vk == VK_RETURN && pMsg->hwnd == m_editSearch.m_hWnd) {
                Search();
                return true;
            }
            if (vk == VK_ESCAPE && m_gridAlias.m_hWnd && pMsg->hwnd == ::GetWindow(m_gridAlias.m_hWnd, GW_CHILD)) {
                m_gridAlias.CancelEditing();
                return true;
            }
            HWND hPanel = m_ctrlSymbolHelp.m_hWnd ? ::GetWindow(m_ctrlSymbolHelp.m_hWnd, GW_CHILD) : nullptr;
            HWND hInner = hPanel ? ::GetWindow(hPanel, GW_CHILD) : nullptr;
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
    m_bRectKnown = true;
    HWND hBrowser = Item(IDC_QOR_SYMBOL_BROWSER);
    HWND hDescription = Item(IDC_SYMBOLHELP_DESCRIPTION);
    if (!hBrowser || !hDescription)
        return;
    RECT r;
    ::GetWindowRect(hBrowser, &r);
    m_nMargin = r.left - m_rectStart.left;
    ::GetWindowRect(hDescription, &r);
    m_nDescriptionHeight = r.bottom - r.top;
    if (m_gridAlias.m_hWnd) {
        m_gridAlias.GetClientRect(&r);
        m_gridAlias.SetColWidth(1, 1, r.right);
    }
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
    if (!m_bLayoutDone)
        return;
    RECT rc;
    GetWindowRect(&rc);
    const LONG L = rc.left, R = rc.right, B = rc.bottom;
    const LONG t = (R - L) / 3;
    const LONG m = m_nMargin;
    const LONG h = m_nDescriptionHeight;
    const LONG q = m / 3;
    const LONG g = 2 * q;
    const SIZE ok = ChildSize(m_hWnd, IDOK);
    const LONG w = ok.cx, k = ok.cy;
    const LONG s = ChildSize(m_hWnd, IDC_SYMBOLHELP_BACK).cx;
    const LONG f = ChildSize(m_hWnd, IDC_SYMBOLHELP_DIRECTION_FRAME).cy;
    const LONG X = R - m - t + g;
    // Sets edges; every other edge stays where it is.
    auto keepSize = [](RECT& r, LONG left, LONG top) {
        r.right = left + (r.right - r.left);
        r.bottom = top + (r.bottom - r.top);
        r.left = left;
        r.top = top;
    };
    auto button = [](RECT& r, LONG left, LONG top, LONG width, LONG height) {
        r = RECT{left, top, left + width, top + height};
    };

    MoveChild(m_hWnd, IDC_QOR_SYMBOL_BROWSER, [&](RECT& r) {
        r.right = R - 2 * m - t;
        r.bottom = B - 4 * m - h;
    });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_DESCRIPTION_FRAME, [&](RECT& r) {
        // The frame goes with the description: its height kept, its right edge beside the description's.
        const LONG height = r.bottom - r.top;
        r.top = B - 3 * m - h - q;
        r.right = R - 2 * m - t + q;
        r.bottom = r.top + height;
    });
    if (HWND hFrame = Item(IDC_SYMBOLHELP_DESCRIPTION_FRAME))
        ::InvalidateRect(hFrame, nullptr, TRUE);
    MoveChild(m_hWnd, IDC_SYMBOLHELP_DESCRIPTION, [&](RECT& r) {
        r.top = B - 3 * m - h + q;
        r.right = R - 2 * m - t;
        r.bottom = r.top + h;
    });
    MoveChild(m_hWnd, IDOK, [&](RECT& r) { button(r, L + m, B - 2 * m, w, k); });
    MoveChild(m_hWnd, IDCANCEL, [&](RECT& r) { button(r, L + 3 * m + 2 * w, B - 2 * m, w, k); });
    MoveChild(m_hWnd, IDHELP, [&](RECT& r) { button(r, L + 4 * m + 3 * w, B - 2 * m, w, k); });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_ALIAS_FRAME, [&](RECT& r) {
        r.left = R - m - t;
        r.right = R - m;
        r.bottom = B - m;
    });
    for (int i = 0; i < 5; ++i)
        MoveChild(m_hWnd, IDC_SYMBOLHELP_BACK + i, [&](RECT& r) { button(r, X + i * s, r.top, s, s); });
    MoveChild(m_hWnd, IDC_QOR_ALIAS_GRID, [&](RECT& r) {
        r.left = X;
        r.right = R - m - g;
        r.bottom = B - 5 * m - 6 * g;
    });
    if (m_gridAlias.m_hWnd) {
        RECT client;
        m_gridAlias.GetClientRect(&client);
        m_gridAlias.SetColWidth(1, 1, client.right);
    }
    MoveChild(m_hWnd, IDC_SYMBOLHELP_SEARCH_TEXT, [&](RECT& r) {
        const LONG height = r.bottom - r.top;
        r.left = X;
        r.top = B - 6 * m - 4 * g;
        r.right = R - m - 2 * g - w;
        r.bottom = r.top + height;
    });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_SEARCH, [&](RECT& r) { button(r, R - m - g - w, B - 6 * m - 4 * g - 1, w, k); });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_DIRECTION_FRAME, [&](RECT& r) {
        button(r, X, B - m - 2 * g - 2 * f, R - m - g - X, f);
    });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_SCOPE_FRAME, [&](RECT& r) { button(r, X, B - m - g - f, R - m - g - X, f); });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_BACKWARD, [&](RECT& r) { keepSize(r, X + g, B - 3 * m - 2 * g - f); });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_FORWARD_SEARCH, [&](RECT& r) { keepSize(r, X + g, B - 2 * m - 2 * g - f); });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_IN_ALIASES, [&](RECT& r) { keepSize(r, X + g, B - 3 * m - g); });
    MoveChild(m_hWnd, IDC_SYMBOLHELP_IN_SYMBOLS, [&](RECT& r) { keepSize(r, X + g, B - 2 * m - g); });
}

void CDlgQORSymbolHelp::OnGetMinMaxInfo(MINMAXINFO* pMinMaxInfo)
{
    if (m_bRectKnown) {
        const POINT start = {m_rectStart.right - m_rectStart.left, m_rectStart.bottom - m_rectStart.top};
        pMinMaxInfo->ptMinTrackSize = start;
        if (!m_bLayoutDone)
            pMinMaxInfo->ptMaxTrackSize = start;
    }
    CDialog::OnGetMinMaxInfo(pMinMaxInfo);
}
