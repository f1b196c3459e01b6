#pragma once
// The symbol browser ActiveX control (CLSID_QORSymbolBrowser): the dispatch
// ids of its methods, the record of the symbol it reports and the callback
// interface it calls on the dialog's thread (ComSlots.h tells how it is
// declared).

#include <windows.h>
#include <oleauto.h>

#include <cstddef>

#include "ComSlots.h"

inline constexpr CLSID CLSID_QORSymbolBrowser = {0x204380BE, 0x3445, 0x4001,
                                                 {0xB3, 0xDF, 0x49, 0xBF, 0x74, 0xF9, 0xCD, 0xC8}};

// Dispatch ids of the control's methods.
enum QORSymbolBrowserDispId : DISPID {
    DISPID_SYMBOLBROWSER_SHOWSYMBOLS = 1,     // (string, six 32-bit integers)
    DISPID_SYMBOLBROWSER_INIT = 2,            // (three strings, three IUnknown pointers)
    DISPID_SYMBOLBROWSER_METHOD3 = 3,         // (BSTR*, 32-bit integer)
    DISPID_SYMBOLBROWSER_METHOD4 = 4,         // (BSTR*, 32-bit integer)
    DISPID_SYMBOLBROWSER_SELECTFROMTEXT = 5,  // ()
    DISPID_SYMBOLBROWSER_FIND = 6,            // (string, direction 0 backward / 1 forward) -> BOOL
};

// Bits of SymbolHelpRecord::flags and ::accessFlags.
constexpr DWORD kSymbolFlagDevice = 0x2;
constexpr DWORD kSymbolFlagProject = 0x100;
constexpr DWORD kSymbolAccessRead = 0x01000000;
constexpr DWORD kSymbolAccessWrite = 0x02000000;

#pragma pack(push, 8)
// The symbol the control reports; owned by the control for the duration of
// the call. Null text pointers count as empty texts.
struct SymbolHelpRecord
{
    const wchar_t* name;
    const wchar_t* path;      // components separated by "."; the first names the project or device
    const wchar_t* typeName;
    DWORD flags;              // SYMBOL_FLAG_*
    DWORD accessFlags;        // SYMBOL_ACCESS_*
    const wchar_t* comment;
    DWORD symbolId;           // 0 when nothing is selected
};
#pragma pack(pop)

#if !defined(_WIN64)
static_assert(sizeof(SymbolHelpRecord) == 28, "SymbolHelpRecord size");
static_assert(offsetof(SymbolHelpRecord, name) == 0, "SymbolHelpRecord::name offset");
static_assert(offsetof(SymbolHelpRecord, path) == 4, "SymbolHelpRecord::path offset");
static_assert(offsetof(SymbolHelpRecord, typeName) == 8, "SymbolHelpRecord::typeName offset");
static_assert(offsetof(SymbolHelpRecord, flags) == 12, "SymbolHelpRecord::flags offset");
static_assert(offsetof(SymbolHelpRecord, accessFlags) == 16, "SymbolHelpRecord::accessFlags offset");
static_assert(offsetof(SymbolHelpRecord, comment) == 20, "SymbolHelpRecord::comment offset");
static_assert(offsetof(SymbolHelpRecord, symbolId) == 24, "SymbolHelpRecord::symbolId offset");
#endif

// What the control calls back on the dialog's thread.
struct IYAVQORSymbolHelpCallback : public IUnknown
{
    // 3: the selection changed.
    virtual HRESULT STDMETHODCALLTYPE OnSymbolChanged(SymbolHelpRecord* pRecord) = 0;
    // 4: a new BSTR of the dialog's symbol text, which the caller frees.
    virtual HRESULT STDMETHODCALLTYPE GetSymbolText(BSTR* pText) = 0;
    // 5: sets the dialog's symbol text.
    virtual HRESULT STDMETHODCALLTYPE SetSymbolText(const wchar_t* pszText) = 0;
};
QOR_DECLARE_IID(IYAVQORSymbolHelpCallback, 0x722329F9, 0x003C, 0x4204, 0xAB, 0x93, 0x17, 0xEE, 0xF0, 0xB6, 0x15,
                0xCE)
