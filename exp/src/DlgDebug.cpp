/*
 * Shows one text, m_strText, which the data exchange moves between the member and its control.
 */
#include "DlgDebug.h"

#include "classlib/ddx.h"

CDlgDebug::CDlgDebug(HWND hParent)
    : CDialog(IDD, hParent)
{
}

void CDlgDebug::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DEBUG_TEXT, m_strText);
}

BOOL CDlgDebug::OnInitDialog()
{
    CDialog::OnInitDialog();
    return TRUE;
}
