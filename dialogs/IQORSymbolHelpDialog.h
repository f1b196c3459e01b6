#pragma once
// What the symbol browser control's wrapper and callback object, and the
// alias grid, ask of the symbol-help dialog that holds them. The dialog
// implements it beside its CDialog base; they find it as their parent window's
// object (CWnd::FromHandlePermanent) or are given it.

#include <windows.h>
#include <oleauto.h>

#include "HostComInterfaces.h"

// Ids of the dialog's controls that report the focus.
constexpr int IDC_QOR_SYMBOL_BROWSER = 6678;
constexpr int IDC_QOR_ALIAS_GRID = 6677;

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

protected:
    IQORSymbolHelpDialog() = default;
    IQORSymbolHelpDialog(const IQORSymbolHelpDialog&) = default;
    IQORSymbolHelpDialog& operator=(const IQORSymbolHelpDialog&) = default;
    virtual ~IQORSymbolHelpDialog() = default;
};
