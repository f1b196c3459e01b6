// The server's entry points, its state and its control interface.
#include "Access.h"

#include <objbase.h>

#include <cstring>

#include "VekChartRefresh.h"
#include "comkit/Registration.h"
#include "k4vekacc_control.h"
#include "q9sim.h"

namespace k4va {

namespace {

// GUID bytes 8-15 of the ids the stand-in gives engine objects.
const unsigned char ID_MARK[8] = {0x9D, 0xA0, 'V', 'E', 'K', 'I', 'D', 0x01};

} // namespace

State::State()
    : standIn({"hresult OpenProjectFromVEK_byCPU(id cpuId, tid transId)",
               "hresult GetProjectObject(ptr* ppProject)",
               "hresult GetIdObject(id objectId, guid* pId)",
               "hresult GetObjectAsync(guid id, ptr* ppObject)",
               "hresult BeginObjectChange(guid id, ptr* ppObject)",
               "hresult EndObjectChange(guid id)",
               "hresult CommitChanges()",
               "hresult GetIdDevice(guid* pId)",
               "hresult setAlias(text symbolPath, text alias, u32* status)",
               "hresult getAlias(text alias, ptr* symbolPath, u32* status)",
               "hresult getAliases(ptr* aliases, u32* count, u32* status)",
               "hresult RefreshChart(id chart, text title, u32* status, long reserved)"},
              {"VEKAccess", "VEKChartRefresh"})
{
}

State& S()
{
    static State state;
    return state;
}

// Spreads the 64 bits over the first three fields, high part first: 0x0000000100020003 gives Data1
// 1, Data2 2 and Data3 3. The fixed tail lets ObjectOf recognise such a GUID and join the parts
// again.
GUID GuidOf(Id id)
{
    GUID guid = {};
    guid.Data1 = static_cast<unsigned long>(id >> 32);
    guid.Data2 = static_cast<unsigned short>(id >> 16);
    guid.Data3 = static_cast<unsigned short>(id);
    std::memcpy(guid.Data4, ID_MARK, sizeof guid.Data4);
    return guid;
}

bool ObjectOf(const GUID& guid, Id& id)
{
    if (std::memcmp(guid.Data4, ID_MARK, sizeof guid.Data4) != 0)
        return false;
    id = (static_cast<Id>(guid.Data1) << 32) | (static_cast<Id>(guid.Data2) << 16) | guid.Data3;
    return true;
}

std::string GuidText(const GUID& guid)
{
    // The braced text has 38 characters and a terminator, so 40 is enough.
    wchar_t text[40] = L"";
    ::StringFromGUID2(guid, text, 40);
    return comkit::JsonText(text).get<std::string>();
}

Json GuidJson(const GUID* pId)
{
    return pId ? Json(GuidText(*pId)) : Json();
}

std::string IdText(Id id)
{
    return q9sim_IdText(id);
}

} // namespace k4va

using k4va::S;

namespace {

const comkit::ServerClass CLASSES[] = {
    {&CLSID_VEKAccess, "VEK project access", false, &k4va::GetAccessClassObject},
    {&CLSID_VEKChartRefresh, "VEK chart refresh", false, &k4va::GetRefreshClassObject},
};

} // namespace

COMKIT_SERVER_ENTRIES(CLASSES)

COMKIT_CONTROL_EXPORTS(k4vekacc, S().standIn)

extern "C" {

void __cdecl k4vekacc_Reset(void)
{
    S().standIn.Reset();
    std::lock_guard<std::mutex> lock(S().mutex);
    S().planAvailable = true;
    S().deviceAvailable = true;
    S().openChanges.clear();
    S().commits = 0;
}

int __cdecl k4vekacc_SetInterface(const char* name, int available)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    // Names must match in letter case; a null or other name changes nothing and returns -1.
    if (name && std::strcmp(name, "IVEKPlan") == 0)
        S().planAvailable = available != 0;
    else if (name && std::strcmp(name, "IVEKDevice") == 0)
        S().deviceAvailable = available != 0;
    else
        return -1;
    return 0;
}

int __cdecl k4vekacc_OpenChanges(unsigned long long objectId)
{
    return k4va::OpenChanges(objectId);
}

int __cdecl k4vekacc_Commits(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().commits;
}

void __cdecl k4vekacc_IdOf(unsigned long long objectId, GUID* pId)
{
    if (pId)
        *pId = k4va::GuidOf(objectId);
}

unsigned long long __cdecl k4vekacc_ObjectOf(const GUID* pId)
{
    k4va::Id id = 0;
    // A null pointer or an id without the mark gives 0; whether the engine has the object is not
    // asked.
    return pId && k4va::ObjectOf(*pId, id) ? id : 0;
}

} // extern "C"
