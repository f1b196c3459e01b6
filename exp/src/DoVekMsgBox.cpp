// The exported message box overloads (see ExtFuncs.def for their names).
#include "DlgVekMessageBox.h"
#include "DisabledWindow.h"

#include "classlib/module.h"

namespace {

// The dialog window that holds hParent, when it is not the box's owner: the
// box is owned by the top-level window, which such a dialog (modal itself)
// has disabled already, so the box's modal run would leave the dialog usable.
HWND OpeningDialog(HWND hParent)
{
    HWND hRoot = hParent && ::IsWindow(hParent) ? ::GetAncestor(hParent, GA_ROOT) : nullptr;
    return hRoot != CWnd::GetTopLevelOwner(hParent) ? hRoot : nullptr;
}

// Runs a box modally in the module's state; the dialog it was opened from
// takes no input meanwhile. Nothing escapes toward the caller.
template <class... Args>
int RunBox(HWND hParent, Args... args)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        YAV::CDlgVekMessageBox box(hParent, args..., true);
        YAV::CDisabledWindow opener(OpeningDialog(hParent));
        return static_cast<int>(box.DoModal());
    } catch (...) {
        return -1;
    }
}

} // namespace

int __stdcall DoVekMsgBox(HWND hParent, UINT nIdMsg, long nType, long nButtons)
{
    return RunBox(hParent, nIdMsg, static_cast<const std::vector<const char*>*>(nullptr), nType, nButtons);
}

int __stdcall DoVekMsgBox(HWND hParent, UINT nIdMsg, std::vector<const char*>* pArgs, long nType, long nButtons)
{
    return RunBox(hParent, nIdMsg, static_cast<const std::vector<const char*>*>(pArgs), nType, nButtons);
}

int __stdcall DoVekMsgBox(HWND hParent, UINT nIdTitle, const char* lpszMsg, long nType, long nButtons)
{
    return RunBox(hParent, nIdTitle, lpszMsg, static_cast<const char*>(nullptr), nType, nButtons);
}

int __stdcall DoVekMsgBox(HWND hParent, UINT nIdTitle, const char* lpszMsg, const char* lpszDetail, long nType,
                          long nButtons)
{
    return RunBox(hParent, nIdTitle, lpszMsg, lpszDetail, nType, nButtons);
}
