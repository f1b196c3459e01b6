// The module's items of the edit, extras and chart menus: item getters,
// context checks and commands. The online-function library carries the two
// commands out: renaming a block in test mode and uploading values.
#include <cstring>

#include "DllExtFuncsApp.h"
#include "EngineResult.h"
#include "ExportFrame.h"
#include "ExtFuncs.h"
#include "InvalidArgException.h"
#include "Trace.h"
#include "k4livfns.h"

#include "classlib/cstring.h"

namespace {

// Answers the host's menu calls: each export switches to the module's MFC state and hands a
// constant MenuFrame and a lambda to RunMenuExport, which makes the shared checks and then runs
// the lambda. The getters go through FillMenuItem, where the string resource id of the text is
// also the item's id. A context check answers through active, a command through update, and both
// are cleared before anything is decided. Index 0 is the only item in use, and the extras menu
// offers none.
const UINT kIdsEditMenuRenameBlock = 1211;
const UINT kIdsChartMenuUploadValues = 6415;
const UINT kIdsEditMenuFailed = 1050;
const UINT kIdsExtrasMenuFailed = 1051;
const UINT kIdsEditCheckFailed = 1052;
const UINT kIdsCommandFailed = 8500;
const UINT kIdsChartMenuFailed = 510;

// The host's buffer of an item text.
const size_t kMenuTextSize = 50;

// Refuses a null out pointer of the host: "<name> == NULL".
#define REQUIRE_POINTER(p)                                                          \
    do {                                                                            \
        if (!(p))                                                                   \
            throw YAV::CInvalidArgException("<" #p "> == NULL", __FILE__, __LINE__); \
    } while (false)

// What a menu export runs before its own work.
struct MenuFrame
{
    // Goes to the barrier and to the context; two exports also pass it to their own trace.
    const char* name;
    UINT nIdDefErr;
    // Set in the three command frames alone, so here it goes together with bCommand, though
    // RunMenuExport reads the two independently.
    bool bLogSummary;
    bool bCommand;    // checks the CPU's data version first
    bool bChartMenu;  // installs the trace object again when none is installed
};

// The initializers go by position: name, error id, bLogSummary, bCommand, bChartMenu. A flag
// inserted between these members would shift the later ones without a compile error.
const MenuFrame kEditItemGet = {"UVX_EditMenuItemGetV6_1", kIdsEditMenuFailed, false, false, false};
const MenuFrame kEditContextCheck = {"UVX_EditMenuItemContextCheck", kIdsEditCheckFailed, false, false, false};
const MenuFrame kEditCommand = {"UVX_OnEditMenuItem", kIdsCommandFailed, true, true, false};
const MenuFrame kExtrasItemGet = {"UVX_ExtrasMenuItemGetV6_1", kIdsExtrasMenuFailed, false, false, false};
const MenuFrame kExtrasCommand = {"UVX_OnExtrasMenuItem", kIdsCommandFailed, true, true, false};
const MenuFrame kChartItemGet = {"UVX_ChartMenuItemGet", kIdsChartMenuFailed, false, false, true};
const MenuFrame kChartContextCheck = {"UVX_ChartMenuItemContextCheck", kIdsChartMenuFailed, false, false, true};
// The chart command takes the chart menu's id 510, where the other two commands take 8500.
const MenuFrame kChartCommand = {"UVX_OnChartMenuItem", kIdsChartMenuFailed, true, true, true};

// Command context, version check, the chart menu's trace object, data-version
// check of the commands; then the body inside the four handlers.
template <class Body>
int RunMenuExport(const MenuFrame& frame, HWND hParentWindow, ObjectId cpuId, unsigned short transId, Body&& body)
{
    // The barrier is outermost because the context's construction and the version check run
    // outside RunWithErrorHandler.
    return RunExportBarrier(frame.name, [&] {
        CExportContext ctx(frame.name, hParentWindow, frame.nIdDefErr, frame.bLogSummary);
        // A refused version ends the call before the body runs, so the host's out variables are
        // not written at all.
        if (!CheckAppVersion(hParentWindow))
            return kUvxFailed;
        // The chart menu's getter and context check do this before the error handlers are entered.
        // The chart command waits until the data version has passed, so a refused command does not
        // get this far.
        if (frame.bChartMenu && !frame.bCommand)
            GetExtFuncsApp().InitTrace();
        return RunWithErrorHandler(ctx, [&] {
            if (frame.bCommand) {
                // RunMenuExport uses cpuId and transId only here, which is why the item getters
                // can pass a transId of 0.
                if (!CheckCpuDataVersion(cpuId, transId))
                    return kUvxFailed;
                if (frame.bChartMenu)
                    GetExtFuncsApp().InitTrace();
            }
            // The body returns no value: a plain return in it, as for an index other than 0, still
            // ends in kUvxDone. A body refuses its arguments by throwing, as REQUIRE_POINTER does,
            // and the exception passes to RunWithErrorHandler.
            body();
            return kUvxDone;
        });
    });
}

// Fills the item description at index; nIdText 0: a menu without items.
void FillMenuItem(unsigned short index, UINT nIdText, UINT32* available, char* text, UINT32* id, UINT32* flag,
                  UINT32 nFlag)
{
    // The three required pointers are checked before the first write, so a null one throws while
    // the host's variables are still untouched. Only flag may be null.
    REQUIRE_POINTER(available);
    REQUIRE_POINTER(text);
    REQUIRE_POINTER(id);
    // The host's buffer must hold at least 50 bytes, since all of them are cleared even when there
    // is no item.
    std::memset(text, 0, kMenuTextSize);
    *available = 0;
    *id = 0;
    // Written for each index, also for one without an item.
    if (flag)
        *flag = nFlag;
    // Index 1, for example, comes back with available 0, id 0 and an empty text.
    if (index != 0 || nIdText == 0)
        return;
    // The text is looked up through the current MFC module state, so this relies on the
    // AFX_MANAGE_STATE at the top of the calling export.
    CString strMenuText;
    strMenuText.LoadString(nIdText);
    *available = 1;
    *id = nIdText;
    // Copies at most 49 characters: of a 60-character text the first 49 stay, and text[49] keeps
    // the zero from the memset, so the text is always terminated.
    std::strncpy(text, strMenuText, kMenuTextSize - 1);
}

} // namespace

extern "C" int __cdecl UVX_EditMenuItemGetV6_1(HWND hParentWindow, unsigned __int64 cpuId, unsigned short,
                                               unsigned short index, UINT32* available, char* text, UINT32* id,
                                               UINT32* flag)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunMenuExport(kEditItemGet, hParentWindow, cpuId, 0, [&] {
        FillMenuItem(index, kIdsEditMenuRenameBlock, available, text, id, flag, 0);
    });
}

