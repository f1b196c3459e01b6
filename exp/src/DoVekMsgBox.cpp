// The exported message box overloads (see ExtFuncs.def for their names).
#include "DlgVekMessageBox.h"

#include "classlib/module.h"

namespace {

// Runs a box modally in the module's state; nothing escapes toward the caller.
template <class... Args>
int RunBox(Args... args)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    try {
        YAV::CDlgVekMessageBox box(args..., true);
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
