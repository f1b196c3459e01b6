#pragma once
// The module's own message box (dialog template 6506 of the language library):
// icon, two text areas, a caption that carries the message number, a
// selectable button layout and an optional help button.

#include <windows.h>

#include <string>
#include <vector>

#include "DisabledWindow.h"

#include "classlib/dialog.h"

namespace YAV {

class CDlgVekMessageBox : public CDialog
{
public:
    enum { IDD = 6506 };
    enum
    {
        IDC_VEKMSG_ICON = 6625,
        IDC_VEKMSG_TEXT1 = 6601,
        IDC_VEKMSG_TEXT2 = 6602,
    };

    // From a message id: the string, with its "%s" filled by the inserts, split at CR.
    CDlgVekMessageBox(HWND hParent, UINT nIdMsg, const std::vector<const char*>* pArgs, long nType, long nButtons,
                      bool bModal = true);
    // From a title id and texts (null texts stay empty).
    CDlgVekMessageBox(HWND hParent, UINT nIdTitle, const char* lpszMsg, const char* lpszDetail, long nType,
                      long nButtons, bool bModal = true);
    ~CDlgVekMessageBox() override;

    // Modeless use; these act only on a box whose modal flag is false.
    void Create();
    void Close();
    void SetTitle(const char* lpszTitle, const char* lpszInsert);
    void SetTitle(HINSTANCE hInstance, UINT nIdTitle, const char* lpszInsert);
    void SetMessage(DWORD dwIndex, const char* lpszMsg, const char* lpszInsert);
    void SetMessage(DWORD dwIndex, HINSTANCE hInstance, UINT nIdMsg, const char* lpszInsert);
    void EnableCancel(bool bEnable);

    bool IsCancelPressed() const { return m_bCancelPressed; }
    bool IsNoPressed() const { return m_bNoPressed; }
    bool IsOkPressed() const { return m_bOkPressed; }
    const std::string& GetCaption() const { return m_strCaption; }
    const std::string& GetText1() const { return m_strText1; }
    const std::string& GetText2() const { return m_strText2; }
    UINT GetIconId() const { return m_nIconId; }
    UINT GetButtonLayout() const { return m_nButtonLayout; }
    DWORD GetHelpContext() const { return m_dwHelpContext; }

protected:
    DECLARE_MESSAGE_MAP()
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    virtual void OnNo();
    virtual void OnHelp();

private:
    void Setup(long nType, long nButtons, bool bModal);
    void Close_i();
    // A button of the box: ends a modal run with nModalResult, or notes the press and closes.
    void Press(int nModalResult, bool& bPressed);
    void ApplyButtonLayout();
    void FitTextAreas();
    void FitTextArea(CWnd& area);
    bool HasWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }

    CStatic m_icon;
    CWnd m_text1;
    CWnd m_text2;
    CButton m_btnCancel;
    CButton m_btnOk;
    CButton m_btnNo;
    CButton m_btnHelp;
    UINT m_nButtonLayout = 1;
    HWND m_hParent;
    CDisabledWindow m_owner;   // the parent's top-level owner while a modeless box is open
    bool m_bCancelPressed = false;
    bool m_bNoPressed = false;
    bool m_bOkPressed = false;
    bool m_bCancelEnabled = true;
    bool m_bOkEnabled = true;
    bool m_bNoEnabled = true;
    bool m_bModal = true;
    std::string m_strCaption;
    std::string m_strText1;
    std::string m_strText2;
    UINT m_nIconId = 0;
    HICON m_hIcon = nullptr;
    UINT m_nIdMsg = 0;
    DWORD m_dwHelpContext = 0;
    std::vector<const char*> m_inserts;
};

} // namespace YAV

// The exported message box overloads; each returns the dialog's end code
// (1, 2, 6, 7) or -1 when the dialog cannot be created.
int __stdcall DoVekMsgBox(HWND hParent, UINT nIdMsg, long nType, long nButtons);
int __stdcall DoVekMsgBox(HWND hParent, UINT nIdMsg, std::vector<const char*>* pArgs, long nType, long nButtons);
int __stdcall DoVekMsgBox(HWND hParent, UINT nIdTitle, const char* lpszMsg, long nType, long nButtons);
int __stdcall DoVekMsgBox(HWND hParent, UINT nIdTitle, const char* lpszMsg, const char* lpszDetail, long nType,
                          long nButtons);
