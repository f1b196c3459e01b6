// Subclassed windows: a window bound to its CWnd by a window property, its
// messages routed through WindowProc until it is destroyed.
#include "classlib/window.h"

#include "classlib/occ.h"

namespace {

// The window property that names a window's CWnd.
const char kPermanentProperty[] = "classlib.CWnd";

} // namespace

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    return hWnd ? static_cast<CWnd*>(::GetPropA(hWnd, kPermanentProperty)) : nullptr;
}

void CWnd::SetPermanent(HWND hWnd, CWnd* pWnd)
{
    if (!hWnd)
        return;
    if (pWnd)
        ::SetPropA(hWnd, kPermanentProperty, pWnd);
    else
        ::RemovePropA(hWnd, kPermanentProperty);
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Refuses a second window for this CWnd and a second CWnd for this window, as the property can
    // name only one object.
    if (m_hWnd || !hWnd || !::IsWindow(hWnd) || FromHandlePermanent(hWnd))
        return FALSE;
    // The property is set before the procedure is exchanged, because SubclassProc looks it up on
    // every message; a failed exchange takes it back.
    SetPermanent(hWnd, this);
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::SubclassProc)));
    if (!m_pfnSuper) {
        SetPermanent(hWnd, nullptr);
        return FALSE;
    }
    m_hWnd = hWnd;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, HWND hParent)
{
    return SubclassWindow(::GetDlgItem(hParent, static_cast<int>(nID)));
}

// Puts the former procedure back and returns the handle with the window still alive; null means
// nothing was subclassed. Clearing m_pfnSuper makes a second call harmless.
HWND CWnd::UnsubclassWindow()
{
    HWND hWnd = m_hWnd;
    if (!hWnd || !m_pfnSuper)
        return nullptr;
    ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    SetPermanent(hWnd, nullptr);
    m_pfnSuper = nullptr;
    m_hWnd = nullptr;
    return hWnd;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A command that a message map handled is answered with 0 and doesn't reach the former window
    // procedure.
    if (message == WM_COMMAND && OnCommand(wParam, lParam))
        return 0;
    return DefWindowProc(message, wParam, lParam);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Passes on the message as it arrived, from the copy that SubclassProc keeps, so a handler
    // without parameters can still ask for the standard processing.
    return DefWindowProc(m_currentMsg.message, m_currentMsg.wParam, m_currentMsg.lParam);
}

LRESULT CALLBACK CWnd::SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (!pWnd || pWnd->m_hWnd != hWnd || !pWnd->m_pfnSuper)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
    // Handlers can send further messages to the same window, and those calls nest. Without the
    // saved copy, Default would pass on the inner message after such a call returned.
    const MSG saved = pWnd->m_currentMsg;
    pWnd->m_currentMsg = MSG{hWnd, message, wParam, lParam, 0, {0, 0}};
    LRESULT result = 0;
    try {
        result = pWnd->WindowProc(message, wParam, lParam);
    } catch (CException* e) {
        // Nothing may unwind into the system's window code.
        ::OutputDebugStringA("classlib: exception caught in a window procedure\n");
        e->Delete();
    } catch (...) {
        ::OutputDebugStringA("classlib: exception caught in a window procedure\n");
    }
    // Runs after a caught exception too, with 0 as the result. The CWnd is touched again here, so
    // it has to outlive its own handlers.
    pWnd->m_currentMsg = saved;
    // WM_NCDESTROY is the last message a window receives, so the ties are cut only after it was
    // processed.
    if (message == WM_NCDESTROY)
        pWnd->OnSubclassedDestroyed();
    return result;
}

void CWnd::OnSubclassedDestroyed()
{
    UnsubclassWindow();
    if (COleControlSite* pSite = m_pCtrlSite) {
        // Cleared before the release, so that a destructor waiting in DestroyControl sees that the
        // reference has already been given up.
        m_pCtrlSite = nullptr;
        pSite->OnControlWindowDestroyed();
        pSite->Release();
    }
}
