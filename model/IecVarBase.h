#pragma once

#include <memory>
#include <string>
#include <vector>

#include "IecObject.h"
#include "ModelaEngine.h"

namespace Modela {

class CIecBlockBase;
class CIecConnection;
class IIecSink;
class IIecSource;

// What every variable-like object shares: its owning block or chart, its
// structure elements (kind 30, the children) and the connections that feed it
// (its sources) and that leave it (its sinks).
class CIecVarBase : public CIecObject
{
public:
    typedef std::vector<CIecConnection*> TConnections;

    CIecVarBase(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecVarBase() override;

    // The structure elements, read anew on every call.
    std::unique_ptr<TObjects> GetChildren(const TKinds* pvectorFilter) override;
    virtual IEC_DATA_TYPE GetDataType() = 0;
    // The owning block or chart; none here.
    virtual CIecBlockBase* GetBlock();
    virtual std::unique_ptr<TConnections> GetSourceConnections();
    virtual std::unique_ptr<std::vector<IIecSource*>> GetSources();
    virtual std::unique_ptr<TConnections> GetSinkConnections();
    virtual std::unique_ptr<std::vector<IIecSink*>> GetSinks();
    // Drops the sources and sinks read; the connections stay with the object manager.
    virtual void ResetConnectionCache();
    virtual const char* GetValue() = 0;

    ObjectId GetBlockId();
    const std::string& GetValueString();
    // Reading them registers their connections with the object manager.
    const TVectorOidAndTypes& GetSourceIds();
    const TVectorOidAndTypes& GetSinkIds();
    std::unique_ptr<TObjectIds> GetStructureElementIds_i();

    // Not implemented: each raises CIllegalStateException.
    void Connect(ObjectId sinkId);
    void Disconnect(ObjectId sinkId);
    void ConnectTextualRef(const std::string& text);
    void SetInitialValue(const std::string& value);
    std::string GetInitialValue();
    std::string GetUnit();
    void SetUnit(const std::string& unit);
    bool IsNegated();
    void SetNegated(bool negated);

protected:
    // The owning block or chart of GetBlockId, of the kind the engine names;
    // one of another class raises CIllegalStateException under file and line.
    CIecBlockBase* FindBlock(const char* file, int line);

private:
    std::string m_valueText;
    ObjectId m_blockId;
    std::unique_ptr<TVectorOidAndTypes> m_sources;
    std::unique_ptr<TVectorOidAndTypes> m_sinks;
};

} // namespace Modela
