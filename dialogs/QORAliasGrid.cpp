#include "QORAliasGrid.h"

#include <objbase.h>

#include <algorithm>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "DialogMessage.h"
#include "DlgVekMessageBox.h"
#include "CompilerKeyWords.h"
#include "Exceptions.h"
#include "HostCall.h"
#include "IQORSymbolHelpDialog.h"
#include "SmartFree.h"
#include "StringEx.h"
#include "Trace.h"

#include "classlib/module.h"

namespace {

// Messages of the grid, string resources of the language library.
const UINT kIdsAliasExists = 1200;
const UINT kIdsNameTooLong = 1201;
const UINT kIdsNameReserved = 1202;
const UINT kIdsRemoveFailed = 1203;
const UINT kIdsSetFailed = 1204;
const UINT kIdsNoChangeTitle = 8020;
const UINT kIdsNoChangeText = 8021;
const UINT kIdsNoAliasInterface = 8500;

const ROWCOL kAliasCol = 1;
const WORD kSelectionMask = GX_SELROW | GX_SELCELL | GX_SELMULTIPLE;
// Without GX_DISPLAYEDITWND a move makes the cell current but does not open it for typing.
const UINT kMoveFlags = GX_INVALIDATE | GX_SCROLLINVIEW;
const UINT kEditFlags = GX_INVALIDATE | GX_SCROLLINVIEW | GX_DISPLAYEDITWND;

// The key-word check: a reserved name's code that still passes as a name,
// and where its failures are reported from.
const DWORD kKeyWordAccepted = 84;
const char kSourceFile[] = "QORAliasGrid";
// Goes into each exception of CheckKeyWord as the line, whichever step failed.
const int kKeyWordLine = 226;
const char kKeyWordCall[] = "pQWT_CompilerKeyWords->isLangReservedName(\"\", strAlias, &dwRet)";

// setAlias: true when it succeeded with status 0.
bool SetAlias(IVEKPlan* pPlan, const char* lpszSymbolPath, const char* lpszAlias)
{
    DWORD dwStatus = 0;
    const HRESULT hr = pPlan->setAlias(lpszSymbolPath, lpszAlias, &dwStatus);
    return YAV::HostCallOk(hr, dwStatus);
}

// One change of the chart object: once begun, it is ended on every path.
class CChartChange
{
public:
    CChartChange(IVEKAccess* pAccess, const GUID& id) : m_pAccess(pAccess), m_id(id) {}
    ~CChartChange() { End(); }
    // A copy would end the same change a second time.
    CChartChange(const CChartChange&) = delete;
    CChartChange& operator=(const CChartChange&) = delete;

    // BeginObjectChange; only S_OK begins. The chart's alias interface may still be missing.
    bool Begin()
    {
        YAV::CInterfacePtr<IUnknown> pObject;
        m_bOpen = m_pAccess && YAV::HostCallOk(m_pAccess->BeginObjectChange(m_id, pObject.Receive()));
        if (m_bOpen && pObject)
            pObject->QueryInterface(IID_IVEKPlan, reinterpret_cast<void**>(m_pPlan.Receive()));
        return m_bOpen;
    }
    IVEKPlan* Plan() const { return m_pPlan.Get(); }
    void Commit() { m_pAccess->CommitChanges(); }
    void End()
    {
        m_pPlan = YAV::CInterfacePtr<IVEKPlan>();
        if (m_bOpen) {
            m_bOpen = false;
            m_pAccess->EndObjectChange(m_id);
        }
    }

private:
    // Borrowed without a reference; the grid's own m_pAccess keeps the object while a change runs.
    IVEKAccess* m_pAccess;
    GUID m_id;
    bool m_bOpen = false;
    YAV::CInterfacePtr<IVEKPlan> m_pPlan;
};

// The key-word object's verdict on a name: returns when the name is not
// reserved; a reserved name's code comes as CBasisKvException, a failed call as CComException.
void CheckKeyWord(const CString& strAlias)
{
    YAV::CInterfacePtr<IQWTCompilerKeyWords> pKeyWords;
    const HRESULT hr = ::CoCreateInstance(CLSID_QWTCompilerKeyWords, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_IQWTCompilerKeyWords, reinterpret_cast<void**>(pKeyWords.Receive()));
    YAV::RequireHostCall(SUCCEEDED(hr) && !pKeyWords ? E_NOINTERFACE : hr,
                         "CoCreateInstance(CLSID_QWTCompilerKeyWords)", kSourceFile, kKeyWordLine);
    DWORD dwRet = 0;
    YAV::RequireHostCall(pKeyWords->isLangReservedName("", strAlias, &dwRet), kKeyWordCall, kSourceFile, kKeyWordLine);
    if (LOWORD(dwRet) != 0)
        throw YAV::CBasisKvException(LOWORD(dwRet), kKeyWordCall, kSourceFile, kKeyWordLine);
}

} // namespace

