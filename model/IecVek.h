#pragma once

#include <memory>
#include <vector>

#include "IecBlockBase.h"

namespace Modela {

class CIecBlock;
class CIecFunction;
class CIecFunctionBlock;
class CIecVekInOutVar;
class CIecVekInVar;
class CIecVekOutVar;

// A chart; it may lie inside another chart. Its children are its own input,
// output and in-out variables, nested charts, function blocks and functions.
class CIecVek : public CIecBlockBase
{
public:
    CIecVek(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecVek() override;

    void Accept(IIecObjectVisitor& visitor) override;
    std::unique_ptr<TObjects> GetChildren(const TKinds* pvectorFilter) override;
    const std::string& GetName() override;
    const IEC_DateAndTime* GetTimeStamp() override;

    Iec_Vek* GetRecord();
    // The ids of the nested charts, function blocks or functions: filter 8, 10 or 11.
    const TObjectIds& GetBlockIds(std::uint32_t filter);
    std::unique_ptr<TObjectIds> GetBlockIds_i(std::uint32_t filter);

    std::unique_ptr<std::vector<CIecVekInVar*>> GetVekInVars();
    std::unique_ptr<std::vector<CIecVekOutVar*>> GetVekOutVars();
    std::unique_ptr<std::vector<CIecVekInOutVar*>> GetVekInOutVars();
    std::unique_ptr<std::vector<CIecVek*>> GetVeks();
    std::unique_ptr<std::vector<CIecFunctionBlock*>> GetFunctionBlocks();
    std::unique_ptr<std::vector<CIecFunction*>> GetFunctions();
    // The functions first, then the function blocks.
    std::unique_ptr<std::vector<CIecBlock*>> GetBlocks();

    // Not implemented: each raises CIllegalStateException.
    CIecVek* CreateVek(const std::string& name);
    CIecFunctionBlock* CreateFunctionBlock(ObjectId blockTypeId, const std::string& name);
    CIecFunction* CreateFunction(ObjectId blockTypeId);
    void DeleteBlock(ObjectId id);
    CIecVekInVar* CreateVekInVar(const std::string& name, IEC_DATA_TYPE dataType);
    CIecVekOutVar* CreateVekOutVar(const std::string& name, IEC_DATA_TYPE dataType);
    CIecVekInOutVar* CreateVekInOutVar(const std::string& name, IEC_DATA_TYPE dataType);
    void DeleteVar(ObjectId id);
    void Connect(ObjectId sourceId, ObjectId sinkId);
    void Disconnect(ObjectId sourceId, ObjectId sinkId);
    void UpdateRecord();
    std::string GetProductVersion();

private:
    CEngineRecord<Iec_Vek> m_record;
    std::unique_ptr<TObjectIds> m_vekIds;
    std::unique_ptr<TObjectIds> m_functionBlockIds;
    std::unique_ptr<TObjectIds> m_functionIds;
};

} // namespace Modela
