#include "Browser.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "State.h"
#include "comkit/Registration.h"

namespace k4sb {

namespace {

const wchar_t CONTROL_CLASS[] = L"K4SymbolBrowser";
const wchar_t PANEL_CLASS[] = L"K4SymbolBrowserPanel";

struct Method
{
    DISPID id;
    const char* name;
    // Invoke demands exactly this number, and InvokeMethod indexes its arguments without a further
    // check, so the two must agree.
    size_t nArgs;
};

// A new method needs an entry here and a case in InvokeMethod; without the entry, neither its name
// nor its id is found.
const Method METHODS[] = {
    {DISPID_SYMBOLBROWSER_SHOWSYMBOLS, "ShowSymbols", 7}, {DISPID_SYMBOLBROWSER_INIT, "Init", 6},
    {DISPID_SYMBOLBROWSER_METHOD3, "Method3", 2},         {DISPID_SYMBOLBROWSER_METHOD4, "Method4", 2},
    {DISPID_SYMBOLBROWSER_SELECTFROMTEXT, "SelectFromText", 0}, {DISPID_SYMBOLBROWSER_FIND, "Find", 2},
};

const Method* FindMethod(DISPID id)
{
    for (const Method& method : METHODS)
        if (method.id == id)
            return &method;
    return nullptr;
}

} // namespace

void UnregisterClasses()
{
    ::UnregisterClassW(CONTROL_CLASS, comkit::ThisModule());
    ::UnregisterClassW(PANEL_CLASS, comkit::ThisModule());
}

namespace {

void RegisterClasses()
{
    // The static runs this once while the module is loaded. After UnregisterClasses the classes do
    // not come back, so no control window may be created from then on.
    static const bool registered = [] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        wc.hInstance = comkit::ThisModule();
        wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        // Both classes share one window procedure, which tells the control's window from the panel
        // by its handle.
        wc.lpfnWndProc = &SymbolBrowser::FrameProc;
        wc.lpszClassName = CONTROL_CLASS;
        ::RegisterClassExW(&wc);
        wc.lpszClassName = PANEL_CLASS;
        ::RegisterClassExW(&wc);
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES};
        ::InitCommonControlsEx(&icc);
        // Failed registrations are not reported here; they show when CreateWindows gets no window.
        return true;
    }();
    (void)registered;
}

// Arguments of a dispatch call, converted; false for a type that does not convert.
bool ArgText(VARIANT* pArg, std::wstring& text)
{
    // Converts into a variant of its own, so the caller's argument keeps its type and value.
    VARIANT v;
    ::VariantInit(&v);
    if (FAILED(::VariantChangeType(&v, pArg, 0, VT_BSTR)))
        return false;
    // A null BSTR is a valid empty string. The text is copied before VariantClear frees it.
    text = v.bstrVal ? v.bstrVal : L"";
    ::VariantClear(&v);
    return true;
}

bool ArgLong(VARIANT* pArg, long& value)
{
    VARIANT v;
    ::VariantInit(&v);
    if (FAILED(::VariantChangeType(&v, pArg, 0, VT_I4)))
        return false;
    // A VT_I4 holds no memory, so unlike the text there is nothing to clear.
    value = v.lVal;
    return true;
}

bool ArgUnknown(VARIANT* pArg, IUnknown*& pUnk)
{
    // Script callers may pass a variable as a reference to another VARIANT; one such level is
    // followed.
    VARIANT* p = (pArg->vt & VT_BYREF) && (pArg->vt & VT_TYPEMASK) == VT_VARIANT ? pArg->pvarVal : pArg;
    switch (p->vt) {
    // Empty and null arguments are accepted as "no object", which is different from a wrong type.
    case VT_EMPTY:
    case VT_NULL:
        pUnk = nullptr;
        return true;
    case VT_UNKNOWN:
    case VT_DISPATCH:
        // Borrowed from the argument without a reference; whoever keeps it beyond the call must
        // take one.
        pUnk = p->punkVal;
        return true;
    default:
        return false;
    }
}

bool ArgBstrRef(VARIANT* pArg, BSTR*& pText)
{
    // No conversion here: the argument has to be a reference to a BSTR, since a converted copy
    // would not be the caller's variable.
    if (pArg->vt != (VT_BSTR | VT_BYREF))
        return false;
    pText = pArg->pbstrVal;
    return true;
}

// The control a window of it belongs to; its user data (a window property
// would cost a round trip to the server under Wine at every message).
SymbolBrowser* Owner(HWND hWnd)
{
    return reinterpret_cast<SymbolBrowser*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
}

void SetOwner(HWND hWnd, SymbolBrowser* pOwner)
{
    ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pOwner));
}

} // namespace

// ---- Life ----

