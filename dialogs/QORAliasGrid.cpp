#include "QORAliasGrid.h"

#include <mbstring.h>
#include <objbase.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include <boost/shared_ptr.hpp>

#include "DlgVekMessageBox.h"
#include "CompilerKeyWords.h"
#include "Exceptions.h"
#include "IQORSymbolHelpDialog.h"
#include "SmartFree.h"
#include "StringEx.h"
#include "Trace.h"

#include "classlib/module.h"

namespace {

// Messages of the grid, string resources of the language library.
const UINT kMsgAliasExists = 1200;
const UINT kMsgNameTooLong = 1201;
const UINT kMsgNameReserved = 1202;
const UINT kMsgRemoveFailed = 1203;
const UINT kMsgSetFailed = 1204;
const UINT kMsgNoChangeTitle = 8020;
const UINT kMsgNoChangeText = 8021;
const UINT kMsgNoAliasInterface = 8500;

const ROWCOL kAliasCol = 1;
const WORD kSelectionMask = GX_SELROW | GX_SELCELL | GX_SELMULTIPLE;
const UINT kMoveFlags = GX_INVALIDATE | GX_SCROLLINVIEW;
const UINT kEditFlags = GX_INVALIDATE | GX_SCROLLINVIEW | GX_DISPLAYEDITWND;

// The history keeps this many aliases.
const size_t kHistorySize = 10;

// The key-word check: a reserved name's code that still passes as a name,
// and where its failures are reported from.
const DWORD kKeyWordAccepted = 84;
const char kSourceFile[] = "QORAliasGrid";
const int kKeyWordLine = 226;
const char kKeyWordCall[] = "pQWT_CompilerKeyWords->isLangReservedName(\"\", strAlias, &dwRet)";

int MbsCompare(const CString& a, const CString& b)
{
    return ::_mbscmp(reinterpret_cast<const unsigned char*>(a.GetString()),
                     reinterpret_cast<const unsigned char*>(b.GetString()));
}

std::string UpperCased(const CString& str)
{
    std::string text = str.str();
    if (!text.empty())
        ::_mbsupr(reinterpret_cast<unsigned char*>(&text[0]));
    return text;
}

// setAlias: true when it succeeded with status 0.
bool SetAlias(IVEKPlan* pPlan, const char* lpszSymbolPath, const char* lpszAlias)
{
    DWORD dwStatus = 0;
    return pPlan->setAlias(lpszSymbolPath, lpszAlias, &dwStatus) == S_OK && dwStatus == 0;
}

// One change of the chart object: once begun, it is ended on every path.
class CChartChange
{
public:
    CChartChange(IVEKAccess* pAccess, const GUID& id) : m_pAccess(pAccess), m_id(id) {}
    ~CChartChange() { End(); }
    CChartChange(const CChartChange&) = delete;
    CChartChange& operator=(const CChartChange&) = delete;

    // BeginObjectChange; only S_OK begins. The chart's alias interface may still be missing.
    bool Begin()
    {
        YAV::CInterfacePtr<IUnknown> pObject;
        m_bOpen = m_pAccess && m_pAccess->BeginObjectChange(m_id, pObject.Receive()) == S_OK;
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
    HRESULT hr = ::CoCreateInstance(CLSID_QWTCompilerKeyWords, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IQWTCompilerKeyWords, reinterpret_cast<void**>(pKeyWords.Receive()));
    if (FAILED(hr) || !pKeyWords)
        throw YAV::CComException(FAILED(hr) ? hr : E_NOINTERFACE, "CoCreateInstance(CLSID_QWTCompilerKeyWords)",
                                 kSourceFile, kKeyWordLine);
    DWORD dwRet = 0;
    hr = pKeyWords->isLangReservedName("", strAlias, &dwRet);
    if (FAILED(hr))
        throw YAV::CComException(hr, kKeyWordCall, kSourceFile, kKeyWordLine);
    if (LOWORD(dwRet) != 0)
        throw YAV::CBasisKvException(LOWORD(dwRet), kKeyWordCall, kSourceFile, kKeyWordLine);
}

} // namespace

bool CQORAliasGrid::CMbsLess::operator()(const CString& a, const CString& b) const
{
    return MbsCompare(a, b) < 0;
}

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
    m_nMaxNameLength = nMaxNameLength;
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
        ShowMessage(kMsgNoAliasInterface);
        return;
    }

    char** ppAliases = nullptr;
    DWORD dwCount = 0;
    DWORD dwStatus = 0;
    const HRESULT hr = pPlan->getAliases(&ppAliases, &dwCount, &dwStatus);
    const boost::shared_ptr<char*> aliases(
        ppAliases, kv::CSmartFree<kv::CCoTaskMemFree, kv::CCoTaskMemFree>::CArrayElements(ppAliases ? dwCount : 0));
    if (hr != S_OK || !aliases)
        return;
    for (DWORD i = 0; i < dwCount; ++i) {
        const char* lpszAlias = aliases.get()[i];
        if (!lpszAlias || !*lpszAlias)
            continue;
        char* lpszSymbolPath = nullptr;
        DWORD dwAliasStatus = 0;
        const HRESULT hrAlias = pPlan->getAlias(lpszAlias, &lpszSymbolPath, &dwAliasStatus);
        const std::unique_ptr<char, kv::CCoTaskMemFree> symbolPath(lpszSymbolPath);
        if (SUCCEEDED(hrAlias) && dwAliasStatus == 0)
            m_mapAliases[lpszAlias] = lpszSymbolPath;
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
    if (!m_strSymbolPath.IsEmpty()) {
        for (const CAliasMap::value_type& entry : m_mapAliases) {
            if (entry.second != m_strSymbolPath)
                continue;
            const ROWCOL nRow = GetRowCount() + 1;
            InsertRows(nRow, 1);
            SetValueRange(CGXRange(nRow, kAliasCol), entry.first);
        }
    }
    SetLocked(!m_bEditing);
}

