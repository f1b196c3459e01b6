#pragma once
// A modeless progress dialog (template 6504 of the language library): two text
// lines, a progress bar and a Cancel button. While it is open the top-level
// owner of its parent window is disabled; the caller's work asks IsCancelled
// now and then, which lets the dialog see the user's input.

#include <windows.h>

#include <string>
#include <vector>

#include "DisabledWindow.h"

#include "classlib/dialog.h"
#include "classlib/progressctrl.h"

namespace YAV {

class CDlgProgress : public CDialog
{
public:
    enum { IDD = 6504 };
    enum
    {
        IDC_PROGRESS_BAR = 6600,
        IDC_PROGRESS_TEXT1 = 6601,
        IDC_PROGRESS_TEXT2 = 6602,
    };

    explicit CDlgProgress(HWND hParent);
    ~CDlgProgress() override;

    // Opens the dialog (a window still open goes first) and shows it; raises
    // CUnexpectedException when it cannot be created.
    void Create();
    void Close();

    // The title, its "%s" filled from pInserts in order; shown now when the
    // dialog is open, else when it opens.
    void SetTitle(const char* lpszTitle, const std::vector<const char*>* pInserts);
    // String nIdTitle of the module's resources; hInstance must be null.
    void SetTitle(UINT nIdTitle, const std::vector<const char*>* pInserts, HINSTANCE hInstance);
    // Text line dwIndex (1 or 2) of the open dialog; nothing while it is closed.
    void SetMessage(DWORD dwIndex, const char* lpszMsg, const std::vector<const char*>* pInserts);
    void SetMessage(DWORD dwIndex, UINT nIdMsg, const std::vector<const char*>* pInserts, HINSTANCE hInstance);

    void StepIt();
    void EnableCancel(bool bEnable);
    // Handles the messages waiting for the thread, then tells whether the user cancelled.
    bool IsCancelled();

    // Lets the application pump every waiting message, then runs its idle
    // processing. Raises CUnexpectedException when the pump reports the end of
    // the application, CIllegalStateException without an application.
    static void PumpMessages();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // The dialog has no OK: Enter leaves it as it is.
    void OnOK() override;
    // Notes the cancel and disables the button; the dialog stays open.
    // Nothing while EnableCancel switched Cancel off.
    void OnCancel() override;

private:
    void Close_i();
    bool HasWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }

    CStatic m_text1;
    CStatic m_text2;
    CProgressCtrl m_progress;
    CButton m_btnCancel;
    HWND m_hParent;
    CDisabledWindow m_owner;   // the parent's top-level owner while the dialog is open
    bool m_bCancelled = false;
    bool m_bCancelEnabled = true;
    std::string m_strTitle;
};

} // namespace YAV