HRESULT SymbolBrowser::FinalConstruct()
{
    // The control made last becomes the one that the test interface asks about.
    std::lock_guard<std::mutex> lock(S().mutex);
    S().current = this;
    return S_OK;
}

void SymbolBrowser::FinalRelease()
{
    // The windows go first, because their messages still come back into this object and may use
    // the callback.
    InPlaceDeactivate();
    ReleaseCallers();
    ATL::AtlRelease(m_pClientSite);
    std::lock_guard<std::mutex> lock(S().mutex);
    // A newer control may have taken the place in the meantime and must keep it.
    if (S().current == this)
        S().current = nullptr;
}

void SymbolBrowser::ReleaseCallers()
{
    ATL::AtlRelease(m_pCallback);
    ATL::AtlRelease(m_pProject);
}

// ---- IDispatch ----

STDMETHODIMP SymbolBrowser::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 0;
    // A count of 0 tells callers that there is no type information, in line with GetTypeInfo
    // refusing.
    return S_OK;
}

STDMETHODIMP SymbolBrowser::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP SymbolBrowser::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId)
{
    if (!rgszNames || !rgDispId)
        return E_POINTER;
    return comkit::Guarded(E_UNEXPECTED, [&] {
        HRESULT hr = S_OK;
        for (UINT i = 0; i < cNames; ++i) {
            rgDispId[i] = DISPID_UNKNOWN;
            for (const Method& method : METHODS)
                if (rgszNames[i] && EqualNoCase(rgszNames[i], WideFromUtf8(method.name)))
                    rgDispId[i] = method.id;
            if (rgDispId[i] == DISPID_UNKNOWN)
                hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    });
}

STDMETHODIMP SymbolBrowser::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT*)
{
    const Method* pMethod = FindMethod(dispIdMember);
    // Property reads and writes are refused even for a known id.
    if (!pMethod || !(wFlags & DISPATCH_METHOD))
        return DISP_E_MEMBERNOTFOUND;
    if (!pDispParams)
        return E_POINTER;
    // There are no optional or named arguments: ShowSymbols with 6 instead of 7 ends here.
    if (pDispParams->cArgs != pMethod->nArgs || pDispParams->cNamedArgs != 0)
        return DISP_E_BADPARAMCOUNT;
    // Set to empty before the call, so methods without a result leave a valid VARIANT.
    if (pVarResult)
        ::VariantInit(pVarResult);
    const HRESULT hr = comkit::Guarded(E_UNEXPECTED, [&] {
        // In the order of the method's parameters.
        std::vector<VARIANT*> args;
        // COM passes arguments last first. Of the 7 of ShowSymbols, the first is at rgvarg[6] and
        // becomes args[0]. The pointers lead into the caller's array and hold for this call only.
        for (UINT i = pDispParams->cArgs; i > 0; --i)
            args.push_back(&pDispParams->rgvarg[i - 1]);
        return InvokeMethod(dispIdMember, args, pVarResult);
    });
    // Callers read the exception details only for this result. The strings then belong to the
    // caller, who frees them.
    if (hr == DISP_E_EXCEPTION && pExcepInfo) {
        *pExcepInfo = EXCEPINFO{};
        pExcepInfo->scode = E_FAIL;
        pExcepInfo->bstrSource = ::SysAllocString(L"k4symbrw");
        pExcepInfo->bstrDescription = ::SysAllocString(L"The symbol browser failed.");
    }
    return hr;
}