extern "C" int __cdecl UVX_EditMenuItemContextCheck(HWND hParentWindow, unsigned __int64 cpuId,
                                                    unsigned short application, unsigned short index,
                                                    unsigned __int64 objectId, UINT32* active, unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunMenuExport(kEditContextCheck, hParentWindow, cpuId, transId, [&] {
        // Traced before the pointer check, so the arguments of a call with a null active are
        // logged too.
        YAV::Trace(YAV::TRACE_LEVEL_INFO, kEditContextCheck.name,
                   "hParentWindow = 0x%08X, cpuId = %I64d, application = %hu, index = %hu, objectId = %I64d, "
                   "transId = %hu",
                   HwndValue(hParentWindow), cpuId, application, index, objectId, transId);
        REQUIRE_POINTER(active);
        *active = 0;
        // The index is tested first, so the test mode is not queried for an index without an item.
        if (index != 0 || !IsInTestMode(cpuId))
            return;
        IEC_OBJECT_TYPE kind;
        // kind has no initial value; the order of the two conditions ensures that it is read only
        // after a successful call. For other object types active stays 0.
        if (ReadObjectType(objectId, kind, transId).Succeeded() && kind == IEC_OBJ_FUNCTION_BLOCK)
            OnlIsRenameBlockEnabled(hParentWindow, cpuId, objectId, reinterpret_cast<int*>(active), transId);
    });
}

