// The chart-editor refresh (CLSID_VEKChartRefresh): records what it is asked to redraw.
#include "Access.h"

#include "VekChartRefresh.h"
#include "q9sim.h"

namespace k4va {

namespace {

// The engine object of a descriptor (gl_ObjectId_2_OD).
Id ObjectOfDescriptor(const tagTOD& od)
{
    return (static_cast<Id>(od.word[4] & 0xFFFF) << 48) | (static_cast<Id>(od.word[2] & 0xFFFF) << 32) |
           (static_cast<Id>(od.word[1] & 0xF) << 28) | (od.word[0] & 0xFFFFFFFu);
}

class RefreshObject : public ATL::CComObjectRootEx<ATL::CComSingleThreadModel>, public IVEKChartRefresh
{
public:
    BEGIN_COM_MAP(RefreshObject)
        COM_INTERFACE_ENTRY(IVEKChartRefresh)
    END_COM_MAP()

    COMKIT_UNUSED_SLOTS(3, 16)

    // Status 0 when the descriptor names a chart of the engine, else 1.
    STDMETHOD(RefreshChart)(tagTOD chart, const char* pszWindowTitle, DWORD* pStatus, long reserved) override
    {
        const Id chartId = ObjectOfDescriptor(chart);
        auto args = [&] {
            return Json{{"chart", IdText(chartId)}, {"title", comkit::JsonText(pszWindowTitle)}, {"reserved", reserved}};
        };
        return S().standIn.Call("RefreshChart", args, pStatus, [&](Json&) {
            if (!pStatus)
                return E_POINTER;
            *pStatus = q9sim_Kind(chartId) == KIND_CHART ? 0 : 1;
            return S_OK;
        });
    }
};

} // namespace

HRESULT GetRefreshClassObject(REFIID riid, void** ppv)
{
    return S().standIn.GetClassObject<RefreshObject>("VEKChartRefresh", riid, ppv);
}

} // namespace k4va