CQORAliasGrid::~CQORAliasGrid() = default;

BOOL CQORAliasGrid::Init(IVEKAccess* pAccess, const GUID& idRootPlan, int nMaxNameLength)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!Initialize())
        return FALSE;
    EnableWheelMouse(TRUE);
    SetScrollBarMode(SB_VERT, gxnAutomatic, TRUE);
    SetDrawingTechnique(gxDrawUsingMemDC);
    CGXGridParam* pParam = GetParam();
    pParam->EnableUndo(FALSE);
    SetColCount(1);
    pParam->EnableTrackColWidth(FALSE);
    pParam->EnableTrackRowHeight(FALSE);
    SetRowHeight(0, 0, 0);
    SetColWidth(0, 0, 0);
    pParam->EnableSelection(kSelectionMask);
    SetReadOnly(TRUE);
    // The kit's cell editor, the grid's first child, gets an id apart from the dialog's buttons.
    if (HWND hEditor = ::GetWindow(m_hWnd, GW_CHILD))
        ::SetWindowLongPtrA(hEditor, GWLP_ID, IDC_QOR_ALIAS_EDITOR);

    m_pAccess.Set(pAccess);
    m_idRootPlan = idRootPlan;
    m_aliases.SetMaxNameLength(nMaxNameLength);
    if (m_pAccess)
        LoadAliases();
    return TRUE;
}

void CQORAliasGrid::LoadAliases()
{
    YAV::CInterfacePtr<IUnknown> pObject;
    m_pAccess->GetObjectAsync(m_idRootPlan, pObject.Receive());
    YAV::CInterfacePtr<IVEKPlan> pPlan;
    if (pObject)
        pObject->QueryInterface(IID_IVEKPlan, reinterpret_cast<void**>(pPlan.Receive()));
    if (!pPlan) {
        ShowDialogMessage(m_hWnd, kIdsNoAliasInterface);
        return;
    }

    char** ppAliases = nullptr;
    DWORD dwCount = 0;
    DWORD dwStatus = 0;
    const HRESULT hr = pPlan->getAliases(&ppAliases, &dwCount, &dwStatus);
    const boost::shared_ptr<char*> aliases(
        ppAliases, kv::CSmartFree<kv::CCoTaskMemFree, kv::CCoTaskMemFree>::CArrayElements(ppAliases ? dwCount : 0));
    if (!YAV::HostCallOk(hr) || !aliases)
        return;
    for (DWORD i = 0; i < dwCount; ++i) {
        const char* lpszAlias = aliases.get()[i];
        if (!lpszAlias || !*lpszAlias)
            continue;
        char* lpszSymbolPath = nullptr;
        DWORD dwAliasStatus = 0;
        const HRESULT hrAlias = pPlan->getAlias(lpszAlias, &lpszSymbolPath, &dwAliasStatus);
        const std::unique_ptr<char, kv::CCoTaskMemFree> symbolPath(lpszSymbolPath);
        if (YAV::HostCallSucceeded(hrAlias, dwAliasStatus))
            m_aliases.SetAlias(lpszAlias, lpszSymbolPath);
    }
}

