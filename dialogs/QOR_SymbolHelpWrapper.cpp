#include "QOR_SymbolHelpWrapper.h"

#include "SymbolBrowser.h"
#include "IQORSymbolHelpDialog.h"

#include "classlib/occ.h"

IMPLEMENT_DYNCREATE(QOR_SymbolHelpWrapper, CWnd)

const CLSID& QOR_SymbolHelpWrapper::GetClsid()
{
    return CLSID_QORSymbolBrowser;
}

BOOL QOR_SymbolHelpWrapper::Create(LPCSTR, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                                   CWnd* pParentWnd, UINT nID)
{
    return CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

void QOR_SymbolHelpWrapper::ShowSymbols(LPCSTR lpszBrowseType, long nBrowse, long nAccessFilter, long nTypeMask,
                                        long nBrowseMode, long nReserved1, long nReserved2)
{
    // One type mark for each argument, in order: a string and six longs. InvokeHelper reads its
    // variable arguments by these marks alone, so a change of the signature must change them too;
    // the compiler does not check it.
    static const BYTE parms[] = VTS_BSTR VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4 VTS_I4;
    InvokeHelper(DISPID_SYMBOLBROWSER_SHOWSYMBOLS, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, lpszBrowseType,
                 nBrowse, nAccessFilter, nTypeMask, nBrowseMode, nReserved1, nReserved2);
}

void QOR_SymbolHelpWrapper::Init(LPCSTR lpszChartName, LPCSTR lpszProjectName, LPCSTR lpszChartId,
                                 LPUNKNOWN pReserved, LPUNKNOWN pProject, LPUNKNOWN pCallback)
{
    static const BYTE parms[] = VTS_BSTR VTS_BSTR VTS_BSTR VTS_UNKNOWN VTS_UNKNOWN VTS_UNKNOWN;
    InvokeHelper(DISPID_SYMBOLBROWSER_INIT, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, lpszChartName,
                 lpszProjectName, lpszChartId, pReserved, pProject, pCallback);
}

void QOR_SymbolHelpWrapper::Method3(BSTR* pText, long nValue)
{
    // The BSTR goes by reference, so the control can write to the caller's variable; it must hold
    // null or a valid BSTR on entry.
    static const BYTE parms[] = VTS_PBSTR VTS_I4;
    InvokeHelper(DISPID_SYMBOLBROWSER_METHOD3, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, pText, nValue);
}

void QOR_SymbolHelpWrapper::Method4(BSTR* pText, long nValue)
{
    static const BYTE parms[] = VTS_PBSTR VTS_I4;
    InvokeHelper(DISPID_SYMBOLBROWSER_METHOD4, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, pText, nValue);
}

void QOR_SymbolHelpWrapper::SelectFromText()
{
    InvokeHelper(DISPID_SYMBOLBROWSER_SELECTFROMTEXT, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
}

BOOL QOR_SymbolHelpWrapper::Find(LPCSTR lpszText, long nDirection)
{
    static const BYTE parms[] = VTS_BSTR VTS_I4;
    // For VT_BOOL InvokeHelper writes a full BOOL here, not the 16-bit VARIANT_BOOL of the
    // automation call.
    BOOL bFound = FALSE;
    InvokeHelper(DISPID_SYMBOLBROWSER_FIND, DISPATCH_METHOD, VT_BOOL, &bFound, parms, lpszText, nDirection);
    return bFound;
}

LRESULT QOR_SymbolHelpWrapper::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
    // Default() hands the message being processed straight to the control's own window procedure,
    // so CWnd::WindowProc and a message map entry for these two messages are bypassed.
    case WM_MOUSEACTIVATE: {
        // Default processing first; the answer to a mouse activation stays its answer.
        const LRESULT result = Default();
        if (IQORSymbolHelpDialog* pDialog = ParentDialog())
            pDialog->SetLastFocus(IDC_QOR_SYMBOL_BROWSER);
        return result;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

IQORSymbolHelpDialog* QOR_SymbolHelpWrapper::ParentDialog() const
{
    return IQORSymbolHelpDialog::FromControl(m_hWnd);
}