HRESULT SymbolBrowser::InvokeMethod(DISPID id, const std::vector<VARIANT*>& args, VARIANT* pVarResult)
{
    switch (id) {
    case DISPID_SYMBOLBROWSER_SHOWSYMBOLS: {
        Filter filter;
        long values[6] = {};
        bool ok = ArgText(args[0], filter.browseType);
        // Argument 0 is the text, so number i comes from args[i + 1]; after the first failure the
        // rest are not converted.
        for (size_t i = 0; i < 6; ++i)
            ok = ok && ArgLong(args[i + 1], values[i]);
        if (!ok)
            return DISP_E_TYPEMISMATCH;
        filter.browse = values[0];
        filter.accessFilter = static_cast<DWORD>(values[1]);
        filter.typeMask = static_cast<DWORD>(values[2]);
        filter.browseMode = values[3];
        // Holds all seven values, although the filter takes just the first five; the two reserved
        // ones are only recorded.
        Json record = {{"browseType", Utf8(filter.browseType)}, {"browse", values[0]},  {"accessFilter", values[1]},
                       {"typeMask", values[2]},                 {"browseMode", values[3]}, {"reserved1", values[4]},
                       {"reserved2", values[5]}};
        return S().standIn.Call("ShowSymbols", [&] { return std::move(record); }, nullptr, [&](Json&) {
            ShowSymbols(filter);
            return S_OK;
        });
    }
    case DISPID_SYMBOLBROWSER_INIT: {
        std::wstring texts[3];
        IUnknown* pUnks[3] = {};
        // Text i and object i + 3 are checked together, so nothing is kept from a call with one
        // bad argument.
        for (size_t i = 0; i < 3; ++i)
            if (!ArgText(args[i], texts[i]) || !ArgUnknown(args[i + 3], pUnks[i]))
                return DISP_E_TYPEMISMATCH;
        Json record = {{"chartName", Utf8(texts[0])}, {"projectName", Utf8(texts[1])}, {"chartId", Utf8(texts[2])},
                       {"reserved", pUnks[0] != nullptr}, {"project", pUnks[1] != nullptr},
                       {"callback", pUnks[2] != nullptr}};
        return S().standIn.Call("Init", [&] { return std::move(record); }, nullptr, [&](Json& entry) {
            Init(pUnks[1], pUnks[2]);
            entry["callbackKept"] = m_pCallback != nullptr;
            // A callback that was given but lacks the expected interface is an error; giving none
            // at all is allowed.
            return pUnks[2] && !m_pCallback ? E_NOINTERFACE : S_OK;
        });
    }
    case DISPID_SYMBOLBROWSER_METHOD3:
    case DISPID_SYMBOLBROWSER_METHOD4: {
        BSTR* pText = nullptr;
        long value = 0;
        if (!ArgBstrRef(args[0], pText) || !ArgLong(args[1], value))
            return DISP_E_TYPEMISMATCH;
        Json record = {{"text", comkit::JsonText(pText ? *pText : nullptr)}, {"value", value}};
        // These two methods are recorded and change nothing in the control. FindMethod cannot
        // return null here, since both ids are in the table.
        return S().standIn.Call(
            FindMethod(id)->name, [&] { return std::move(record); }, nullptr, [](Json&) { return S_OK; });
    }
    case DISPID_SYMBOLBROWSER_SELECTFROMTEXT:
        return S().standIn.Call("SelectFromText", [] { return Json::object(); }, nullptr, [&](Json& entry) {
            SelectFromText(entry);
            return S_OK;
        });
    case DISPID_SYMBOLBROWSER_FIND: {
        std::wstring text;
        long direction = 0;
        if (!ArgText(args[0], text) || !ArgLong(args[1], direction))
            return DISP_E_TYPEMISMATCH;
        Json record = {{"text", Utf8(text)}, {"direction", direction}};
        return S().standIn.Call("Find", [&] { return std::move(record); }, nullptr, [&](Json& entry) {
            const bool found = Find(text, direction);
            entry["found"] = found;
            // The caller may ignore the result; it is recorded all the same.
            if (pVarResult) {
                pVarResult->vt = VT_BOOL;
                pVarResult->boolVal = found ? VARIANT_TRUE : VARIANT_FALSE;
            }
            return S_OK;
        });
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

// ---- The methods ----

void SymbolBrowser::ShowSymbols(const Filter& filter)
{
    // The filter is kept even when there is no window yet; CreateWindows calls Rebuild, which then
    // uses it.
    m_filter = filter;
    m_bShown = true;
    Rebuild();
    // The dialog's symbol text is its preselection.
    Json entry = Json::object();
    // The entry is a throwaway one: what SelectFromText notes there is not part of this call's
    // record.
    SelectFromText(entry);
}

void SymbolBrowser::Init(IUnknown* pProject, IUnknown* pCallback)
{
    // Init may be called again, so the earlier project and callback are let go first.
    ReleaseCallers();
    // QueryInterface adds the references that ReleaseCallers gives back. Asking for IUnknown also
    // gives the object's identity pointer, which can be compared.
    if (pProject)
        pProject->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&m_pProject));
    if (pCallback)
        pCallback->QueryInterface(IID_IYAVQORSymbolHelpCallback, reinterpret_cast<void**>(&m_pCallback));
}

void SymbolBrowser::SelectFromText(Json& entry)
{
    // Without a callback there is no text to ask for, and the entry gets no "selected" field.
    if (!m_pCallback)
        return;
    std::wstring text;
    const HRESULT hr = S().standIn.CallBack("GetSymbolText", [&](Json& record) {
        BSTR bstr = nullptr;
        const HRESULT hrGet = m_pCallback->GetSymbolText(&bstr);
        // The callback's string is copied and then freed here, as the receiver owns it; a null
        // string counts as empty.
        text = bstr ? bstr : L"";
        ::SysFreeString(bstr);
        record["text"] = Utf8(text);
        return hrGet;
    });
    // A failed callback or an empty text selects nothing and leaves the present selection alone.
    const Node* pNode = SUCCEEDED(hr) && !text.empty() ? FindText(text) : nullptr;
    // Written before Select, because the report that follows may rebuild the tree and end the
    // node's life.
    entry["selected"] = pNode ? Json(Utf8(pNode->path)) : Json(nullptr);
    if (pNode)
        Select(*pNode);
}

bool SymbolBrowser::Find(const std::wstring& text, long nDirection)
{
    std::vector<const Node*> order = TreeOrder();
    // Nodes with the symbol id 0, such as those that exist only as a level of a path, are not
    // search results.
    order.erase(std::remove_if(order.begin(), order.end(), [](const Node* p) { return p->symbol.id == 0; }),
                order.end());
    if (order.empty())
        return false;
    const Node* pSelected = Selected();
    const size_t n = order.size();
    // Stays n too when the selected node was removed from the list above.
    size_t start = n;   // no selection: forward from the first, backward from the last
    for (size_t i = 0; i < n; ++i)
        if (order[i] == pSelected)
            start = i;
    // Takes n steps at most, so the search wraps once and tries the selected node last. With n = 3
    // and the selection at 2, forward goes 0, 1, 2; backward from 0 goes 2, 1, 0, where adding n
    // keeps the unsigned value from dropping below zero.
    for (size_t step = 1; step <= n; ++step) {
        size_t i = 0;
        if (nDirection)
            i = start == n ? step - 1 : (start + step) % n;
        else
            i = start == n ? n - step : (start + n - step) % n;
        const Node& node = *order[i];
        // A symbol without a name is tested with an empty text, but its path can still match.
        const std::wstring name = node.symbol.hasName ? node.symbol.name : L"";
        if (WildcardMatch(name, text) || WildcardMatch(node.path, text)) {
            // The node may be gone after this call, so it is not used again.
            Select(node);
            return true;
        }
    }
    return false;
}

// ---- The tree ----

void SymbolBrowser::Rebuild()
{
    if (!m_hTree || !m_bShown)
        return;
    const bool bHadSelection = Selected() != nullptr;
    std::vector<Symbol> table;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        table = S().table;
    }
    SymbolsByKey byKey;
    for (const Symbol& symbol : table)
        byKey[Lower(symbol.path)] = &symbol;
    m_bQuiet = true;
    TreeView_DeleteAllItems(m_hTree);
    ClearNodes();
    for (const Symbol& symbol : table)
        if (Shows(symbol, m_filter))
            EnsureNode(symbol.path, byKey);
    m_bQuiet = false;
    if (bHadSelection)
        Report(nullptr);
}

