#pragma once
// The COM boundary of the global-variable connection command and its dialogs:
// the host's project-access interfaces, the compiler key-word interface, the
// symbol browser control's callback interface and the record it reports, with
// their ids. One declaration for the module, the stand-ins and the tests.
//
// Every method is stdcall and answers an HRESULT. Slots are binding: slots
// 0 to 2 are IUnknown's, and a slot that the module does not call is a
// placeholder (UnusedN, N the slot), which the host answers with E_NOTIMPL.
// Strings are ANSI unless they are wide; a 16-byte id is a GUID by value.

#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>

#include <cstddef>

#include <boost/preprocessor/repetition/repeat_from_to.hpp>

#include "EngineRecords.h"

// Placeholders of the slots first to end - 1: UnusedN, N the slot.
#define QOR_UNUSED_SLOT(z, n, data) virtual HRESULT STDMETHODCALLTYPE Unused##n() = 0;
#define QOR_UNUSED_SLOTS(first, end) BOOST_PP_REPEAT_FROM_TO(first, end, QOR_UNUSED_SLOT, ~)

// A constant IID_<itf> and __uuidof(itf) for an interface.
#define QOR_DECLARE_IID(itf, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)                    \
    inline constexpr IID IID_##itf = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};        \
    __CRT_UUID_DECL(itf, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)

// ---- Host project access ----

inline constexpr CLSID CLSID_VEKAccess = {0xC66880AF, 0x0594, 0x48EA, {0x82, 0xFE, 0xC8, 0xF3, 0x99, 0xCD, 0xF7, 0x76}};

// Opens a CPU's project and hands out its objects by 16-byte id.
struct IVEKAccess : public IUnknown
{
    QOR_UNUSED_SLOTS(3, 4)
    // 4: opens the project of the CPU; transId is always 0xFFFF.
    virtual HRESULT STDMETHODCALLTYPE OpenProjectFromVEK_byCPU(unsigned __int64 cpuId, unsigned short transId) = 0;
    QOR_UNUSED_SLOTS(5, 9)
    // 9: the project object (handed on to the symbol browser control).
    virtual HRESULT STDMETHODCALLTYPE GetProjectObject(IUnknown** ppProject) = 0;
    QOR_UNUSED_SLOTS(10, 11)
    // 11: the 16-byte id of an engine object (a chart).
    virtual HRESULT STDMETHODCALLTYPE GetIdObject(unsigned __int64 objectId, GUID* pId) = 0;
    QOR_UNUSED_SLOTS(12, 13)
    // 13: the object of a 16-byte id: a chart (IVEKPlan) or the device (IVEKDevice).
    virtual HRESULT STDMETHODCALLTYPE GetObjectAsync(GUID id, IUnknown** ppObject) = 0;
    QOR_UNUSED_SLOTS(14, 16)
    // 16: opens the object for a change and gives it; only S_OK opens it.
    virtual HRESULT STDMETHODCALLTYPE BeginObjectChange(GUID id, IUnknown** ppObject) = 0;
    // 17: ends every change of the object that began.
    virtual HRESULT STDMETHODCALLTYPE EndObjectChange(GUID id) = 0;
    // 18: commits the changes made (before slot 17).
    virtual HRESULT STDMETHODCALLTYPE CommitChanges() = 0;
    QOR_UNUSED_SLOTS(19, 21)
    // 21: the 16-byte id of the device of the open project (*pId preset zero).
    virtual HRESULT STDMETHODCALLTYPE GetIdDevice(GUID* pId) = 0;
};
QOR_DECLARE_IID(IVEKAccess, 0xC649E943, 0x3BDE, 0x11D6, 0x96, 0x5D, 0x00, 0x50, 0x04, 0x40, 0xBE, 0x1C)

// The device object's interface; the module only asks for it.
struct IVEKDevice : public IUnknown
{
};
QOR_DECLARE_IID(IVEKDevice, 0x8B599A9C, 0x177D, 0x4009, 0x99, 0xBB, 0xF4, 0x0B, 0x3D, 0x5A, 0x03, 0x04)

// The aliases of a chart: alias name to symbol path. A status word of 0 is success.
struct IVEKPlan : public IUnknown
{
    QOR_UNUSED_SLOTS(3, 18)
    // 18: gives the alias to the symbol; an empty symbol path removes the alias.
    virtual HRESULT STDMETHODCALLTYPE setAlias(const char* pszSymbolPath, const char* pszAlias, DWORD* pStatus) = 0;
    // 19: the symbol path of the alias, in task memory (CoTaskMemAlloc) that the
    // caller frees with CoTaskMemFree; *ppszSymbolPath preset NULL.
    virtual HRESULT STDMETHODCALLTYPE getAlias(const char* pszAlias, char** ppszSymbolPath, DWORD* pStatus) = 0;
    // 20: all aliases: a task-memory array of *pCount task-memory strings; the
    // caller frees each string and then the array with CoTaskMemFree.
    virtual HRESULT STDMETHODCALLTYPE getAliases(char*** pppszAliases, DWORD* pCount, DWORD* pStatus) = 0;
};
QOR_DECLARE_IID(IVEKPlan, 0x862434B0, 0xFC63, 0x4B29, 0xB0, 0x10, 0x4A, 0x1B, 0x7F, 0x6A, 0x07, 0x69)

inline constexpr CLSID CLSID_VEKChartRefresh = {0xB667E6BF, 0x878A, 0x11D3,
                                                {0xAE, 0x0F, 0x00, 0x50, 0x04, 0x39, 0x65, 0x3C}};

// Redraws the open editor of a chart.
struct IVEKChartRefresh : public IUnknown
{
    QOR_UNUSED_SLOTS(3, 16)
    // 16: the chart of the descriptor, open in the editor window of that title; reserved 0.
    virtual HRESULT STDMETHODCALLTYPE RefreshChart(tagTOD chart, const char* pszWindowTitle, DWORD* pStatus,
                                                   long reserved) = 0;
};
QOR_DECLARE_IID(IVEKChartRefresh, 0xB667E6BE, 0x878A, 0x11D3, 0xAE, 0x0F, 0x00, 0x50, 0x04, 0x39, 0x65, 0x3C)

// ---- Compiler key words ----

inline constexpr CLSID CLSID_QWTCompilerKeyWords = {0x3D59C4A3, 0x4795, 0x4F4F,
                                                    {0xBE, 0xF5, 0xAA, 0xB9, 0xA5, 0x08, 0x35, 0x6A}};

struct IQWTCompilerKeyWords : public IUnknown
{
    QOR_UNUSED_SLOTS(3, 4)
    // 4: low 16 bits of *pStatus 0: the name is not reserved; other values are the compiler's codes.
    virtual HRESULT STDMETHODCALLTYPE isLangReservedName(const char* pszContext, const char* pszName,
                                                         DWORD* pStatus) = 0;
};
QOR_DECLARE_IID(IQWTCompilerKeyWords, 0x1F888FCA, 0xC165, 0x4B2B, 0xA5, 0x9A, 0xD5, 0xBA, 0x0C, 0xCC, 0x47, 0x13)

// ---- Symbol browser control ----

// The symbol browser ActiveX control.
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
