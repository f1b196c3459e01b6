/*
 * Lets the user edit an old and a new name and, on OK, passes both to K4QOR_ReplaceGlobVar with
 * the object id set beforehand.
 */
#include "DlgReplaceGlobVar.h"

#include "DialogMessage.h"
#include "IecObjManager.h"
#include "k4chrtfn.h"

#include "classlib/ddx.h"

namespace {

const UINT kIdsReplaceGlobVarFailed = 1210;

} // namespace

CDlgReplaceGlobVar::CDlgReplaceGlobVar(HWND hParent)
    : CDialog(IDD, hParent)
{
}

void CDlgReplaceGlobVar::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_REPLACE_OLD_NAME, m_strOldName);
    DDX_Text(pDX, IDC_REPLACE_NEW_NAME, m_strNewName);
}

void CDlgReplaceGlobVar::OnOK()
{
    // Runs DoDataExchange in the saving direction, so the call below gets the names as typed.
    UpdateData(TRUE);
    unsigned short transactionId = Modela::CIecObjManager::GetInstance()->GetTransactionId();
    if (!K4QOR_ReplaceGlobVar(m_objectId, m_strOldName, m_strNewName, transactionId)) {
        ShowDialogMessage(m_hWnd, kIdsReplaceGlobVarFailed, m_strOldName);
    }
    EndDialog(IDOK);
}
