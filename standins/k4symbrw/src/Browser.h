#pragma once
// The symbol browser control: an in-place ActiveX control with a window
// (control window, its first child, and that child's first child, the tree
// of symbols, which takes Enter and Esc), six dispatch methods, and the
// reports of every change of selection through the callback interface.

#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <olectl.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "SymbolBrowser.h"
#include "SymbolTable.h"
#include "comkit/StandIn.h"

namespace k4sb {

using comkit::Json;

// The window classes go with the DLL.
void UnregisterClasses();

class SymbolBrowser : public ATL::CComObjectRootEx<ATL::CComSingleThreadModel>,
                      public IDispatch,
                      public IOleObject,
                      public IOleInPlaceObject,
                      public IPersistStreamInit
{
public:
    BEGIN_COM_MAP(SymbolBrowser)
        COM_INTERFACE_ENTRY(IDispatch)
        COM_INTERFACE_ENTRY(IOleObject)
        COM_INTERFACE_ENTRY(IOleInPlaceObject)
        COM_INTERFACE_ENTRY2(IOleWindow, IOleInPlaceObject)
        COM_INTERFACE_ENTRY(IPersistStreamInit)
        COM_INTERFACE_ENTRY2(IPersist, IPersistStreamInit)
    END_COM_MAP()

    HRESULT FinalConstruct();
    void FinalRelease();

    // IDispatch
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** ppTInfo) override;
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) override;
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                      EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
    // IOleObject
    STDMETHOD(SetClientSite)(IOleClientSite* pClientSite) override;
    STDMETHOD(GetClientSite)(IOleClientSite** ppClientSite) override;
    STDMETHOD(SetHostNames)(LPCOLESTR, LPCOLESTR) override;
    STDMETHOD(Close)(DWORD) override;
    STDMETHOD(SetMoniker)(DWORD, IMoniker*) override;
    STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** ppmk) override;
    STDMETHOD(InitFromData)(IDataObject*, BOOL, DWORD) override;
    STDMETHOD(GetClipboardData)(DWORD, IDataObject** ppDataObject) override;
    STDMETHOD(DoVerb)(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND hwndParent,
                      LPCRECT lprcPosRect) override;
    STDMETHOD(EnumVerbs)(IEnumOLEVERB** ppEnumOleVerb) override;
    STDMETHOD(Update)() override;
    STDMETHOD(IsUpToDate)() override;
    STDMETHOD(GetUserClassID)(CLSID* pClsid) override;
    STDMETHOD(GetUserType)(DWORD, LPOLESTR* pszUserType) override;
    STDMETHOD(SetExtent)(DWORD, SIZEL* psizel) override;
    STDMETHOD(GetExtent)(DWORD, SIZEL* psizel) override;
    STDMETHOD(Advise)(IAdviseSink*, DWORD* pdwConnection) override;
    STDMETHOD(Unadvise)(DWORD) override;
    STDMETHOD(EnumAdvise)(IEnumSTATDATA** ppenumAdvise) override;
    STDMETHOD(GetMiscStatus)(DWORD, DWORD* pdwStatus) override;
    STDMETHOD(SetColorScheme)(LOGPALETTE*) override;
    // IOleWindow
    STDMETHOD(GetWindow)(HWND* phwnd) override;
    STDMETHOD(ContextSensitiveHelp)(BOOL) override;
    // IOleInPlaceObject
    STDMETHOD(InPlaceDeactivate)() override;
    STDMETHOD(UIDeactivate)() override;
    STDMETHOD(SetObjectRects)(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;
    STDMETHOD(ReactivateAndUndo)() override;
    // IPersist, IPersistStreamInit
    STDMETHOD(GetClassID)(CLSID* pClassID) override;
    STDMETHOD(IsDirty)() override;
    STDMETHOD(Load)(LPSTREAM) override;
    STDMETHOD(Save)(LPSTREAM, BOOL) override;
    STDMETHOD(GetSizeMax)(ULARGE_INTEGER* pCbSize) override;
    STDMETHOD(InitNew)() override;

    // The control interface: a click on the node of a path, as a user clicks.
    HRESULT Click(const std::wstring& path);
    std::wstring SelectedPath() const;
    std::vector<std::wstring> ShownPaths() const;
    HWND ControlWindow() const { return m_hWnd; }
    HRESULT CallSetSymbolText(const std::wstring& text);
    IUnknown* InitProject() const { return m_pProject; }
    IUnknown* KeepCallback() const
    {
        if (m_pCallback)
            m_pCallback->AddRef();
        return m_pCallback;
    }

    // From the windows.
    // The control's window and its panel.
    static LRESULT CALLBACK FrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK TreeProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    struct Node
    {
        std::wstring path;
        Symbol symbol;   // the table's entry; for a folder that it lacks only the path
        HTREEITEM item = nullptr;
    };

    HRESULT InPlaceActivate(IOleClientSite* pActiveSite, HWND hwndParent, LPCRECT lprcPosRect);
    bool CreateWindows(HWND hParent, const RECT& rect);
    void OnWindowDestroyed();

    // The dispatch methods.
    HRESULT InvokeMethod(DISPID id, const std::vector<VARIANT*>& args, VARIANT* pVarResult);
    void ShowSymbols(const Filter& filter);
    void Init(IUnknown* pProject, IUnknown* pCallback);
    void SelectFromText(Json& entry);
    bool Find(const std::wstring& text, long nDirection);

    // Table entries by lower-cased path.
    using SymbolsByKey = std::unordered_map<std::wstring, const Symbol*>;

    void Rebuild();
    size_t EnsureNode(const std::wstring& path, const SymbolsByKey& table);
    void ClearNodes();
    const Node* FindPath(const std::wstring& path) const;
    const Node* FindText(const std::wstring& text) const;
    const Node* Selected() const;
    std::vector<const Node*> TreeOrder() const;
    void Select(const Node& node);
    void Report(const Node* pNode);
    void OnSelectionChanged(HTREEITEM hItem);
    void ReleaseCallers();

    IOleClientSite* m_pClientSite = nullptr;
    IOleInPlaceSite* m_pInPlaceSite = nullptr;
    IYAVQORSymbolHelpCallback* m_pCallback = nullptr;
    IUnknown* m_pProject = nullptr;
    HWND m_hWnd = nullptr;
    HWND m_hPanel = nullptr;
    HWND m_hTree = nullptr;
    WNDPROC m_pfnTree = nullptr;
    SIZEL m_extent = {5000, 5000};
    Filter m_filter;
    bool m_bShown = false;   // ShowSymbols ran
    bool m_bQuiet = false;   // no reports while the tree is rebuilt
    std::vector<Node> m_nodes;
    // Node indexes by path; by lower-cased path and lower-cased dialog form, the first such node.
    std::unordered_map<std::wstring, size_t> m_nodeOfPath;
    std::unordered_map<std::wstring, size_t> m_nodeOfKey;
    std::unordered_map<std::wstring, size_t> m_nodeOfForm;
};

} // namespace k4sb