void CQORAliasGrid::ShowAliasesOf(const CString& strSymbolPath)
{
    // A running edit of the rows shown so far ends without a change.
    if (m_bEditing) {
        m_bEditing = false;
        if (CGXControl* pControl = GetCurrentCellControl())
            pControl->SetActive(FALSE);
    }
    SetLocked(false);
    SetRowCount(0);
    m_strSymbolPath = strSymbolPath;
    for (const CString& strAlias : m_aliases.AliasesOf(m_strSymbolPath)) {
        const ROWCOL nRow = GetRowCount() + 1;
        InsertRows(nRow, 1);
        SetValueRange(CGXRange(nRow, kAliasCol), strAlias);
    }
    SetLocked(!m_bEditing);
}

// An alias that the grid does not list leaves the current cell where it is. A successful move
// arrives in OnMovedCurrentCell and so in the history.
void CQORAliasGrid::SelectAlias(const CString& strAlias)
{
    if (const ROWCOL nRow = RowOf(strAlias))
        SetCurrentCell(nRow, kAliasCol, kMoveFlags);
}

// Answers only for exactly one selected row; with none or several, strAlias keeps its value.
bool CQORAliasGrid::GetSelectedAlias(CString& strAlias)
{
    CRowColArray rows;
    if (GetSelectedRows(rows, TRUE) != 1)
        return false;
    strAlias = GetValueRowCol(rows.front(), kAliasCol);
    return true;
}

bool CQORAliasGrid::IsAliasCorrect(const CString& strAlias)
{
    switch (m_aliases.CheckName(strAlias)) {
    case CQORAliasList::NameCheck::TooLong:
        ShowDialogMessage(m_hWnd, kIdsNameTooLong, FormatString("%d", m_aliases.GetMaxNameLength()).c_str());
        return false;
    case CQORAliasList::NameCheck::AliasExists:
        ShowDialogMessage(m_hWnd, kIdsAliasExists);
        return false;
    case CQORAliasList::NameCheck::Ok:
        break;
    }
    try {
        CheckKeyWord(strAlias);
        return true;
    } catch (const YAV::CBasisKvException& e) {
        YAV::TraceException(e, YAV::TRACE_LEVEL_WARNING);
        if (e.GetCode() == kKeyWordAccepted)
            return true;
        ShowDialogMessage(m_hWnd, kIdsNameReserved, strAlias);
        return false;
    } catch (...) {
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, "CQORAliasGrid::IsAliasCorrect", "Error checking alias");
        return true;
    }
}

bool CQORAliasGrid::NewAlias()
{
    // A running edit ends first, before the new row's number is taken (an
    // empty new row or a rename to nothing takes its row along); one that its
    // checks keep open stays as it is.
    if (!EndEditing())
        return false;
    SetLocked(false);
    const ROWCOL nRow = GetRowCount() + 1;
    if (!InsertRows(nRow, 1)) {
        SetLocked(true);
        return false;
    }
    if (!SetCurrentCell(nRow, kAliasCol, kEditFlags)) {
        RemoveRows(nRow, nRow);
        SetLocked(true);
        return false;
    }
    m_bEditing = true;
    m_strOldName.Empty();
    HistoryAdd(m_strOldName);
    return true;
}

bool CQORAliasGrid::RenameAlias()
{
    CGXControl* pControl = GetCurrentCellControl();
    // A running edit keeps its old name.
    if (!pControl || m_bEditing)
        return false;
    pControl->SetActive(TRUE);
    // The name before the edit: OnValidateCell removes it from the chart, and CancelEditing puts
    // it back into the cell.
    pControl->GetCurrentText(m_strOldName);
    SetLocked(false);
    m_bEditing = true;
    return true;
}

bool CQORAliasGrid::EndEditing()
{
    ROWCOL nRow = 0, nCol = 0;
    CGXControl* pControl = GetCurrentCellControl();
    if (pControl && pControl->IsActive() && GetCurrentCell(nRow, nCol))
        SetCurrentCell(nRow, nCol, kMoveFlags);   // the kit ends the edit through OnEndEditing
    else if (m_bEditing)
        CancelEditing();                          // no editor left to take the text from
    return !m_bEditing;
}