void SymbolBrowser::ClearNodes()
{
    m_nodes.clear();
    m_nodeOfPath.clear();
    m_nodeOfKey.clear();
    m_nodeOfForm.clear();
}

size_t SymbolBrowser::EnsureNode(const std::wstring& path, const SymbolsByKey& table)
{
    const auto known = m_nodeOfPath.find(path);
    if (known != m_nodeOfPath.end())
        return known->second;
    const size_t dot = path.rfind(L'.');
    HTREEITEM hParent = TVI_ROOT;
    if (dot != std::wstring::npos)
        hParent = m_nodes[EnsureNode(path.substr(0, dot), table)].item;
    Node node;
    node.path = path;
    node.symbol.path = path;
    const std::wstring key = Lower(path);
    const auto entry = table.find(key);
    if (entry != table.end())
        node.symbol = *entry->second;
    std::wstring text = path.substr(dot == std::wstring::npos ? 0 : dot + 1);
    TVINSERTSTRUCTW insert = {};
    insert.hParent = hParent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = &text[0];
    insert.item.lParam = static_cast<LPARAM>(m_nodes.size());
    node.item = reinterpret_cast<HTREEITEM>(
        ::SendMessageW(m_hTree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    const size_t index = m_nodes.size();
    m_nodeOfPath.emplace(path, index);
    m_nodeOfKey.emplace(key, index);
    m_nodeOfForm.emplace(Lower(DialogForm(path, node.symbol.flags)), index);
    m_nodes.push_back(node);
    return index;
}

const SymbolBrowser::Node* SymbolBrowser::FindPath(const std::wstring& path) const
{
    const auto it = m_nodeOfKey.find(Lower(path));
    return it == m_nodeOfKey.end() ? nullptr : &m_nodes[it->second];
}

const SymbolBrowser::Node* SymbolBrowser::FindText(const std::wstring& text) const
{
    if (const Node* pNode = FindPath(text))
        return pNode;
    const auto it = m_nodeOfForm.find(Lower(text));
    return it == m_nodeOfForm.end() ? nullptr : &m_nodes[it->second];
}

const SymbolBrowser::Node* SymbolBrowser::Selected() const
{
    if (!m_hTree)
        return nullptr;
    HTREEITEM hItem = TreeView_GetSelection(m_hTree);
    // With nothing selected the tree gives a null item, which matches no inserted node.
    for (const Node& node : m_nodes)
        if (node.item == hItem)
            return &node;
    return nullptr;
}

std::vector<const SymbolBrowser::Node*> SymbolBrowser::TreeOrder() const
{
    // The tree knows only item handles; the map leads from them back to the nodes.
    std::map<HTREEITEM, const Node*> byItem;
    for (const Node& node : m_nodes)
        byItem[node.item] = &node;
    std::vector<const Node*> order;
    // Depth first, as the tree shows its items.
    std::vector<HTREEITEM> stack;
    // The next item is taken from the back, so the roots go in at the front and the first root
    // ends up last.
    for (HTREEITEM h = TreeView_GetRoot(m_hTree); h; h = TreeView_GetNextSibling(m_hTree, h))
        stack.insert(stack.begin(), h);
    while (!stack.empty()) {
        HTREEITEM h = stack.back();
        stack.pop_back();
        order.push_back(byItem[h]);
        std::vector<HTREEITEM> children;
        for (HTREEITEM c = TreeView_GetChild(m_hTree, h); c; c = TreeView_GetNextSibling(m_hTree, c))
            children.push_back(c);
        // Added in reverse for the same reason: for A with the children B and C the order is A, B,
        // C, with what lies under B before C.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return order;
}

void SymbolBrowser::Select(const Node& node)
{
    TreeView_EnsureVisible(m_hTree, node.item);
    // The tree sends no change message when the selected item is selected again. Otherwise the
    // report comes through FrameProc and OnSelectionChanged.
    if (TreeView_GetSelection(m_hTree) == node.item)
        Report(&node);   // selected already: reported again
    else
        TreeView_SelectItem(m_hTree, node.item);
}

void SymbolBrowser::OnSelectionChanged(HTREEITEM hItem)
{
    if (m_bQuiet)
        return;
    for (const Node& node : m_nodes)
        if (node.item == hItem) {
            Report(&node);
            // The loop must end here, since the callback may have replaced m_nodes during the
            // report.
            return;
        }
    Report(nullptr);
}

// Null reports that nothing is selected; the callback then gets a record of zeros and null
// pointers.
void SymbolBrowser::Report(const Node* pNode)
{
    if (!m_pCallback)
        return;
    // The callee may rebuild the tree: the record's texts are a copy of the node's.
    const Node node = pNode ? *pNode : Node();
    const Symbol& s = node.symbol;
    SymbolHelpRecord record = {};
    if (pNode) {
        // A missing text goes out as null, so the callback can tell it from an empty one. The
        // pointers lead into the local copy and are valid only during the call.
        record.name = s.hasName ? s.name.c_str() : nullptr;
        record.path = node.path.c_str();
        record.typeName = s.hasTypeName ? s.typeName.c_str() : nullptr;
        record.flags = s.flags;
        record.accessFlags = s.accessFlags;
        record.comment = s.hasComment ? s.comment.c_str() : nullptr;
        record.symbolId = s.id;
    }
    IYAVQORSymbolHelpCallback* pCallback = m_pCallback;
    S().standIn.CallBack("OnSymbolChanged", [&](Json& entry) {
        entry["path"] = pNode ? Json(Utf8(node.path)) : Json(nullptr);
        entry["symbolId"] = record.symbolId;
        // Holds the callback through its own call, because it may close the control or call Init,
        // and both release m_pCallback.
        pCallback->AddRef();
        const HRESULT hr = pCallback->OnSymbolChanged(&record);
        pCallback->Release();
        return hr;
    });
}

// ---- Control interface ----

HRESULT SymbolBrowser::Click(const std::wstring& path)
{
    const Node* pNode = FindPath(path);
    if (!pNode || !m_hTree)
        return E_INVALIDARG;
    TreeView_EnsureVisible(m_hTree, pNode->item);
    RECT rect = {};
    static_assert(sizeof(HTREEITEM) <= sizeof(RECT), "TVM_GETITEMRECT takes the item in the rectangle");
    // The message reads the item handle from the start of the rectangle and then overwrites it
    // with the position. TRUE asks for the text part alone, so the click lands on the label and
    // not on the expand button.
    std::memcpy(&rect, &pNode->item, sizeof pNode->item);
    if (!::SendMessageW(m_hTree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)))
        return E_FAIL;
    // The middle of the label: left 20 and right 60 give x = 40.
    const LPARAM point = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    // What the system sends for a click: the activation question, then the button.
    const LRESULT activate = ::SendMessageW(m_hTree, WM_MOUSEACTIVATE,
                                            reinterpret_cast<WPARAM>(::GetAncestor(m_hTree, GA_ROOT)),
                                            MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    // The tree or a parent can swallow the click at this question; no button message is sent then.
    if (activate == MA_ACTIVATEANDEAT || activate == MA_NOACTIVATEANDEAT)
        return S_FALSE;
    ::PostMessageW(m_hTree, WM_LBUTTONUP, 0, point);
    ::SendMessageW(m_hTree, WM_LBUTTONDOWN, MK_LBUTTON, point);
    MSG msg;
    // The button-up is posted before the button-down is sent, because the tree waits inside its
    // button-down handling for the mouse to be released. If that wait leaves the message in the
    // queue, it is delivered here.
    while (::PeekMessageW(&msg, m_hTree, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE))
        ::DispatchMessageW(&msg);
    return S_OK;
}

std::wstring SymbolBrowser::SelectedPath() const
{
    const Node* pNode = Selected();
    return pNode ? pNode->path : std::wstring();
}

std::vector<std::wstring> SymbolBrowser::ShownPaths() const
{
    // Holds all nodes of the tree, including those under a closed parent and those out of view.
    std::vector<std::wstring> paths;
    if (m_hTree)
        for (const Node* pNode : TreeOrder())
            paths.push_back(pNode->path);
    return paths;
}

HRESULT SymbolBrowser::CallSetSymbolText(const std::wstring& text)
{
    if (!m_pCallback)
        return E_UNEXPECTED;
    return S().standIn.CallBack("SetSymbolText", [&](Json& entry) {
        entry["text"] = Utf8(text);
        return m_pCallback->SetSymbolText(text.c_str());
    });
}

// ---- IOleObject ----

STDMETHODIMP SymbolBrowser::SetClientSite(IOleClientSite* pClientSite)
{
    // The new site gets its reference before the old one is released, so setting the same site
    // again cannot destroy it.
    if (pClientSite)
        pClientSite->AddRef();
    ATL::AtlRelease(m_pClientSite);
    m_pClientSite = pClientSite;
    return S_OK;
}

STDMETHODIMP SymbolBrowser::GetClientSite(IOleClientSite** ppClientSite)
{
    if (!ppClientSite)
        return E_POINTER;
    *ppClientSite = m_pClientSite;
    // The caller receives a reference of its own and has to release it; a missing site is returned
    // as null with S_OK.
    if (m_pClientSite)
        m_pClientSite->AddRef();
    return S_OK;
}

STDMETHODIMP SymbolBrowser::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

STDMETHODIMP SymbolBrowser::Close(DWORD)
{
    // Ends the in-place state while the callback is still held. The client site stays until it is
    // replaced or the control goes away.
    InPlaceDeactivate();
    // The control lets go of what Init gave it.
    ReleaseCallers();
    return S_OK;
}

STDMETHODIMP SymbolBrowser::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }

STDMETHODIMP SymbolBrowser::GetMoniker(DWORD, DWORD, IMoniker** ppmk)
{
    if (ppmk)
        *ppmk = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP SymbolBrowser::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }

STDMETHODIMP SymbolBrowser::GetClipboardData(DWORD, IDataObject** ppDataObject)
{
    if (ppDataObject)
        *ppDataObject = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP SymbolBrowser::DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND hwndParent,
                                   LPCRECT lprcPosRect)
{
    switch (iVerb) {
    // These verbs all do the same: create the windows in place. If they exist already nothing
    // happens, so a hidden window is not shown again.
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
        return comkit::Guarded(E_UNEXPECTED, [&] { return InPlaceActivate(pActiveSite, hwndParent, lprcPosRect); });
    case OLEIVERB_HIDE:
        if (m_hWnd)
            ::ShowWindow(m_hWnd, SW_HIDE);
        return S_OK;
    default:
        return OLEOBJ_S_INVALIDVERB;
    }
}

STDMETHODIMP SymbolBrowser::EnumVerbs(IEnumOLEVERB** ppEnumOleVerb)
{
    if (ppEnumOleVerb)
        *ppEnumOleVerb = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP SymbolBrowser::Update() { return S_OK; }
STDMETHODIMP SymbolBrowser::IsUpToDate() { return S_OK; }

STDMETHODIMP SymbolBrowser::GetUserClassID(CLSID* pClsid)
{
    return GetClassID(pClsid);
}

STDMETHODIMP SymbolBrowser::GetUserType(DWORD, LPOLESTR* pszUserType)
{
    if (pszUserType)
        *pszUserType = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP SymbolBrowser::SetExtent(DWORD, SIZEL* psizel)
{
    if (!psizel)
        return E_POINTER;
    // Stored for GetExtent alone; the window's size comes from the activation and from
    // SetObjectRects.
    m_extent = *psizel;
    return S_OK;
}

STDMETHODIMP SymbolBrowser::GetExtent(DWORD, SIZEL* psizel)
{
    if (!psizel)
        return E_POINTER;
    *psizel = m_extent;
    return S_OK;
}

STDMETHODIMP SymbolBrowser::Advise(IAdviseSink*, DWORD* pdwConnection)
{
    if (pdwConnection)
        *pdwConnection = 0;
    return E_NOTIMPL;
}

STDMETHODIMP SymbolBrowser::Unadvise(DWORD) { return E_NOTIMPL; }

STDMETHODIMP SymbolBrowser::EnumAdvise(IEnumSTATDATA** ppenumAdvise)
{
    if (ppenumAdvise)
        *ppenumAdvise = nullptr;
    return E_NOTIMPL;
}

STDMETHODIMP SymbolBrowser::GetMiscStatus(DWORD, DWORD* pdwStatus)
{
    if (!pdwStatus)
        return E_POINTER;
    *pdwStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                 OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
    return S_OK;
}

STDMETHODIMP SymbolBrowser::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

// ---- IOleWindow, IOleInPlaceObject ----

STDMETHODIMP SymbolBrowser::GetWindow(HWND* phwnd)
{
    if (!phwnd)
        return E_POINTER;
    *phwnd = m_hWnd;
    // Before activation and after deactivation there is no window, and the call fails with a null
    // handle.
    return m_hWnd ? S_OK : E_FAIL;
}

STDMETHODIMP SymbolBrowser::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

HRESULT SymbolBrowser::InPlaceActivate(IOleClientSite* pActiveSite, HWND hwndParent, LPCRECT lprcPosRect)
{
    // Active already: the container is not told a second time.
    if (m_hWnd)
        return S_OK;
    // The site given with the verb goes before the one set earlier.
    IOleClientSite* pSite = pActiveSite ? pActiveSite : m_pClientSite;
    if (!pSite)
        return E_UNEXPECTED;
    IOleInPlaceSite* pInPlaceSite = nullptr;
    if (FAILED(pSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&pInPlaceSite))))
        return E_NOINTERFACE;
    // S_FALSE is a refusal as well, so a test for failure codes would not be enough.
    if (pInPlaceSite->CanInPlaceActivate() != S_OK) {
        pInPlaceSite->Release();
        return E_FAIL;
    }
    pInPlaceSite->OnInPlaceActivate();
    HWND hParent = hwndParent;
    // The site's own window is asked for; the parent from DoVerb is the starting value.
    pInPlaceSite->GetWindow(&hParent);
    IOleInPlaceFrame* pFrame = nullptr;
    IOleInPlaceUIWindow* pDoc = nullptr;
    RECT pos = lprcPosRect ? *lprcPosRect : RECT{};
    RECT clip = pos;
    OLEINPLACEFRAMEINFO info = {};
    info.cb = sizeof info;
    // May replace the position given by the caller. The frame and document windows are not needed
    // and are released at once.
    pInPlaceSite->GetWindowContext(&pFrame, &pDoc, &pos, &clip, &info);
    ATL::AtlRelease(pFrame);
    ATL::AtlRelease(pDoc);
    if (!CreateWindows(hParent, pos)) {
        // Balances the OnInPlaceActivate above, so the container does not go on believing the
        // control is active.
        pInPlaceSite->OnInPlaceDeactivate();
        pInPlaceSite->Release();
        return E_FAIL;
    }
    // Takes over the reference from QueryInterface; InPlaceDeactivate releases it.
    m_pInPlaceSite = pInPlaceSite;
    return S_OK;
}

STDMETHODIMP SymbolBrowser::InPlaceDeactivate()
{
    // OnWindowDestroyed clears the handles during this call, which makes a second deactivation
    // harmless.
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
    // Checked apart from the window, which may have been destroyed with its parent already. The
    // member is cleared before the site is told, so a call back into this method does not notify
    // or release it twice.
    if (IOleInPlaceSite* pSite = m_pInPlaceSite) {
        m_pInPlaceSite = nullptr;
        pSite->OnInPlaceDeactivate();
        pSite->Release();
    }
    return S_OK;
}

STDMETHODIMP SymbolBrowser::UIDeactivate() { return S_OK; }

STDMETHODIMP SymbolBrowser::SetObjectRects(LPCRECT lprcPosRect, LPCRECT)
{
    if (!lprcPosRect)
        return E_POINTER;
    // Without a window the rectangle is not kept; the next activation brings its own.
    if (m_hWnd)
        ::MoveWindow(m_hWnd, lprcPosRect->left, lprcPosRect->top, lprcPosRect->right - lprcPosRect->left,
                     lprcPosRect->bottom - lprcPosRect->top, TRUE);
    return S_OK;
}

STDMETHODIMP SymbolBrowser::ReactivateAndUndo() { return E_NOTIMPL; }

// ---- IPersistStreamInit ----

STDMETHODIMP SymbolBrowser::GetClassID(CLSID* pClassID)
{
    if (!pClassID)
        return E_POINTER;
    *pClassID = CLSID_QORSymbolBrowser;
    return S_OK;
}

STDMETHODIMP SymbolBrowser::IsDirty() { return S_FALSE; }
STDMETHODIMP SymbolBrowser::Load(LPSTREAM) { return S_OK; }
STDMETHODIMP SymbolBrowser::Save(LPSTREAM, BOOL) { return S_OK; }

STDMETHODIMP SymbolBrowser::GetSizeMax(ULARGE_INTEGER* pCbSize)
{
    if (!pCbSize)
        return E_POINTER;
    pCbSize->QuadPart = 0;
    return S_OK;
}

STDMETHODIMP SymbolBrowser::InitNew() { return S_OK; }

// ---- Windows ----

bool SymbolBrowser::CreateWindows(HWND hParent, const RECT& rect)
{
    RegisterClasses();
    const HINSTANCE hInstance = comkit::ThisModule();
    const int cx = rect.right - rect.left;
    const int cy = rect.bottom - rect.top;
    m_hWnd = ::CreateWindowExW(0, CONTROL_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect.left, rect.top,
                               cx, cy, hParent, nullptr, hInstance, nullptr);
    if (!m_hWnd)
        return false;
    SetOwner(m_hWnd, this);
    m_hPanel = ::CreateWindowExW(0, PANEL_CLASS, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, cx, cy, m_hWnd,
                                 reinterpret_cast<HMENU>(1), hInstance, nullptr);
    if (m_hPanel) {
        SetOwner(m_hPanel, this);
        m_hTree = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                                    WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                                        TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                    0, 0, cx, cy, m_hPanel, reinterpret_cast<HMENU>(1), hInstance, nullptr);
    }
    if (!m_hTree) {
        ::DestroyWindow(m_hWnd);
        return false;
    }
    SetOwner(m_hTree, this);
    m_pfnTree = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(m_hTree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SymbolBrowser::TreeProc)));
    Rebuild();
    return true;
}

