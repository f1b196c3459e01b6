#pragma once
// ActiveX controls in windows and dialogs: the control site (client site and
// in-place site of one control, with the frame it activates in), calls of
// the control's dispatch methods, and the controls of a dialog template.
//
// A window hosts a control through CWnd::CreateControl. A dialog template
// names a control by its class id as the class of an item
// (CONTROL "", 6678, "{204380BE-...}", WS_TABSTOP, ...); once
// AfxEnableControlContainer ran, the dialog creates those controls in place
// before OnInitDialog, at their template position in the tab order, and
// DDX_Control binds a CWnd to them. A control that cannot be created fails
// the dialog's creation (DoModal answers -1).

#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <olectl.h>

#include <cstdarg>
#include <memory>
#include <vector>

#include "classlib/atlcom.h"
#include "classlib/cstring.h"
#include "classlib/exception.h"
#include "classlib/interfaceptr.h"

// Argument types of InvokeHelper, as a text of type bytes (VTS_BSTR VTS_I4).
#define VTS_NONE nullptr
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R8 "\x05"
#define VTS_WBSTR "\x08"     // const wchar_t*
#define VTS_DISPATCH "\x09"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"   // const VARIANT*
#define VTS_UNKNOWN "\x0D"
#define VTS_BSTR "\x0E"      // const char*, converted with the ANSI code page
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PBSTR "\x48"     // BSTR*

// The control answered a dispatch call with an exception.
class COleDispatchException : public CException
{
public:
    COleDispatchException(const EXCEPINFO& info, SCODE sc);
    BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, PUINT pnHelpContext = nullptr) const override;

    WORD m_wCode = 0;
    SCODE m_scError = S_OK;
    CString m_strDescription;
    CString m_strSource;
};

