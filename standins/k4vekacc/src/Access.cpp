// The access object (CLSID_VEKAccess): a CPU's project opened, objects by 16-byte id,
// and the change bracket around changes of an object.
#include "Access.h"

#include "q9sim.h"

namespace k4va {

namespace {

// Implements the COM object through which a client opens a CPU's project, gets 16-byte ids for
// engine objects, gets objects for such ids, and brackets changes. OpenProjectFromVEK_byCPU must
// succeed first, because the other methods ask IsOpen and return E_UNEXPECTED without a project.
// GetObjectAsync and BeginObjectChange share GiveObject, where a begin also raises the object's
// count in the shared State. EndObjectChange clears that count, and CommitChanges needs at least
// one open change. The methods run their bodies inside S().standIn.Call, where they can add a
// reason or a result to the call's entry.
Json NoArgs()
{
    return Json::object();
}

// The arguments of a method of a 16-byte id.
auto IdArgs(const GUID& id)
{
    // The lambda outlives this function, so it holds a copy of id and not the reference.
    return [id] { return Json{{"id", GuidText(id)}}; };
}

// The object that a method gives.
auto ObjectOut(IUnknown** ppObject)
{
    return [ppObject] { return Json{{"ppObject", comkit::PointeeJson(ppObject)}}; };
}

class AccessObject : public ATL::CComObjectRootEx<ATL::CComSingleThreadModel>, public IVEKAccess
{
public:
    BEGIN_COM_MAP(AccessObject)
        COM_INTERFACE_ENTRY(IVEKAccess)
    END_COM_MAP()

    COMKIT_UNUSED_SLOTS(3, 4)
    COMKIT_UNUSED_SLOTS(5, 9)
    COMKIT_UNUSED_SLOTS(10, 11)
    COMKIT_UNUSED_SLOTS(12, 13)
    COMKIT_UNUSED_SLOTS(14, 16)
    COMKIT_UNUSED_SLOTS(19, 21)

    STDMETHOD(OpenProjectFromVEK_byCPU)(unsigned __int64 cpuId, unsigned short transId) override
    {
        auto args = [&] { return Json{{"cpuId", IdText(cpuId)}, {"transId", transId}}; };
        return S().standIn.Call("OpenProjectFromVEK_byCPU", args, nullptr, [&](Json& entry) {
            if (q9sim_Kind(cpuId) != KIND_RESOURCE) {
                entry["why"] = "no CPU of the engine";
                return E_INVALIDARG;
            }
            // An accepted CPU replaces the one opened before; a refused one leaves it in place.
            m_cpuId = cpuId;
            return S_OK;
        });
    }

    STDMETHOD(GetProjectObject)(IUnknown** ppProject) override
    {
        auto outs = [&] { return Json{{"ppProject", comkit::PointeeJson(ppProject)}}; };
        return S().standIn.Call("GetProjectObject", NoArgs, outs, nullptr, [&](Json& entry) {
            if (!ppProject)
                return E_POINTER;
            *ppProject = nullptr;
            if (!IsOpen(entry))
                return E_UNEXPECTED;
            return NewObject(q9sim_Id(""), ppProject);
        });
    }

    STDMETHOD(GetIdObject)(unsigned __int64 objectId, GUID* pId) override
    {
        auto args = [&] { return Json{{"objectId", IdText(objectId)}}; };
        return S().standIn.Call("GetIdObject", args, [&] { return Json{{"pId", GuidJson(pId)}}; }, nullptr,
                                [&](Json& entry) {
            if (!pId)
                return E_POINTER;
            if (!IsOpen(entry))
                return E_UNEXPECTED;
            if (q9sim_Kind(objectId) < 0) {
                entry["why"] = "no object of the engine";
                return E_INVALIDARG;
            }
            *pId = GuidOf(objectId);
            return S_OK;
        });
    }

    STDMETHOD(GetObjectAsync)(GUID id, IUnknown** ppObject) override
    {
        return S().standIn.Call("GetObjectAsync", IdArgs(id), ObjectOut(ppObject), nullptr,
                                [&](Json& entry) { return GiveObject(id, ppObject, entry, false); });
    }