BOOL CQORAliasGrid::OnStartEditing(ROWCOL, ROWCOL)
{
    // Refuses typing or a click that would start an edit without NewAlias or RenameAlias.
    if (!m_bEditing)
        return FALSE;
    GetCurrentText(m_strOldName);
    return TRUE;
}

BOOL CQORAliasGrid::OnEndEditing(ROWCOL nRow, ROWCOL nCol)
{
    // A new row is validated here whatever the base class would decide, so that one left empty is
    // removed.
    if (m_bEditing && m_strOldName.IsEmpty())
        return OnValidateCell(nRow, nCol);
    return CGXGridWnd::OnEndEditing(nRow, nCol);
}

BOOL CQORAliasGrid::OnValidateCell(ROWCOL nRow, ROWCOL nCol)
{
    if (!m_bEditing)
        return TRUE;
    CString strText;
    GetCurrentText(strText);

    if (strText.IsEmpty() && m_strOldName.IsEmpty()) {
        // An empty new row goes; the row after it, or the one above, becomes current.
        m_bEditing = false;
        const ROWCOL nRows = GetRowCount();
        if (nRow < nRows)
            SetCurrentCell(nRow + 1, nCol, kMoveFlags);
        else if (nRows > 1)
            SetCurrentCell(nRow - 1, nCol, kMoveFlags);
        RemoveRows(nRow, nRow);
        return EditEnded();
    }
    if (strText == m_strOldName) {
        m_bEditing = false;
        return EditEnded();
    }

    CChartChange change(m_pAccess.Get(), m_idRootPlan);
    if (!change.Begin()) {
        ShowChangeRefused();
        return FALSE;
    }
    IVEKPlan* pPlan = change.Plan();
    if (!pPlan) {
        change.End();
        ShowDialogMessage(m_hWnd, kIdsNoAliasInterface);
        return FALSE;
    }
    // The new name is checked before the old one of a rename leaves the
    // chart, so that a refused name leaves the chart as it was.
    if (!strText.IsEmpty() && !IsAliasCorrect(strText)) {
        change.End();
        ::SetFocus(m_hWnd);
        if (CGXControl* pControl = GetCurrentCellControl())
            pControl->SetActive(TRUE);
        return FALSE;
    }
    const bool bChangedBefore = m_bAliasesChanged;
    CString strOldPath;
    if (!m_strOldName.IsEmpty()) {
        if (!SetAlias(pPlan, "", m_strOldName)) {
            change.End();
            ShowDialogMessage(m_hWnd, kIdsRemoveFailed);
            return FALSE;
        }
        strOldPath = m_aliases.SymbolPathOf(m_strOldName);
        if (strOldPath.IsEmpty())
            strOldPath = m_strSymbolPath;
        m_aliases.RemoveAlias(m_strOldName);
        m_bAliasesChanged = true;
    }
    if (strText.IsEmpty()) {
        m_bEditing = false;
        RemoveRows(nRow, nRow);
        MoveToRowOrLast(nRow);
    } else {
        if (!SetAlias(pPlan, m_strSymbolPath, strText)) {
            // The old alias of a rename goes back, so that the chart stays as
            // it was; the edit stays open on the new text.
            if (!m_strOldName.IsEmpty()) {
                if (SetAlias(pPlan, strOldPath, m_strOldName)) {
                    m_aliases.SetAlias(m_strOldName, strOldPath);
                    m_bAliasesChanged = bChangedBefore;
                } else {
                    // It is gone for good: the edit goes on as one of a new alias.
                    HistoryRemove(m_strOldName);
                    m_strOldName.Empty();
                    change.Commit();
                }
            }
            change.End();
            ShowDialogMessage(m_hWnd, kIdsSetFailed);
            return FALSE;
        }
        m_aliases.SetAlias(strText, m_strSymbolPath);
        m_bEditing = false;
        m_bAliasesChanged = true;
        m_aliases.HistoryRename(strText);
        SetCurrentCell(nRow, nCol, kMoveFlags);
    }
    change.Commit();
    change.End();
    return EditEnded();
}

