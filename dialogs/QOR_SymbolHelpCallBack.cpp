/*
 * Passes the symbol browser's calls on to the dialog, each wrapped in a lambda that CallDialog
 * runs. The module state is switched first, then the dialog is checked, and the lambda runs last
 * behind the barrier, so a missing dialog answers E_FAIL even when the pointer argument is null
 * too.
 */
#include "QOR_SymbolHelpCallBack.h"

#include "Barrier.h"

#include "classlib/module.h"

template <class Call>
HRESULT QOR_SymbolHelpCallBack::CallDialog(const char* lpszMethod, Call&& call)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    if (!m_pDialog)
        return E_FAIL;
    return YAV::RunBarrier<HRESULT>(lpszMethod, E_UNEXPECTED, [&] { return call(*m_pDialog); });
}

STDMETHODIMP QOR_SymbolHelpCallBack::OnSymbolChanged(SymbolHelpRecord* pRecord)
{
    return CallDialog("QOR_SymbolHelpCallBack::OnSymbolChanged", [&](IQORSymbolHelpDialog& dialog) {
        if (!pRecord)
            return E_POINTER;
        dialog.OnSymbolChanged(pRecord);
        return S_OK;
    });
}

STDMETHODIMP QOR_SymbolHelpCallBack::GetSymbolText(BSTR* pText)
{
    return CallDialog("QOR_SymbolHelpCallBack::GetSymbolText", [&](IQORSymbolHelpDialog& dialog) {
        if (!pText)
            return E_POINTER;
        *pText = nullptr;
        // The caller's string is already null here, so a throw before the dialog sets it leaves no
        // stale pointer.
        dialog.GetSymbolText(pText);
        return S_OK;
    });
}

STDMETHODIMP QOR_SymbolHelpCallBack::SetSymbolText(const wchar_t* pszText)
{
    return CallDialog("QOR_SymbolHelpCallBack::SetSymbolText", [&](IQORSymbolHelpDialog& dialog) {
        dialog.SetSymbolText(pszText);
        return S_OK;
    });
}