    STDMETHOD(BeginObjectChange)(GUID id, IUnknown** ppObject) override
    {
        return S().standIn.Call("BeginObjectChange", IdArgs(id), ObjectOut(ppObject), nullptr,
                                [&](Json& entry) { return GiveObject(id, ppObject, entry, true); });
    }

    STDMETHOD(EndObjectChange)(GUID id) override
    {
        return S().standIn.Call("EndObjectChange", IdArgs(id), nullptr, [&](Json& entry) {
            if (!IsOpen(entry))
                return E_UNEXPECTED;
            Id objectId = 0;
            if (!Known(id, objectId, entry))
                return E_INVALIDARG;
            std::lock_guard<std::mutex> lock(S().mutex);
            // One end closes all begins of an object: after two begins it finds 2, erases the
            // entry and returns S_OK, and the next end finds 0 and returns S_FALSE. The lookup
            // adds a zero entry for an object without one, which the erase removes again.
            const int ended = S().openChanges[objectId];
            S().openChanges.erase(objectId);
            entry["ended"] = ended;
            return ended ? S_OK : S_FALSE;
        });
    }

    STDMETHOD(CommitChanges)() override
    {
        return S().standIn.Call("CommitChanges", NoArgs, nullptr, [&](Json& entry) {
            if (!IsOpen(entry))
                return E_UNEXPECTED;
            // OpenChanges locks the same non-recursive mutex, so this test has to come before the
            // lock below.
            if (OpenChanges(0) == 0) {
                entry["why"] = "no change is open";
                return S_FALSE;
            }
            std::lock_guard<std::mutex> lock(S().mutex);
            // A commit closes nothing: the counts in openChanges stay until EndObjectChange or a
            // reset removes them.
            ++S().commits;
            return S_OK;
        });
    }

    STDMETHOD(GetIdDevice)(GUID* pId) override
    {
        return S().standIn.Call("GetIdDevice", NoArgs, [&] { return Json{{"pId", GuidJson(pId)}}; }, nullptr,
                                [&](Json& entry) {
            if (!pId)
                return E_POINTER;
            if (!IsOpen(entry))
                return E_UNEXPECTED;
            *pId = GuidOf(m_cpuId);
            return S_OK;
        });
    }

private:
    bool IsOpen(Json& entry) const
    {
        if (!m_cpuId)
            entry["why"] = "no project is open";
        return m_cpuId != 0;
    }

    // objectId is set as soon as the id carries the mark, even if the engine has no such object,
    // so use it only after a true result.
    static bool Known(const GUID& id, Id& objectId, Json& entry)
    {
        if (ObjectOf(id, objectId) && q9sim_Kind(objectId) >= 0)
            return true;
        entry["why"] = "no object of the engine has this id";
        return false;
    }

    HRESULT GiveObject(const GUID& id, IUnknown** ppObject, Json& entry, bool bChange)
    {
        if (!ppObject)
            return E_POINTER;
        *ppObject = nullptr;
        if (!IsOpen(entry))
            return E_UNEXPECTED;
        Id objectId = 0;
        if (!Known(id, objectId, entry))
            return E_INVALIDARG;
        const HRESULT hr = NewObject(objectId, ppObject);
        // The count rises only once the caller has its object, so a failed begin needs no end.
        // NewObject locks the mutex itself, which is why the lock is taken after it.
        if (SUCCEEDED(hr) && bChange) {
            std::lock_guard<std::mutex> lock(S().mutex);
            ++S().openChanges[objectId];
        }
        entry["object"] = IdText(objectId);
        return hr;
    }

    // 0 while no project is open. It belongs to this access object, while the change counts in S()
    // are shared by all of them.
    Id m_cpuId = 0;
};

} // namespace

HRESULT GetAccessClassObject(REFIID riid, void** ppv)
{
    return S().standIn.GetClassObject<AccessObject>("VEKAccess", riid, ppv);
}

} // namespace k4va