void CQORAliasGrid::CancelEditing()
{
    // Without an edit there is no old name to give back: an open editor only closes.
    if (!m_bEditing) {
        if (CGXControl* pControl = GetCurrentCellControl())
            pControl->SetActive(FALSE);
        SetLocked(true);
        return;
    }
    m_bEditing = false;
    ROWCOL nRow = 0, nCol = 0;
    if (GetCurrentCell(nRow, nCol)) {
        SetLocked(false);
        if (m_strOldName.IsEmpty()) {
            RemoveRows(nRow, nRow);
            MoveToRowOrLast(nRow);
        } else {
            SetValueRange(CGXRange(nRow, nCol), m_strOldName);
            SetCurrentCell(nRow, nCol, GX_INVALIDATE);
        }
    }
    SetLocked(true);
}

bool CQORAliasGrid::DeleteAliases()
{
    CRowColArray rows;
    if (GetSelectedRows(rows, TRUE) == 0)
        return true;
    CChartChange change(m_pAccess.Get(), m_idRootPlan);
    if (!change.Begin() || !change.Plan())
        return false;
    IVEKPlan* pPlan = change.Plan();

    SetLocked(false);
    // The old name of a running rename leaves the chart first.
    CString strRemoved;
    if (m_bEditing) {
        m_bEditing = false;
        if (CGXControl* pControl = GetCurrentCellControl())
            pControl->SetCurrentText("");
        if (!m_strOldName.IsEmpty() && SetAlias(pPlan, "", m_strOldName)) {
            m_aliases.RemoveAlias(m_strOldName);
            m_bAliasesChanged = true;
            strRemoved = m_strOldName;
        }
    }
    for (CRowColArray::const_reverse_iterator it = rows.rbegin(); it != rows.rend(); ++it) {
        const CString strAlias = GetValueRowCol(*it, kAliasCol);
        if (strAlias.IsEmpty()) {
            RemoveRows(*it, *it);
            continue;
        }
        // The row of that rename still shows its old name, which has gone already.
        if (strAlias == strRemoved || SetAlias(pPlan, "", strAlias)) {
            m_aliases.RemoveAlias(strAlias);
            HistoryRemove(strAlias);
            RemoveRows(*it, *it);
            m_bAliasesChanged = true;
        }
    }
    SetLocked(true);
    change.Commit();
    change.End();

    MoveToRowOrLast(rows.front());
    CString strCurrent;
    if (GetCurrentText(strCurrent))
        HistoryAdd(strCurrent);
    return true;
}

// Moves by the user and by code both end up here; HistoryAdd ignores the one that merely shows the
// current history entry.
void CQORAliasGrid::OnMovedCurrentCell(ROWCOL nRow, ROWCOL nCol)
{
    HistoryAdd(GetValueRowCol(nRow, nCol));
    CGXGridWnd::OnMovedCurrentCell(nRow, nCol);
}

void CQORAliasGrid::OnSetFocus(HWND hOldWnd)
{
    CGXGridWnd::OnSetFocus(hOldWnd);
    // The dialog needs the control used last to choose between the symbol's name and the alias.
    if (IQORSymbolHelpDialog* pDialog = Dialog())
        pDialog->SetLastFocus(IDC_QOR_ALIAS_GRID);
}

void CQORAliasGrid::HistoryAdd(const CString& strAlias)
{
    const bool bHadForward = m_aliases.CanGoForward();
    if (!m_aliases.HistoryAdd(strAlias))
        return;
    IQORSymbolHelpDialog* pDialog = Dialog();
    if (bHadForward && pDialog)
        pDialog->SetForwardIcon(false);
    if (m_aliases.CanGoBack() && pDialog)
        pDialog->SetBackIcon(true);
}

void CQORAliasGrid::HistoryRemove(const CString& strAlias)
{
    m_aliases.HistoryRemove(strAlias);
}

bool CQORAliasGrid::HistoryBack()
{
    if (m_aliases.HistoryBack())
        ShowHistoryEntry();
    return true;
}

bool CQORAliasGrid::HistoryForward()
{
    if (m_aliases.HistoryForward())
        ShowHistoryEntry();
    return true;
}