// The site of one ActiveX control: it creates the control, activates it in
// place in its parent window and deactivates and releases it again.
class COleControlSite : public ATL::CComObjectRootEx<ATL::CComSingleThreadModel>,
                        public IOleClientSite,
                        public IOleInPlaceSite,
                        public IOleControlSite,
                        public IOleInPlaceFrame
{
public:
    BEGIN_COM_MAP(COleControlSite)
        COM_INTERFACE_ENTRY(IOleClientSite)
        COM_INTERFACE_ENTRY(IOleInPlaceSite)
        COM_INTERFACE_ENTRY2(IOleWindow, IOleInPlaceSite)
        COM_INTERFACE_ENTRY(IOleControlSite)
        COM_INTERFACE_ENTRY(IOleInPlaceFrame)
        COM_INTERFACE_ENTRY(IOleInPlaceUIWindow)
    END_COM_MAP()

    // A new site without a control; the caller holds its one reference.
    static HRESULT CreateSite(COleControlSite** ppSite);

    // Creates the control and activates it in place over rect (client
    // coordinates of hParent) with the window id and the style bits of
    // dwStyle that a child window takes (WS_VISIBLE, WS_TABSTOP, WS_GROUP,
    // WS_DISABLED, WS_BORDER).
    HRESULT CreateControl(REFCLSID clsid, HWND hParent, const RECT& rect, UINT nID, DWORD dwStyle);
    // Deactivates, closes and releases the control; its window goes with it.
    void DestroyControl();
    // The control's window lost: the control is closed and released.
    void OnControlWindowDestroyed();

    HWND GetControlWindow() const { return m_hWndCtrl; }
    UINT GetID() const { return m_nID; }
    // The control's IUnknown (no reference added); null after DestroyControl.
    IUnknown* GetControlUnknown() const { return m_pObject.Get(); }
    void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet, const BYTE* pbParamInfo,
                       va_list argList);

    // IOleClientSite
    STDMETHOD(SaveObject)() override;
    STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** ppmk) override;
    STDMETHOD(GetContainer)(IOleContainer** ppContainer) override;
    STDMETHOD(ShowObject)() override;
    STDMETHOD(OnShowWindow)(BOOL) override;
    STDMETHOD(RequestNewObjectLayout)() override;
    // IOleWindow (of the site and of the frame)
    STDMETHOD(GetWindow)(HWND* phwnd) override;
    STDMETHOD(ContextSensitiveHelp)(BOOL) override;
    // IOleInPlaceSite
    STDMETHOD(CanInPlaceActivate)() override;
    STDMETHOD(OnInPlaceActivate)() override;
    STDMETHOD(OnUIActivate)() override;
    STDMETHOD(GetWindowContext)(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
    STDMETHOD(Scroll)(SIZE) override;
    STDMETHOD(OnUIDeactivate)(BOOL) override;
    STDMETHOD(OnInPlaceDeactivate)() override;
    STDMETHOD(DiscardUndoState)() override;
    STDMETHOD(DeactivateAndUndo)() override;
    STDMETHOD(OnPosRectChange)(LPCRECT lprcPosRect) override;
    // IOleControlSite
    STDMETHOD(OnControlInfoChanged)() override;
    STDMETHOD(LockInPlaceActive)(BOOL) override;
    STDMETHOD(GetExtendedControl)(IDispatch** ppDisp) override;
    STDMETHOD(TransformCoords)(POINTL*, POINTF*, DWORD) override;
    STDMETHOD(TranslateAccelerator)(MSG*, DWORD) override;
    STDMETHOD(OnFocus)(BOOL) override;
    STDMETHOD(ShowPropertyFrame)() override;
    // IOleInPlaceUIWindow
    STDMETHOD(GetBorder)(LPRECT lprectBorder) override;
    STDMETHOD(RequestBorderSpace)(LPCBORDERWIDTHS) override;
    STDMETHOD(SetBorderSpace)(LPCBORDERWIDTHS) override;
    STDMETHOD(SetActiveObject)(IOleInPlaceActiveObject*, LPCOLESTR) override;
    // IOleInPlaceFrame
    STDMETHOD(InsertMenus)(HMENU, LPOLEMENUGROUPWIDTHS) override;
    STDMETHOD(SetMenu)(HMENU, HOLEMENU, HWND) override;
    STDMETHOD(RemoveMenus)(HMENU) override;
    STDMETHOD(SetStatusText)(LPCOLESTR) override;
    STDMETHOD(EnableModeless)(BOOL) override;
    STDMETHOD(TranslateAccelerator)(LPMSG, WORD) override;

protected:
    COleControlSite() = default;
    ~COleControlSite();

private:
    void ReleaseControl();

    CInterfacePtr<IOleObject> m_pObject;
    CInterfacePtr<IOleInPlaceObject> m_pInPlaceObject;
    CInterfacePtr<IDispatch> m_pDispatch;
    HWND m_hWndParent = nullptr;
    HWND m_hWndCtrl = nullptr;
    RECT m_rect = {};
    UINT m_nID = 0;
    bool m_bInPlaceActive = false;
    bool m_bDestroying = false;
};

// The ActiveX controls of one dialog template.
class COleDialogControls
{
public:
    COleDialogControls() = default;
    ~COleDialogControls();
    COleDialogControls(const COleDialogControls&) = delete;
    COleDialogControls& operator=(const COleDialogControls&) = delete;

    // Takes the control items out of the template; FALSE for a template it
    // cannot read. Template() is then the rest, which Win32 can create.
    BOOL Split(const DLGTEMPLATE* pTemplate);
    bool HasControls() const { return !m_items.empty(); }
    const DLGTEMPLATE* Template() const;

    // Creates the controls in the dialog; FALSE when one cannot be created.
    BOOL CreateControls(HWND hDlg);
    // The site of the control with that id, or null.
    COleControlSite* Find(UINT nID) const;
    void DestroyControls();

private:
    struct Item
    {
        CLSID clsid;
        UINT nID;
        DWORD dwStyle;
        RECT rectDlu;
        size_t nKeptBefore;   // items of the rest that precede it in the template
    };

    std::vector<BYTE> m_template;
    std::vector<Item> m_items;
    std::vector<CInterfacePtr<COleControlSite>> m_sites;
};
