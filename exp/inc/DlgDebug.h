#pragma once
// A modal dialog that shows one text (template 6502 of the language library).

#include <windows.h>

#include "classlib/cstring.h"
#include "classlib/dialog.h"

class CDlgDebug : public CDialog
{
public:
    enum { IDD = 6502 };
    enum { IDC_DEBUG_TEXT = 6624 };

    explicit CDlgDebug(HWND hParent);

    // Shown in the text field; read back from it when the dialog ends with OK.
    CString m_strText;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
