#pragma once
// The window through which the symbol-help dialog drives the symbol browser
// ActiveX control (control 6678): its dispatch methods, and the report of
// focus and mouse activation to the dialog.

#include <windows.h>

#include "classlib/window.h"

class IQORSymbolHelpDialog;

class QOR_SymbolHelpWrapper : public CWnd
{
    DECLARE_DYNCREATE(QOR_SymbolHelpWrapper)

public:
    // The control's class id.
    static const CLSID& GetClsid();

    // Creates the control in place in the parent (the class name is not used).
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID) override;

    // The control's methods; a failed call throws COleException* or COleDispatchException*.
    void ShowSymbols(LPCSTR lpszBrowseType, long nBrowse, long nAccessFilter, long nTypeMask, long nBrowseMode,
                     long nReserved1, long nReserved2);
    void Init(LPCSTR lpszChartName, LPCSTR lpszProjectName, LPCSTR lpszChartId, LPUNKNOWN pReserved,
              LPUNKNOWN pProject, LPUNKNOWN pCallback);
    void Method3(BSTR* pText, long nValue);
    void Method4(BSTR* pText, long nValue);
    void SelectFromText();
    BOOL Find(LPCSTR lpszText, long nDirection);

protected:
    // Focus and mouse activation: the parent dialog's SetLastFocus (6678).
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    IQORSymbolHelpDialog* ParentDialog() const;
};
