#pragma once
// CDialog: a dialog on a Win32 template loaded from the current resource
// handle; modal (own message loop) or modeless, with data exchange and a
// message map. No C++ exception leaves its dialog procedure.

#include <windows.h>

#include <memory>
#include <vector>

#include "classlib/window.h"

// The class library's help command (F1 in a frame), beside the dialog's IDHELP button.
#define ID_HELP 0xE146

class CDialog;
class COleControlSite;
class COleDialogControls;

class CDataExchange
{
public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    // Ends the exchange as failed (UpdateData returns FALSE).
    [[noreturn]] void Fail();

    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;
};

// Binds a control object to the dialog's control nIDC; an ActiveX control of
// the template is bound to its site and subclassed by the object.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDialog : public CWnd
{
public:
    explicit CDialog(UINT nIDTemplate, HWND hParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog modally: the end code, or -1 when it cannot be created.
    virtual INT_PTR DoModal();
    // Creates the dialog modeless; FALSE when it cannot be created.
    BOOL Create(UINT nIDTemplate, HWND hParentWnd);
    // Ends a modal run with nResult (a modeless dialog is only hidden).
    void EndDialog(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // The dialog's keyboard (IsDialogMessage) for the messages of its windows;
    // its modal loop asks it before it dispatches a message.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    UINT GetTemplateId() const { return m_nIDTemplate; }
    HWND GetParentHwnd() const { return m_hParentWnd; }
    // The site of an ActiveX control of the template, or null.
    COleControlSite* FindControlSite(UINT nID) const;

protected:
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);
    // WM_SIZE and WM_GETMINMAXINFO, before the dialog's default processing,
    // which leaves both as they are; the base does nothing.
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnGetMinMaxInfo(MINMAXINFO* pMinMaxInfo);

    DECLARE_MESSAGE_MAP()

private:
    friend void DDX_Control(CDataExchange*, int, CWnd&);
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    const DLGTEMPLATE* FindTemplate(UINT nIDTemplate) const;
    // The template Win32 creates: without its ActiveX controls, which the
    // dialog creates itself at WM_INITDIALOG; null when it cannot be read.
    const DLGTEMPLATE* PrepareTemplate(const DLGTEMPLATE* pTemplate);
    void RunModalLoop();

    UINT m_nIDTemplate;
    HWND m_hParentWnd;
    bool m_bInModal = false;
    bool m_bEndModal = false;
    int m_nModalResult = -1;
    bool m_bCreateFailed = false;
    std::vector<CWnd*> m_boundControls;
    std::unique_ptr<COleDialogControls> m_pOleControls;
};
