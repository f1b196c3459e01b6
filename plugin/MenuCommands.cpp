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

const UINT IDS_EDIT_MENU_RENAME_BLOCK = 1211;
const UINT IDS_CHART_MENU_UPLOAD_VALUES = 6415;
const UINT IDS_EDIT_MENU_FAILED = 1050;
const UINT IDS_EXTRAS_MENU_FAILED = 1051;
const UINT IDS_EDIT_CHECK_FAILED = 1052;
const UINT IDS_COMMAND_FAILED = 8500;
const UINT IDS_CHART_MENU_FAILED = 510;

// The host's buffer of an item text.
const size_t MENU_TEXT_SIZE = 50;

// Refuses a null out pointer of the host: "<name> == NULL".
#define REQUIRE_POINTER(p)                                                          \
    do {                                                                            \
        if (!(p))                                                                   \
            throw YAV::CInvalidArgException("<" #p "> == NULL", __FILE__, __LINE__); \
    } while (false)

// What a menu export runs before its own work.
struct MenuFrame
{
    const char* name;
    UINT nIdDefErr;
    bool bLogSummary;
    bool bCommand;    // checks the CPU's data version first
    bool bChartMenu;  // installs the trace object again when none is installed
};

const MenuFrame EDIT_ITEM_GET = {"UVX_EditMenuItemGetV6_1", IDS_EDIT_MENU_FAILED, false, false, false};
const MenuFrame EDIT_CONTEXT_CHECK = {"UVX_EditMenuItemContextCheck", IDS_EDIT_CHECK_FAILED, false, false, false};
const MenuFrame EDIT_COMMAND = {"UVX_OnEditMenuItem", IDS_COMMAND_FAILED, true, true, false};
const MenuFrame EXTRAS_ITEM_GET = {"UVX_ExtrasMenuItemGetV6_1", IDS_EXTRAS_MENU_FAILED, false, false, false};
const MenuFrame EXTRAS_COMMAND = {"UVX_OnExtrasMenuItem", IDS_COMMAND_FAILED, true, true, false};
const MenuFrame CHART_ITEM_GET = {"UVX_ChartMenuItemGet", IDS_CHART_MENU_FAILED, false, false, true};
const MenuFrame CHART_CONTEXT_CHECK = {"UVX_ChartMenuItemContextCheck", IDS_CHART_MENU_FAILED, false, false, true};
const MenuFrame CHART_COMMAND = {"UVX_OnChartMenuItem", IDS_CHART_MENU_FAILED, true, true, true};

// Command context, version check, the chart menu's trace object, data-version
// check of the commands; then the body inside the four handlers.
template <class Body>
int RunMenuExport(const MenuFrame& frame, HWND hParentWindow, ObjectId cpuId, unsigned short transId, Body&& body)
{
    return RunExportBarrier(frame.name, [&] {
        CExportContext ctx(frame.name, hParentWindow, frame.nIdDefErr, frame.bLogSummary);
        if (!CheckAppVersion(hParentWindow))
            return UVX_FAILED;
        if (frame.bChartMenu && !frame.bCommand)
            GetExtFuncsApp().InitTrace();
        return RunWithErrorHandler(ctx, [&] {
            if (frame.bCommand) {
                if (!CheckCpuDataVersion(cpuId, transId))
                    return UVX_FAILED;
                if (frame.bChartMenu)
                    GetExtFuncsApp().InitTrace();
            }
            body();
            return UVX_DONE;
        });
    });
}

// Fills the item description at index; nIdText 0: a menu without items.
void FillMenuItem(unsigned short index, UINT nIdText, UINT32* available, char* text, UINT32* id, UINT32* flag,
                  UINT32 nFlag)
{
    REQUIRE_POINTER(available);
    REQUIRE_POINTER(text);
    std::memset(text, 0, MENU_TEXT_SIZE);
    *available = 0;
    *id = 0;
    if (flag)
        *flag = nFlag;
    if (index != 0 || nIdText == 0)
        return;
    CString strMenuText;
    strMenuText.LoadString(nIdText);
    *available = 1;
    *id = nIdText;
    std::strncpy(text, strMenuText, MENU_TEXT_SIZE - 1);
}

} // namespace