void CQORAliasGrid::SelectAlias(const CString& strAlias)
{
    if (const ROWCOL nRow = RowOf(strAlias))
        SetCurrentCell(nRow, kAliasCol, kMoveFlags);
}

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
    if (strAlias.GetLength() > m_nMaxNameLength) {
        ShowMessage(kMsgNameTooLong, FormatString("%d", m_nMaxNameLength).c_str());
        return false;
    }
    const CAliasMap::const_iterator it = m_mapAliases.find(strAlias);
    if (it != m_mapAliases.end() && !it->second.IsEmpty()) {
        ShowMessage(kMsgAliasExists);
        return false;
    }
    try {
        CheckKeyWord(strAlias);
        return true;
    } catch (const YAV::CBasisKvException& e) {
        YAV::TraceException(e, YAV::TRACE_LEVEL_WARNING);
        if (e.GetCode() == kKeyWordAccepted)
            return true;
        ShowMessage(kMsgNameReserved, strAlias);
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
    if (!m_bEditing)
        return FALSE;
    GetCurrentText(m_strOldName);
    return TRUE;
}

BOOL CQORAliasGrid::OnEndEditing(ROWCOL nRow, ROWCOL nCol)
{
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
        ShowMessage(kMsgNoAliasInterface);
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
            ShowMessage(kMsgRemoveFailed);
            return FALSE;
        }
        strOldPath = SymbolPathOf(m_strOldName);
        if (strOldPath.IsEmpty())
            strOldPath = m_strSymbolPath;
        m_mapAliases.erase(m_strOldName);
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
                    m_mapAliases[m_strOldName] = strOldPath;
                    m_bAliasesChanged = bChangedBefore;
                } else {
                    // It is gone for good: the edit goes on as one of a new alias.
                    HistoryRemove(m_strOldName);
                    m_strOldName.Empty();
                    change.Commit();
                }
            }
            change.End();
            ShowMessage(kMsgSetFailed);
            return FALSE;
        }
        m_mapAliases[strText] = m_strSymbolPath;
        m_bEditing = false;
        m_bAliasesChanged = true;
        if (m_nHistoryPos >= 0 && m_aHistory[static_cast<size_t>(m_nHistoryPos)] != strText)
            m_aHistory[static_cast<size_t>(m_nHistoryPos)] = strText;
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
            m_mapAliases.erase(m_strOldName);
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
            m_mapAliases.erase(strAlias);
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

void CQORAliasGrid::OnMovedCurrentCell(ROWCOL nRow, ROWCOL nCol)
{
    HistoryAdd(GetValueRowCol(nRow, nCol));
    CGXGridWnd::OnMovedCurrentCell(nRow, nCol);
}

void CQORAliasGrid::OnSetFocus(HWND hOldWnd)
{
    CGXGridWnd::OnSetFocus(hOldWnd);
    if (IQORSymbolHelpDialog* pDialog = Dialog())
        pDialog->SetLastFocus(IDC_QOR_ALIAS_GRID);
}

