// The controls of a CWnd: a child window or an ActiveX control that it creates,
// the control site that it is bound to, and calls of the control's dispatch methods.
#include "classlib/window.h"

#include "classlib/module.h"
#include "classlib/occ.h"
#include "classlib/olevariant.h"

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
