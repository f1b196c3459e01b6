#pragma once
// The alias grid of the symbol-help dialog (control 6677): the aliases of the
// root chart, read once through the chart's IVEKPlan, those of the symbol
// shown listed one a row; aliases created, renamed and deleted in place, each
// change made in the chart at once inside a change of the chart object; a
// history of visited aliases and a search with "*" wildcards. What it knows of
// the aliases, their history and their search is its alias list's
// (QORAliasList.h); the grid adds the window, the chart's calls, the key-word
// check and the messages.
//
// The grid is read-only for the kit; every change the grid makes itself lifts
// the kit's read-only lock for its duration, and from NewAlias or RenameAlias
// until the edit ends the lock stays lifted.

#include <windows.h>

#include "ComHolder.h"
#include "QORAliasList.h"
#include "VekAccess.h"

#include "classlib/cstring.h"
#include "k4gridwnd.h"

class IQORSymbolHelpDialog;

class CQORAliasGrid : public CGXGridWnd
{
public:
    CQORAliasGrid() = default;
    ~CQORAliasGrid() override;

    // Sets the grid up (one column, hidden headers, read-only) and reads the
    // chart's aliases; keeps its own reference on the access object.
    BOOL Init(IVEKAccess* pAccess, const GUID& idRootPlan, int nMaxNameLength);

    // The first row of the alias becomes the current cell.
    void SelectAlias(const CString& strAlias);
    // One row for each alias of the symbol path, in alias order; an empty path shows none.
    void ShowAliasesOf(const CString& strSymbolPath);

    // Buttons of the dialog: a new row in edit, the current cell in edit,
    // the selected aliases removed from the chart.
    bool NewAlias();
    bool RenameAlias();
    bool DeleteAliases();
    // Esc in the cell editor: a new row goes, a renamed cell gets its old name
    // back; without an edit open, an open editor only closes.
    void CancelEditing();
    // Ends a running edit as Enter ends it (its checks and its change of the
    // chart); false when the checks keep it open.
    bool EndEditing();

    // The alias of the one row the selection touches (the current cell's
    // row when nothing is selected); false for none or several.
    bool GetSelectedAlias(CString& strAlias);
    // An alias was created, renamed or deleted since the dialog opened.
    bool AliasesChanged() const { return m_bAliasesChanged; }

    bool HistoryBack();
    bool HistoryForward();

    // The next (previous) alias after the current cell's that matches the
    // pattern, round the end; it is shown with its symbol and selected.
    bool FindNext(const CString& strPattern);
    bool FindPrevious(const CString& strPattern);

    // Whether a new name may become an alias: its length, not an alias of a
    // symbol yet, not reserved in the chart language; a refusal is shown.
    bool IsAliasCorrect(const CString& strAlias);

    // The history's visits, with the dialog's back and forward icons.
    void HistoryAdd(const CString& strAlias);
    void HistoryRemove(const CString& strAlias);

protected:
    BOOL OnValidateCell(ROWCOL nRow, ROWCOL nCol) override;
    BOOL OnStartEditing(ROWCOL nRow, ROWCOL nCol) override;
    BOOL OnEndEditing(ROWCOL nRow, ROWCOL nCol) override;
    void OnMovedCurrentCell(ROWCOL nRow, ROWCOL nCol) override;
    // The kit's own handling, then the dialog's SetLastFocus (6677).
    void OnSetFocus(HWND hOldWnd) override;

private:
    void LoadAliases();
    IQORSymbolHelpDialog* Dialog() const;
    // The message that the chart cannot be changed (title 8020, text 8021).
    void ShowChangeRefused();
    // Sets or lifts the kit's read-only lock.
    void SetLocked(bool bLocked);
    // The end of an accepted edit: the lock set again, the dialog's new and rename icons; TRUE.
    BOOL EditEnded();
    // The text of the current cell's editor; false without a current cell.
    bool GetCurrentText(CString& strText);
    // The dialog's symbol browser shows the symbol path (its report refills the rows).
    void ShowSymbol(const CString& strSymbolPath);
    // The current cell moves to the row, or to the last row when the row is gone (kit flags 10).
    void MoveToRowOrLast(ROWCOL nRow);
    // The history moved: the dialog's icons, the symbol and the alias of the entry.
    void ShowHistoryEntry();
    // A found alias: its symbol shown when it is another one, the alias selected.
    bool ShowFound(const CQORAliasList::CFound& found);
    // The row whose value equals the alias; 0 for none.
    ROWCOL RowOf(const CString& strAlias) const;

    YAV::CInterfacePtr<IVEKAccess> m_pAccess;
    GUID m_idRootPlan = GUID_NULL;
    CString m_strSymbolPath;
    CString m_strOldName;
    bool m_bEditing = false;
    bool m_bAliasesChanged = false;
    // The alias map, the maximum name length, the search index and the history.
    CQORAliasList m_aliases;
};
