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
    control.Detach();
}
