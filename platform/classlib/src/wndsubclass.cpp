// Subclassed windows and the ActiveX controls of CWnd.
#include "classlib/window.h"

#include "classlib/module.h"
#include "classlib/occ.h"
#include "classlib/olevariant.h"

namespace {

// The window property that names a window's CWnd.
const char kPermanentProperty[] = "classlib.CWnd";

} // namespace

CWnd::~CWnd()
{
    if (m_pCtrlSite) {
        COleControlSite* pSite = m_pCtrlSite;
        pSite->DestroyControl();
        if (m_pCtrlSite == pSite) {
            m_pCtrlSite = nullptr;
            pSite->Release();
        }
    }
    if (m_pfnSuper)
        UnsubclassWindow();
}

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

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID)
{
    if (m_hWnd)
        return FALSE;
    HWND hWnd = ::CreateWindowExA(0, lpszClassName, lpszWindowName ? lpszWindowName : "", dwStyle | WS_CHILD,
                                  rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                  pParentWnd ? pParentWnd->m_hWnd : nullptr,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), AfxGetInstanceHandle(),
                                  nullptr);
    if (!hWnd)
        return FALSE;
    if (!SubclassWindow(hWnd)) {
        ::DestroyWindow(hWnd);
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::CreateControl(REFCLSID clsid, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID)
{
    return CreateControl(clsid, lpszWindowName, dwStyle, rect, pParentWnd ? pParentWnd->m_hWnd : nullptr, nID);
}

BOOL CWnd::CreateControl(REFCLSID clsid, LPCSTR, DWORD dwStyle, const RECT& rect, HWND hParentWnd, UINT nID)
{
    if (m_hWnd || m_pCtrlSite || !hParentWnd)
        return FALSE;
    COleControlSite* pSite = nullptr;
    if (FAILED(COleControlSite::CreateSite(&pSite)))
        return FALSE;
    if (FAILED(pSite->CreateControl(clsid, hParentWnd, rect, nID, dwStyle)) ||
        !SubclassWindow(pSite->GetControlWindow())) {
        pSite->DestroyControl();
        pSite->Release();
        return FALSE;
    }
    m_pCtrlSite = pSite;
    return TRUE;
}

void CWnd::AttachControlSite(COleControlSite* pSite)
{
    if (pSite)
        pSite->AddRef();
    if (m_pCtrlSite)
        m_pCtrlSite->Release();
    m_pCtrlSite = pSite;
}

void CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo, ...)
{
    if (!m_pCtrlSite)
        AfxThrowOleException(E_UNEXPECTED);
    va_list argList;
    va_start(argList, pbParamInfo);
    try {
        m_pCtrlSite->InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, argList);
    } catch (...) {
        va_end(argList);
        throw;
    }
    va_end(argList);
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (m_hWnd || !hWnd || !::IsWindow(hWnd) || FromHandlePermanent(hWnd))
        return FALSE;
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
    return DefWindowProc(m_currentMsg.message, m_currentMsg.wParam, m_currentMsg.lParam);
}

LRESULT CALLBACK CWnd::SubclassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = FromHandlePermanent(hWnd);
    if (!pWnd || pWnd->m_hWnd != hWnd || !pWnd->m_pfnSuper)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);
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
    pWnd->m_currentMsg = saved;
    if (message == WM_NCDESTROY)
        pWnd->OnSubclassedDestroyed();
    return result;
}

void CWnd::OnSubclassedDestroyed()
{
    UnsubclassWindow();
    if (COleControlSite* pSite = m_pCtrlSite) {
        m_pCtrlSite = nullptr;
        pSite->OnControlWindowDestroyed();
        pSite->Release();
    }
}
