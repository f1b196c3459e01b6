#pragma once
// CWnd: a window of the class library, bound to an HWND; commands reach member
// functions through a small message map (commands by id). A subclassed window
// (SubclassWindow, or an ActiveX control made by CreateControl) gets its
// messages through the virtual WindowProc.

#include <windows.h>
#include <oleauto.h>

#include "classlib/cstring.h"
#include "classlib/object.h"

class CWnd;
class COleControlSite;

typedef void (CWnd::*AFX_PMSG)();

struct AFX_MSGMAP_ENTRY
{
    UINT nID;       // command id; 0 ends the table
    AFX_PMSG pfn;
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* pBaseMap;
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP()                            \
protected:                                               \
    static const AFX_MSGMAP* GetThisMessageMap();        \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                    \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                               \
    {                                                                             \
        using ThisClass [[maybe_unused]] = theClass;                              \
        using TheBaseClass = baseClass;                                           \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define ON_COMMAND(id, memberFxn) \
            {static_cast<UINT>(id), static_cast<AFX_PMSG>(&ThisClass::memberFxn)},

#define END_MESSAGE_MAP()                                                  \
            {0, nullptr}};                                                 \
        static const AFX_MSGMAP map = {TheBaseClass::GetThisMessageMap(), entries}; \
        return &map;                                                       \
    }

class CWnd : public CObject
{
public:
    CWnd() = default;
    // Destroys an ActiveX control it made and lets a subclassed window go.
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    void Attach(HWND hWnd) { m_hWnd = hWnd; }
    HWND Detach();

    BOOL IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
    BOOL DestroyWindow();
    void SetWindowText(const char* lpszText);
    CString GetWindowText() const;
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    DWORD GetStyle() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    void MoveWindow(const RECT& rect, BOOL bRepaint = TRUE);
    // Position, size and place in the window order (hWndInsertAfter, or HWND_TOP ...) by the SWP_* flags.
    BOOL SetWindowPos(HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    // Gives the window the keyboard focus; the window that had it, or null.
    HWND SetFocus();
    // The whole client area to be repainted.
    void Invalidate(BOOL bErase = TRUE);
    void GetWindowRect(RECT* pRect) const;
    void GetClientRect(RECT* pRect) const;
    void ScreenToClient(RECT* pRect) const;
    // Changes the window style; nFlags (SWP_*) other than 0 make the frame take it.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // The top-level window that owns hWnd (itself when it has no parent or owner).
    static HWND GetTopLevelOwner(HWND hWnd);

    // A child window of a registered class, subclassed by this object.
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID);
    // Creates the ActiveX control of the class id in place in the parent
    // window (in-place active, with id and style) and subclasses its window.
    BOOL CreateControl(REFCLSID clsid, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       UINT nID);
    BOOL CreateControl(REFCLSID clsid, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, HWND hParentWnd,
                       UINT nID);
    // The site of the ActiveX control this window is (null for other windows).
    COleControlSite* GetControlSite() const { return m_pCtrlSite; }
    // Binds this object to the control of a site (DDX_Control does it for
    // controls of a dialog template); holds a reference on the site.
    void AttachControlSite(COleControlSite* pSite);

    // Calls a method or property of the ActiveX control by dispatch id, as
    // InvokeHelper of the class library: pbParamInfo lists the argument types
    // (VTS_*), the arguments follow; VTS_BSTR arguments are ANSI texts. The
    // result (vtRet: VT_EMPTY, VT_BOOL into BOOL, VT_I2, VT_I4, VT_BSTR into
    // CString, VT_UNKNOWN, VT_DISPATCH, VT_VARIANT) goes to pvRet. Failures
    // throw COleDispatchException* (the control raised an exception) or
    // COleException*; without a control COleException(E_UNEXPECTED).
    void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...);

    // Routes the window's messages through WindowProc until it is destroyed.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, HWND hParent);
    HWND UnsubclassWindow();
    // The object of a window that a dialog or a subclassing bound; else null.
    static CWnd* FromHandlePermanent(HWND hWnd);
    // Marks hWnd as the window of this object (for FromHandlePermanent), or unmarks it.
    static void SetPermanent(HWND hWnd, CWnd* pWnd);

    // Before a message from the thread's queue is dispatched (CDialog's modal
    // loop asks its dialog); TRUE when the message was handled and goes no further.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    HWND m_hWnd = nullptr;

protected:
    // Runs the message-map entry for a command; TRUE when one handled it.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    // Messages of a subclassed window. The default runs commands through the
    // message map and passes everything else to DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The window's own procedure (the one before subclassing).
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being handled, to the window's own procedure.
    LRESULT Default();

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

private:
    static LRESULT CALLBACK SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnSubclassedDestroyed();

    WNDPROC m_pfnSuper = nullptr;
    MSG m_currentMsg = {};
    COleControlSite* m_pCtrlSite = nullptr;
};

class CStatic : public CWnd
{
public:
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
};

class CButton : public CWnd
{
public:
    // The icon of a button with the BS_ICON style (BM_SETIMAGE); the one before, or null.
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
};

class CEdit : public CWnd
{
};
