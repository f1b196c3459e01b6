#pragma once

#include <memory>

#include "IecObject.h"
#include "ModelaEngine.h"

namespace Modela {

class CIecTask;
class CIecVek;

// What charts and blocks share: the chart that holds them and their variables.
class CIecBlockBase : public CIecObject
{
public:
    CIecBlockBase(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecBlockBase() override;

    // The chart that directly holds this chart or block; 0 for none.
    virtual ObjectId GetVekId();
    // The outermost chart above this object; its own id when it lies in no chart.
    virtual ObjectId GetVekIdRoot();

    CIecVek* GetParentVek();
    CIecVek* GetRootVek();
    CIecTask* GetTask();
    // The ids of the variables of one direction: filter 13, 14 or 15.
    const TObjectIds& GetVarIds(std::uint32_t filter);
    std::unique_ptr<TObjectIds> GetVarIds_i(std::uint32_t filter);

protected:
    // A chart of (id, IEC_OBJ_VEK); null for id 0.
    static CIecVek* FindVek(ObjectId id);

private:
    std::unique_ptr<TObjectIds> m_inVarIds;
    std::unique_ptr<TObjectIds> m_outVarIds;
    std::unique_ptr<TObjectIds> m_inOutVarIds;
    ObjectId m_parentVekId;
    bool m_mayLieInVek;
    ObjectId m_taskId;
};

} // namespace Modela