void CQORAliasGrid::HistoryAdd(const CString& strAlias)
{
    const size_t nPos = static_cast<size_t>(m_nHistoryPos);
    if (m_nHistoryPos >= 0 && nPos < m_aHistory.size() && m_aHistory[nPos] == strAlias)
        return;
    IQORSymbolHelpDialog* pDialog = Dialog();
    const size_t nKept = static_cast<size_t>(m_nHistoryPos + 1);
    if (nKept < m_aHistory.size()) {
        m_aHistory.erase(m_aHistory.begin() + static_cast<std::ptrdiff_t>(nKept), m_aHistory.end());
        if (pDialog)
            pDialog->SetForwardIcon(false);
    }
    m_aHistory.push_back(strAlias);
    if (m_aHistory.size() > kHistorySize)
        m_aHistory.erase(m_aHistory.begin());
    m_nHistoryPos = static_cast<int>(m_aHistory.size()) - 1;
    if (m_nHistoryPos > 0 && pDialog)
        pDialog->SetBackIcon(true);
}

void CQORAliasGrid::HistoryRemove(const CString& strAlias)
{
    for (size_t i = m_aHistory.size(); i-- > 0;) {
        if (m_aHistory[i] != strAlias)
            continue;
        m_aHistory.erase(m_aHistory.begin() + static_cast<std::ptrdiff_t>(i));
        if (static_cast<int>(i) <= m_nHistoryPos)
            --m_nHistoryPos;
    }
}

bool CQORAliasGrid::HistoryBack()
{
    if (m_nHistoryPos > 0) {
        --m_nHistoryPos;
        ShowHistoryEntry();
    }
    return true;
}

bool CQORAliasGrid::HistoryForward()
{
    if (static_cast<size_t>(m_nHistoryPos + 1) < m_aHistory.size()) {
        ++m_nHistoryPos;
        ShowHistoryEntry();
    }
    return true;
}

void CQORAliasGrid::ShowHistoryEntry()
{
    const CString strAlias = m_aHistory[static_cast<size_t>(m_nHistoryPos)];
    const CString strSymbolPath = SymbolPathOf(strAlias);
    if (IQORSymbolHelpDialog* pDialog = Dialog()) {
        pDialog->SetBackIcon(m_nHistoryPos > 0);
        pDialog->SetForwardIcon(static_cast<size_t>(m_nHistoryPos + 1) < m_aHistory.size());
    }
    if (strSymbolPath != m_strSymbolPath)
        ShowSymbol(strSymbolPath);
    SelectAlias(strAlias);
}

void CQORAliasGrid::BuildSearchIndex()
{
    if (!m_bAliasesChanged && !m_aIndexAliases.empty())
        return;
    // The map runs in alias order: sorted stably by symbol path, the entries of
    // one symbol path keep that order.
    std::vector<const CAliasMap::value_type*> entries;
    entries.reserve(m_mapAliases.size());
    for (const CAliasMap::value_type& entry : m_mapAliases)
        entries.push_back(&entry);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CAliasMap::value_type* a, const CAliasMap::value_type* b) {
                         return MbsCompare(a->second, b->second) < 0;
                     });
    m_aIndexSymbols.clear();
    m_aIndexAliases.clear();
    m_aIndexSymbols.reserve(entries.size());
    m_aIndexAliases.reserve(entries.size());
    for (const CAliasMap::value_type* entry : entries) {
        m_aIndexSymbols.push_back(entry->second);
        m_aIndexAliases.push_back(entry->first);
    }
}

bool CQORAliasGrid::FindNext(const CString& strPattern)
{
    BuildSearchIndex();
    const size_t nEntries = m_aIndexAliases.size();
    if (nEntries == 0)
        return false;
    size_t nStart = 0;
    CString strCurrent;
    if (GetCurrentText(strCurrent)) {
        const std::vector<CString>::const_iterator it =
            std::find(m_aIndexAliases.begin(), m_aIndexAliases.end(), strCurrent);
        if (it != m_aIndexAliases.end())
            nStart = static_cast<size_t>(it - m_aIndexAliases.begin());
    }
    // From the one after the start to the end, then from the first to the start itself.
    for (size_t i = 1; i <= nEntries; ++i) {
        const size_t nEntry = (nStart + i) % nEntries;
        if (WildcardMatch(m_aIndexAliases[nEntry], strPattern))
            return ShowFound(nEntry);
    }
    return false;
}