extern "C" int __cdecl UVX_EditMenuItemGetV6_1(HWND hParentWindow, unsigned __int64 cpuId, unsigned short,
                                               unsigned short index, UINT32* available, char* text, UINT32* id,
                                               UINT32* flag)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunMenuExport(EDIT_ITEM_GET, hParentWindow, cpuId, 0, [&] {
        FillMenuItem(index, IDS_EDIT_MENU_RENAME_BLOCK, available, text, id, flag, 0);
    });
}

extern "C" int __cdecl UVX_EditMenuItemContextCheck(HWND hParentWindow, unsigned __int64 cpuId,
                                                    unsigned short application, unsigned short index,
                                                    unsigned __int64 objectId, UINT32* active, unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunMenuExport(EDIT_CONTEXT_CHECK, hParentWindow, cpuId, transId, [&] {
        YAV::Trace(YAV::TRACE_LEVEL_INFO, EDIT_CONTEXT_CHECK.name,
                   "hParentWindow = 0x%08X, cpuId = %I64d, application = %hu, index = %hu, objectId = %I64d, "
                   "transId = %hu",
                   HwndValue(hParentWindow), cpuId, application, index, objectId, transId);
        REQUIRE_POINTER(active);
        *active = 0;
        if (index != 0 || !IsInTestMode(cpuId))
            return;
        IEC_OBJECT_TYPE kind;
        if (ReadObjectType(objectId, kind, transId).Succeeded() && kind == IEC_OBJ_FUNCTION_BLOCK)
            OnlIsRenameBlockEnabled(hParentWindow, cpuId, objectId, reinterpret_cast<int*>(active), transId);
    });
}

extern "C" int __cdecl UVX_OnEditMenuItem(HWND hParentWindow, unsigned __int64 cpuId, unsigned short,
                                          unsigned short index, unsigned __int64 objectId, UINT32* update,
                                          unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunMenuExport(EDIT_COMMAND, hParentWindow, cpuId, transId, [&] {
        REQUIRE_POINTER(update);
        *update = 0;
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
    return RunMenuExport(EXTRAS_ITEM_GET, hParentWindow, cpuId, 0, [&] {
        FillMenuItem(index, 0, available, text, id, nullptr, 0);
    });
}

extern "C" int __cdecl UVX_OnExtrasMenuItem(HWND hParentWindow, unsigned __int64 cpuId, unsigned short,
                                            unsigned short, UINT32* update, unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunMenuExport(EXTRAS_COMMAND, hParentWindow, cpuId, transId, [&] {
        REQUIRE_POINTER(update);
        *update = 0;
    });
}

extern "C" int __cdecl UVX_ChartMenuItemGet(HWND hParentWindow, unsigned __int64 cpuId, unsigned short application,
                                            unsigned short index, UINT32* available, char* text, UINT32* id,
                                            UINT32* flag)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunMenuExport(CHART_ITEM_GET, hParentWindow, cpuId, 0, [&] {
        YAV::Trace(YAV::TRACE_LEVEL_INFO, CHART_ITEM_GET.name,
                   "hParentWindow = 0x%08X, cpuId = %I64d, application = %hu, index = %hu",
                   HwndValue(hParentWindow), cpuId, application, index);
        FillMenuItem(index, IDS_CHART_MENU_UPLOAD_VALUES, available, text, id, flag, 1);
    });
}

extern "C" int __cdecl UVX_ChartMenuItemContextCheck(HWND hParentWindow, unsigned __int64 cpuId, unsigned short,
                                                     unsigned short index, unsigned __int64 objectId, UINT32 n,
                                                     UINT32* active, unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunMenuExport(CHART_CONTEXT_CHECK, hParentWindow, cpuId, transId, [&] {
        REQUIRE_POINTER(active);
        *active = 0;
        if (index == 0 && n != 0)
            OnlIsUploadValuesEnabled(hParentWindow, cpuId, objectId, reinterpret_cast<int*>(active), transId);
    });
}

extern "C" int __cdecl UVX_OnChartMenuItem(HWND hParentWindow, unsigned __int64 cpuId, unsigned short,
                                           unsigned short index, unsigned __int64 objectId, UINT32 n, UINT32* update,
                                           unsigned short transId)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return RunMenuExport(CHART_COMMAND, hParentWindow, cpuId, transId, [&] {
        REQUIRE_POINTER(update);
        *update = 0;
        if (index != 0)
            return;
        if (n != 0)
            OnlUploadValues(hParentWindow, cpuId, objectId, transId);
        *update = 1;
    });
}
