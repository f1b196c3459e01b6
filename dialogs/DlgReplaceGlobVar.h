#pragma once
// Replaces the name of a global variable through the chart function library
// (template 139 of the language library).

#include <windows.h>

#include "classlib/cstring.h"
#include "classlib/dialog.h"

class CDlgReplaceGlobVar : public CDialog
{
public:
    enum { IDD = 139 };
    enum
    {
        IDC_REPLACE_OLD_NAME = 6706,
        IDC_REPLACE_NEW_NAME = 6707,
    };

    explicit CDlgReplaceGlobVar(HWND hParent);

    // The object handed to the chart function library with the names.
    void SetObjectId(unsigned __int64 objectId) { m_objectId = objectId; }

    CString m_strOldName;
    CString m_strNewName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Replaces the name; a refusal is shown in message 1210. Ends with OK either way.
    void OnOK() override;

private:
    unsigned __int64 m_objectId = 0;
};