bool CQORAliasGrid::FindPrevious(const CString& strPattern)
{
    BuildSearchIndex();
    const size_t nEntries = m_aIndexAliases.size();
    if (nEntries == 0)
        return false;
    size_t nStart = nEntries;
    CString strCurrent;
    if (GetCurrentText(strCurrent)) {
        const std::vector<CString>::const_reverse_iterator it =
            std::find(m_aIndexAliases.rbegin(), m_aIndexAliases.rend(), strCurrent);
        if (it != m_aIndexAliases.rend())
            nStart = static_cast<size_t>(m_aIndexAliases.rend() - it) - 1;
    }
    // From the one before the start down to the first, then from the last down to the start.
    for (size_t i = 1; i <= nEntries; ++i) {
        const size_t nEntry = (nStart + nEntries - i) % nEntries;
        if (WildcardMatch(m_aIndexAliases[nEntry], strPattern))
            return ShowFound(nEntry);
    }
    return false;
}

bool CQORAliasGrid::ShowFound(size_t nFound)
{
    if (m_aIndexSymbols[nFound] != m_strSymbolPath)
        ShowSymbol(m_aIndexSymbols[nFound]);
    SelectAlias(m_aIndexAliases[nFound]);
    return true;
}

// Both upper-cased. Without "*" only the equal text matches. Otherwise the
// pattern's pieces between the "*" are looked for in turn: the first one at
// the text's start unless the pattern begins with "*", each further one
// before a "*" at or after the end of the match before it; a pattern that
// ends with "*" then matches, else its last piece must equal the end of the
// text, whatever the matches before.
bool CQORAliasGrid::WildcardMatch(const CString& strText, const CString& strPattern)
{
    const std::string text = UpperCased(strText);
    const std::string pattern = UpperCased(strPattern);
    std::string::size_type nStar = pattern.find('*');
    if (nStar == std::string::npos)
        return text == pattern;

    const std::string first = pattern.substr(0, nStar);
    if (text.compare(0, first.size(), first) != 0)
        return false;
    size_t nAt = first.size();
    for (std::string::size_type nNext = pattern.find('*', nStar + 1); nNext != std::string::npos;
         nStar = nNext, nNext = pattern.find('*', nStar + 1)) {
        const std::string piece = pattern.substr(nStar + 1, nNext - nStar - 1);
        if (piece.empty())
            continue;
        const unsigned char* pText = reinterpret_cast<const unsigned char*>(text.c_str());
        const unsigned char* pFound =
            ::_mbsstr(pText + nAt, reinterpret_cast<const unsigned char*>(piece.c_str()));
        if (!pFound)
            return false;
        nAt = static_cast<size_t>(pFound - pText) + piece.size();
    }
    const std::string last = pattern.substr(nStar + 1);
    if (last.empty())
        return true;
    return text.size() >= last.size() && text.compare(text.size() - last.size(), last.size(), last) == 0;
}

IQORSymbolHelpDialog* CQORAliasGrid::Dialog() const
{
    return IQORSymbolHelpDialog::FromControl(m_hWnd);
}

void CQORAliasGrid::ShowMessage(UINT nId, const char* lpszInsert)
{
    if (lpszInsert) {
        std::vector<const char*> inserts(1, lpszInsert);
        DoVekMsgBox(m_hWnd, nId, &inserts, MB_ICONHAND, 0);
    } else {
        DoVekMsgBox(m_hWnd, nId, MB_ICONHAND, 0);
    }
}

void CQORAliasGrid::ShowChangeRefused()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CString strText;
    strText.LoadString(kMsgNoChangeText);
    DoVekMsgBox(m_hWnd, kMsgNoChangeTitle, strText, MB_ICONHAND, 0);
}

void CQORAliasGrid::SetLocked(bool bLocked)
{
    if (CGXGridParam* pParam = GetParam())
        pParam->m_bLockReadOnly = bLocked;
}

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
    pControl->GetCurrentText(strText);
    return true;
}

CString CQORAliasGrid::SymbolPathOf(const CString& strAlias) const
{
    const CAliasMap::const_iterator it = m_mapAliases.find(strAlias);
    return it == m_mapAliases.end() ? CString() : it->second;
}

void CQORAliasGrid::ShowSymbol(const CString& strSymbolPath)
{
    if (IQORSymbolHelpDialog* pDialog = Dialog()) {
        pDialog->SetSymbolText(AnsiToWide(strSymbolPath).c_str());
        pDialog->SelectFromText();
    }
}

void CQORAliasGrid::MoveToRowOrLast(ROWCOL nRow)
{
    if (const ROWCOL nRows = GetRowCount())
        SetCurrentCell(std::min(nRow, nRows), kAliasCol, kMoveFlags);
}

ROWCOL CQORAliasGrid::RowOf(const CString& strAlias) const
{
    for (ROWCOL nRow = 1; nRow <= GetRowCount(); ++nRow)
        if (GetValueRowCol(nRow, kAliasCol) == strAlias)
            return nRow;
    return 0;
}
