/*
 * Picks between two overloads of DoVekMsgBox: the plain one without an insert, otherwise one
 * taking a one-element list.
 */
#include "DialogMessage.h"

#include <vector>

#include "DlgVekMessageBox.h"

int ShowDialogMessage(HWND hOwner, UINT nIdMsg, const char* lpszInsert)
{
    if (!lpszInsert)
        return DoVekMsgBox(hOwner, nIdMsg, MB_ICONHAND, 0);
    std::vector<const char*> inserts(1, lpszInsert);
    return DoVekMsgBox(hOwner, nIdMsg, &inserts, MB_ICONHAND, 0);
}
