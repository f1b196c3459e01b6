#include "QORAliasGrid.h"

#include <mbstring.h>

#include "IQORSymbolHelpDialog.h"

bool CQORAliasGrid::CMbsLess::operator()(const CString& a, const CString& b) const
{
    return ::_mbscmp(reinterpret_cast<const unsigned char*>(a.GetString()),
                     reinterpret_cast<const unsigned char*>(b.GetString())) < 0;
}

CQORAliasGrid::~CQORAliasGrid() = default;

BOOL CQORAliasGrid::Init(IVEKAccess* pAccess, const GUID& idRootPlan, int nMaxNameLength)
{
    m_pAccess.Set(pAccess);
    m_idRootPlan = idRootPlan;
    m_nMaxNameLength = nMaxNameLength;
    return TRUE;
}

void CQORAliasGrid::SelectAlias(const CString&) {}
void CQORAliasGrid::ShowAliasesOf(const CString& strSymbolPath) { m_strSymbolPath = strSymbolPath; }
bool CQORAliasGrid::NewAlias() { return true; }
bool CQORAliasGrid::RenameAlias() { return false; }
bool CQORAliasGrid::DeleteAliases() { return true; }
void CQORAliasGrid::CancelEditing() {}
bool CQORAliasGrid::GetSelectedAlias(CString&) { return false; }
bool CQORAliasGrid::HistoryBack() { return true; }
bool CQORAliasGrid::HistoryForward() { return true; }
bool CQORAliasGrid::FindNext(const CString&) { return false; }
bool CQORAliasGrid::FindPrevious(const CString&) { return false; }
bool CQORAliasGrid::IsAliasCorrect(const CString&) { return true; }
bool CQORAliasGrid::WildcardMatch(const CString&, const CString&) { return false; }
void CQORAliasGrid::HistoryAdd(const CString&) {}
void CQORAliasGrid::HistoryRemove(const CString&) {}

BOOL CQORAliasGrid::OnValidateCell(ROWCOL nRow, ROWCOL nCol) { return CGXGridWnd::OnValidateCell(nRow, nCol); }
BOOL CQORAliasGrid::OnStartEditing(ROWCOL, ROWCOL) { return m_bEditing; }
BOOL CQORAliasGrid::OnEndEditing(ROWCOL nRow, ROWCOL nCol) { return CGXGridWnd::OnEndEditing(nRow, nCol); }
void CQORAliasGrid::OnMovedCurrentCell(ROWCOL nRow, ROWCOL nCol) { CGXGridWnd::OnMovedCurrentCell(nRow, nCol); }
void CQORAliasGrid::OnSetFocus(HWND hOldWnd) { CGXGridWnd::OnSetFocus(hOldWnd); }
