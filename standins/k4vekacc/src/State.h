#pragma once
// The state of the project-access stand-in and the objects it hands out.

#include <windows.h>

#include <map>
#include <mutex>
#include <string>

#include "VekAccess.h"
#include "comkit/StandIn.h"

namespace k4va {

using Id = unsigned long long;
using comkit::Json;

// Status words of IVEKPlan.
constexpr DWORD STATUS_NO_CHANGE = 1;  // the chart is not open for a change
constexpr DWORD STATUS_NO_ALIAS = 2;   // no such alias, or the engine refused the alias

// Engine kinds the objects depend on.
constexpr int KIND_RESOURCE = 0;
constexpr int KIND_CHART = 10;

struct State
{
    State();

    comkit::StandIn standIn;
    std::mutex mutex;
    bool planAvailable = true;
    bool deviceAvailable = true;
    std::map<Id, int> openChanges;   // begun and not ended, by object
    int commits = 0;
};

State& S();

// The 16-byte id of an engine object, and back; false for an id of no object.
GUID GuidOf(Id id);
bool ObjectOf(const GUID& guid, Id& id);
std::string GuidText(const GUID& guid);
// An out id as the call log shows it (null for no pointer).
Json GuidJson(const GUID* pId);
std::string IdText(Id id);

// The COM object of an engine object: a chart answers IVEKPlan, a resource
// is the device (IVEKDevice), any other object only IUnknown.
HRESULT NewObject(Id id, IUnknown** ppObject);

int OpenChanges(Id id);

} // namespace k4va
