/*
 * Moves values between dialog controls and variables, towards the variable when m_bSaveAndValidate
 * is set and towards the control otherwise; a missing control ends the exchange through Fail.
 */
#include "classlib/ddx.h"

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd control;
    control.Attach(::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC));
    if (!control.m_hWnd)
        pDX->Fail();
    if (pDX->m_bSaveAndValidate)
        value = control.GetWindowText();
    else
        control.SetWindowText(value);
    // The handle is only borrowed, so it is released before control is destroyed.
    control.Detach();
}

namespace {

bool IsRadioButton(HWND hWnd)
{
    if (::SendMessageA(hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
        return true;
    const DWORD type = static_cast<DWORD>(::GetWindowLongA(hWnd, GWL_STYLE)) & BS_TYPEMASK;
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

} // namespace

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND hFirst = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC);
    if (!hFirst)
        pDX->Fail();
    // With the second of three buttons checked the result is 1; with none it stays -1. Other
    // controls between the buttons take no index, and the next window with WS_GROUP ends the
    // group.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (HWND hWnd = hFirst; hWnd; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        if (hWnd != hFirst && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_GROUP))
            break;
        if (!IsRadioButton(hWnd))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessageA(hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED)
                value = index;
        } else {
            ::SendMessageA(hWnd, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}
