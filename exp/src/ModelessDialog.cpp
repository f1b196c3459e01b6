#include "ModelessDialog.h"

#include "InvalidArgException.h"
#include "UnexpectedException.h"

namespace YAV {

void OpenModeless(CDialog& dialog, HWND hParent, CDisabledWindow& owner)
{
    HWND hOwner = CWnd::GetTopLevelOwner(hParent);
    owner.Disable(hOwner);
    BOOL bCreated = FALSE;
    try {
        bCreated = dialog.Create(dialog.GetTemplateId(), hOwner);
    } catch (...) {
        owner.Restore();
        throw;
    }
    if (!bCreated) {
        // No dialog to close: the owner gets its state back now.
        owner.Restore();
        throw CUnexpectedException("The progress dialog cannot be created.", __FILE__, __LINE__);
    }
    dialog.ShowWindow(SW_SHOW);
}

void CloseModeless(CDialog& dialog, CDisabledWindow& owner)
{
    owner.Restore();
    dialog.DestroyWindow();
}

std::string LoadDialogText(HINSTANCE hInstance, UINT nId, const char* lpszIdName)
{
    if (hInstance)
        throw CInvalidArgException("<hInstance> != NULL not yet supported.", __FILE__, __LINE__);
    CString text;
    if (!text.LoadString(nId)) {
        std::string message = std::string("<") + lpszIdName + "> has no valid ID.";
        throw CInvalidArgException(message.c_str(), __FILE__, __LINE__);
    }
    return text.str();
}

CWnd& SelectTextLine(DWORD dwIndex, CWnd& line1, CWnd& line2)
{
    if (dwIndex == 1)
        return line1;
    if (dwIndex == 2)
        return line2;
    std::string message = "dwIndex = " + FormatString("%lu", dwIndex) + "; valid values for dwIndex are 1 and 2.";
    throw CInvalidArgException(message.c_str(), __FILE__, __LINE__);
}

} // namespace YAV