void CQORAliasGrid::ShowHistoryEntry()
{
    const CString strAlias = m_aliases.HistoryCurrent();
    const CString strSymbolPath = m_aliases.SymbolPathOf(strAlias);
    if (IQORSymbolHelpDialog* pDialog = Dialog()) {
        pDialog->SetBackIcon(m_aliases.CanGoBack());
        pDialog->SetForwardIcon(m_aliases.CanGoForward());
    }
    if (strSymbolPath != m_strSymbolPath)
        ShowSymbol(strSymbolPath);
    SelectAlias(strAlias);
}

bool CQORAliasGrid::FindNext(const CString& strPattern)
{
    CString strCurrent;
    const bool bCurrent = GetCurrentText(strCurrent);
    CQORAliasList::CFound found;
    return m_aliases.FindNext(strPattern, bCurrent ? &strCurrent : nullptr, found) && ShowFound(found);
}

bool CQORAliasGrid::FindPrevious(const CString& strPattern)
{
    CString strCurrent;
    const bool bCurrent = GetCurrentText(strCurrent);
    CQORAliasList::CFound found;
    return m_aliases.FindPrevious(strPattern, bCurrent ? &strCurrent : nullptr, found) && ShowFound(found);
}

bool CQORAliasGrid::ShowFound(const CQORAliasList::CFound& found)
{
    if (found.strSymbolPath != m_strSymbolPath)
        ShowSymbol(found.strSymbolPath);
    SelectAlias(found.strAlias);
    return true;
}

// Null when the parent window is not a symbol-help dialog, so each caller tests it.
IQORSymbolHelpDialog* CQORAliasGrid::Dialog() const
{
    return IQORSymbolHelpDialog::FromControl(m_hWnd);
}

void CQORAliasGrid::ShowChangeRefused()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString strText;
    strText.LoadString(kIdsNoChangeText);
    DoVekMsgBox(m_hWnd, kIdsNoChangeTitle, strText, MB_ICONHAND, 0);
}

void CQORAliasGrid::SetLocked(bool bLocked)
{
    // Read-only cells refuse changes only while this flag is set; clearing it lets code and a
    // running edit write to them.
    if (CGXGridParam* pParam = GetParam())
        pParam->m_bLockReadOnly = bLocked;
}

// Common end of a finished edit. Its TRUE is passed on by OnValidateCell as the verdict that the
// cell may be left.
BOOL CQORAliasGrid::EditEnded()
{
    SetLocked(true);
    if (IQORSymbolHelpDialog* pDialog = Dialog()) {
        pDialog->SetButtonIcon(IDC_QOR_NEW_ALIAS, IDI_QOR_NEW_ALIAS);
        pDialog->SetButtonIcon(IDC_QOR_RENAME_ALIAS, IDI_QOR_RENAME_ALIAS);
    }
    return TRUE;
}

bool CQORAliasGrid::GetCurrentText(CString& strText)
{
    CGXControl* pControl = GetCurrentCellControl();
    if (!pControl)
        return false;
    // The control's text includes typing that has not yet been stored in the cell, which
    // GetValueRowCol would not show.
    pControl->GetCurrentText(strText);
    return true;
}

void CQORAliasGrid::ShowSymbol(const CString& strSymbolPath)
{
    if (IQORSymbolHelpDialog* pDialog = Dialog()) {
        // The text has to be set first, since SelectFromText makes the browser select what it
        // says.
        pDialog->SetSymbolText(AnsiToWide(strSymbolPath).c_str());
        pDialog->SelectFromText();
    }
}

void CQORAliasGrid::MoveToRowOrLast(ROWCOL nRow)
{
    // With three rows left, row 5 becomes row 3; an empty grid has no cell to move to.
    if (const ROWCOL nRows = GetRowCount())
        SetCurrentCell(std::min(nRow, nRows), kAliasCol, kMoveFlags);
}

ROWCOL CQORAliasGrid::RowOf(const CString& strAlias) const
{
    // Compares the rows' displayed names, so an alias of another symbol gives 0 even though the
    // map knows it.
    for (ROWCOL nRow = 1; nRow <= GetRowCount(); ++nRow)
        if (GetValueRowCol(nRow, kAliasCol) == strAlias)
            return nRow;
    return 0;
}
