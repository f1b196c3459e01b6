#pragma once
// CWnd: a window of the class library, bound to an HWND; commands reach member
// functions through a small message map (commands by id).

#include <windows.h>

#include "classlib/cstring.h"

class CWnd;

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

class CWnd
{
public:
    CWnd() = default;
    virtual ~CWnd();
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
    void GetWindowRect(RECT* pRect) const;
    void GetClientRect(RECT* pRect) const;
    void ScreenToClient(RECT* pRect) const;
    // Changes the window style; nFlags (SWP_*) other than 0 make the frame take it.
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // The top-level window that owns hWnd (itself when it has no parent or owner).
    static HWND GetTopLevelOwner(HWND hWnd);

    HWND m_hWnd = nullptr;

protected:
    // Runs the message-map entry for a command; TRUE when one handled it.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

class CStatic : public CWnd
{
public:
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
};

class CButton : public CWnd
{
};