void SymbolBrowser::OnWindowDestroyed()
{
    m_hWnd = nullptr;
    m_hPanel = nullptr;
    m_hTree = nullptr;
    ClearNodes();
}

LRESULT CALLBACK SymbolBrowser::FrameProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    SymbolBrowser* pThis = Owner(hWnd);
    if (pThis) {
        switch (message) {
        case WM_SIZE:
            // The control's window holds the panel, the panel the tree.
            ::MoveWindow(::GetWindow(hWnd, GW_CHILD), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_SETFOCUS:
            ::SetFocus(pThis->m_hTree);
            return 0;
        case WM_NOTIFY: {
            const NMHDR* pHeader = reinterpret_cast<const NMHDR*>(lParam);
            if (pHeader->hwndFrom == pThis->m_hTree &&
                (pHeader->code == TVN_SELCHANGEDW || pHeader->code == TVN_SELCHANGEDA)) {
                try {
                    pThis->OnSelectionChanged(reinterpret_cast<const NMTREEVIEWW*>(lParam)->itemNew.hItem);
                } catch (...) {
                    // Nothing may unwind into the tree's code.
                }
            }
            return 0;
        }
        case WM_NCDESTROY:
            SetOwner(hWnd, nullptr);
            if (hWnd == pThis->m_hWnd)
                pThis->OnWindowDestroyed();
            break;
        default:
            break;
        }
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

LRESULT CALLBACK SymbolBrowser::TreeProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    SymbolBrowser* pThis = Owner(hWnd);
    if (!pThis)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    const WNDPROC pfnTree = pThis->m_pfnTree;
    if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        comkit::Guarded(0, [&] {
            std::lock_guard<std::mutex> lock(S().mutex);
            return ++S().keys[static_cast<int>(wParam)];
        });
        // Enter opens or closes the selected node.
        if (wParam == VK_RETURN)
            if (HTREEITEM hItem = TreeView_GetSelection(hWnd))
                TreeView_Expand(hWnd, hItem, TVE_TOGGLE);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnTree));
        SetOwner(hWnd, nullptr);
    }
    return ::CallWindowProcW(pfnTree, hWnd, message, wParam, lParam);
}

} // namespace k4sb