extern "C" int __cdecl UVX_OnEditMenuItem(HWND hParentWindow, unsigned __int64 cpuId, unsigned short,
                                          unsigned short index, unsigned __int64 objectId, UINT32* update,
                                          unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunMenuExport(kEditCommand, hParentWindow, cpuId, transId, [&] {
        REQUIRE_POINTER(update);
        *update = 0;
        // Another index leaves update at 0 and still returns kUvxDone.
        if (index != 0)
            return;
        if (IsInTestMode(cpuId))
            OnlRenameBlock(hParentWindow, cpuId, objectId, transId);
        *update = 1;
    });
}

extern "C" int __cdecl UVX_ExtrasMenuItemGetV6_1(HWND hParentWindow, unsigned __int64 cpuId, unsigned short,
                                                 unsigned short index, UINT32* available, char* text, UINT32* id)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunMenuExport(kExtrasItemGet, hParentWindow, cpuId, 0, [&] {
        // The text id 0 makes FillMenuItem stop after clearing, so no index yields an item. The
        // null flag fits this export, which has no such parameter.
        FillMenuItem(index, 0, available, text, id, nullptr, 0);
    });
}

extern "C" int __cdecl UVX_OnExtrasMenuItem(HWND hParentWindow, unsigned __int64 cpuId, unsigned short,
                                            unsigned short, UINT32* update, unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // With no item to carry out, the command makes the frame's checks and clears update, whatever
    // the index.
    return RunMenuExport(kExtrasCommand, hParentWindow, cpuId, transId, [&] {
        REQUIRE_POINTER(update);
        *update = 0;
    });
}

extern "C" int __cdecl UVX_ChartMenuItemGet(HWND hParentWindow, unsigned __int64 cpuId, unsigned short application,
                                            unsigned short index, UINT32* available, char* text, UINT32* id,
                                            UINT32* flag)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunMenuExport(kChartItemGet, hParentWindow, cpuId, 0, [&] {
        YAV::Trace(YAV::TRACE_LEVEL_INFO, kChartItemGet.name,
                   "hParentWindow = 0x%08X, cpuId = %I64d, application = %hu, index = %hu",
                   HwndValue(hParentWindow), cpuId, application, index);
        // The flag value is 1 here, where the edit menu's item gives 0.
        FillMenuItem(index, kIdsChartMenuUploadValues, available, text, id, flag, 1);
    });
}

extern "C" int __cdecl UVX_ChartMenuItemContextCheck(HWND hParentWindow, unsigned __int64 cpuId, unsigned short,
                                                     unsigned short index, unsigned __int64 objectId, UINT32 n,
                                                     UINT32* active, unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunMenuExport(kChartContextCheck, hParentWindow, cpuId, transId, [&] {
        REQUIRE_POINTER(active);
        *active = 0;
        // For another index, or with n at 0, the library is not asked and active stays 0.
        if (index == 0 && n != 0)
            OnlIsUploadValuesEnabled(hParentWindow, cpuId, objectId, reinterpret_cast<int*>(active), transId);
    });
}

extern "C" int __cdecl UVX_OnChartMenuItem(HWND hParentWindow, unsigned __int64 cpuId, unsigned short,
                                           unsigned short index, unsigned __int64 objectId, UINT32 n, UINT32* update,
                                           unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunMenuExport(kChartCommand, hParentWindow, cpuId, transId, [&] {
        REQUIRE_POINTER(update);
        *update = 0;
        if (index != 0)
            return;
        if (n != 0)
            OnlUploadValues(hParentWindow, cpuId, objectId, transId);
        *update = 1;
    });
}
