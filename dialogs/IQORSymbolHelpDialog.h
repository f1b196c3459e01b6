#pragma once
// What the symbol browser control's wrapper and callback object, and the
// alias grid, ask of the symbol-help dialog that holds them. The dialog
// implements it beside its CDialog base; they find it as their parent window's
// object (CWnd::FromHandlePermanent) or are given it.

#include <windows.h>
#include <oleauto.h>

#include "SymbolBrowser.h"

#include "classlib/window.h"

// Ids of the dialog's controls that report the focus.
constexpr int IDC_QOR_SYMBOL_BROWSER = 6678;
constexpr int IDC_QOR_ALIAS_GRID = 6677;
// The alias grid's cell editor, a child of the grid.
constexpr int IDC_QOR_ALIAS_EDITOR = 6679;

// The new and rename alias buttons, and the icons (of the language library)
// that the alias grid gives them when an edit ends.
constexpr int IDC_QOR_NEW_ALIAS = 6702;
constexpr int IDC_QOR_RENAME_ALIAS = 6703;
constexpr int IDI_QOR_NEW_ALIAS = 120;
constexpr int IDI_QOR_RENAME_ALIAS = 121;

class IQORSymbolHelpDialog
{
public:
    // The control (IDC_QOR_SYMBOL_BROWSER or IDC_QOR_ALIAS_GRID) that the user used last.
    virtual void SetLastFocus(int nControlId) = 0;
    // The symbol browser reports the selected symbol; the record is the control's.
    virtual void OnSymbolChanged(const SymbolHelpRecord* pRecord) = 0;
    // A new BSTR of the dialog's symbol text, which the caller frees.
    virtual void GetSymbolText(BSTR* pText) = 0;
    virtual void SetSymbolText(const wchar_t* pszText) = 0;
    // The alias history's back and forward buttons: active or not.
    virtual void SetBackIcon(bool bActive) = 0;
    virtual void SetForwardIcon(bool bActive) = 0;
    // A button of the dialog shows an icon resource of the language library.
    virtual void SetButtonIcon(int nButtonId, int nIconId) = 0;
    // The symbol browser control selects the symbol of the dialog's symbol
    // text (its SelectFromText), and reports it through OnSymbolChanged.
    virtual void SelectFromText() = 0;

    // The dialog that holds a control window: its parent's object, when that
    // is a symbol-help dialog; else null.
    static IQORSymbolHelpDialog* FromControl(HWND hControl)
    {
        return hControl ? dynamic_cast<IQORSymbolHelpDialog*>(CWnd::FromHandlePermanent(::GetParent(hControl)))
                        : nullptr;
    }

protected:
    IQORSymbolHelpDialog() = default;
    IQORSymbolHelpDialog(const IQORSymbolHelpDialog&) = default;
    IQORSymbolHelpDialog& operator=(const IQORSymbolHelpDialog&) = default;
    virtual ~IQORSymbolHelpDialog() = default;
};
