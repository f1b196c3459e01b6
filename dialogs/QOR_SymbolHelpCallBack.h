#pragma once
// The COM object through which the symbol browser control reports to the
// symbol-help dialog. Made as ATL::CComObject<QOR_SymbolHelpCallBack>: it
// holds a lock on the module while it lives and is deleted on its last
// Release. Each slot runs in the module's state; without a dialog it answers
// E_FAIL (the dialog takes itself off the object when it ends).

#include <windows.h>

#include "SymbolBrowser.h"
#include "IQORSymbolHelpDialog.h"

#include "classlib/atlcom.h"

class QOR_SymbolHelpCallBack : public ATL::CComObjectRootEx<ATL::CComSingleThreadModel>,
                               public IYAVQORSymbolHelpCallback
{
public:
    BEGIN_COM_MAP(QOR_SymbolHelpCallBack)
        COM_INTERFACE_ENTRY(IYAVQORSymbolHelpCallback)
    END_COM_MAP()

    void SetDialog(IQORSymbolHelpDialog* pDialog) { m_pDialog = pDialog; }

    STDMETHOD(OnSymbolChanged)(SymbolHelpRecord* pRecord) override;
    STDMETHOD(GetSymbolText)(BSTR* pText) override;
    STDMETHOD(SetSymbolText)(const wchar_t* pszText) override;

private:
    // Runs a call of the dialog and answers its result: E_FAIL without a
    // dialog, E_UNEXPECTED when the call throws.
    template <class Call>
    HRESULT CallDialog(const char* lpszMethod, Call&& call);

    IQORSymbolHelpDialog* m_pDialog = nullptr;
};
