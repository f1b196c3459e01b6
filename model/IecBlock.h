#pragma once

#include <memory>
#include <vector>

#include "IecBlockBase.h"
#include "IecProcGroupElement.h"
#include "IecTaskElement.h"

namespace Modela {

class CIecBlockType;
class CIecInOutVar;
class CIecInVar;
class CIecOutVar;

// A block instance on a chart; its children are its input, output and in-out variables.
class CIecBlock : public CIecBlockBase, public IIecTaskElement, public IIecProcGroupElement
{
public:
    CIecBlock(ObjectId id, IEC_OBJECT_TYPE kind, IEC_OBJECT_TYPE blockTypeKind);
    ~CIecBlock() override;

    std::unique_ptr<TObjects> GetChildren(const TKinds* pvectorFilter) override;

    ObjectId GetBlockTypeId();
    CIecBlockType* GetBlockType();
    std::unique_ptr<std::vector<CIecInVar*>> GetInVars();
    std::unique_ptr<std::vector<CIecOutVar*>> GetOutVars();
    std::unique_ptr<std::vector<CIecInOutVar*>> GetInOutVars();

    // Not implemented: each raises CIllegalStateException.
    void SetBlockType(ObjectId blockTypeId);
    void MoveTo(ObjectId vekId);
    void AddToProcGroup(ObjectId procGroupId);
    void RemoveFromProcGroup(ObjectId procGroupId);

private:
    ObjectId m_blockTypeId;
    IEC_OBJECT_TYPE m_blockTypeKind;
};

} // namespace Modela
