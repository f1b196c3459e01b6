#pragma once

#include <memory>
#include <vector>

#include "IecObject.h"
#include "IecSink.h"
#include "IecTaskElement.h"
#include "ModelaEngine.h"

namespace Modela {

class CIecConnection;
class CIecTask;
class IIecProcGroupElement;
class IIecSource;

// A processing group: blocks that run together inside a task. It is a task
// element and the sink end of the connections that feed it.
class CIecProcessingGroup : public CIecObject, public IIecTaskElement, public IIecSink
{
public:
    CIecProcessingGroup(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecProcessingGroup() override;

    void Accept(IIecObjectVisitor& visitor) override;
    // The blocks in the group's order; the filter must be null.
    std::unique_ptr<TObjects> GetChildren(const TKinds* pvectorFilter) override;
    const std::string& GetName() override;
    // From the group's own record, not from the properties.
    const std::string& GetSecondText() override;
    virtual std::unique_ptr<std::vector<CIecConnection*>> GetSourceConnections();
    virtual std::unique_ptr<std::vector<IIecSource*>> GetSources();
    // Drops the sources read; the connections stay with the object manager.
    virtual void ResetSources();

    // A group feeds nothing: both answer empty vectors.
    std::unique_ptr<TConnections> GetSinkConnections() override;
    std::unique_ptr<TSinks> GetSinks() override;

    Iec_ProcessingGroup* GetRecord();
    ObjectId GetTaskId();
    CIecTask* GetTask();
    // The filter must be IEC_SELECT_ALL.
    const TVectorOidAndTypes* GetProcGroupElementIds(std::uint32_t filter);
    std::unique_ptr<std::vector<IIecProcGroupElement*>> GetProcGroupElements();
    short GetGroupNumber1();
    short GetGroupNumber2();

    // Not implemented: each raises CIllegalStateException.
    void AddProcGroupElement(ObjectId id);
    void RemoveProcGroupElement(ObjectId id);
    void MoveProcGroupElement(ObjectId id, ObjectId predecessorId);
    void SetTask(ObjectId taskId);

private:
    const TVectorOidAndTypes& GetSourceIds();

    CEngineRecord<Iec_ProcessingGroup> m_record;
    ObjectId m_taskId;
    std::unique_ptr<TVectorOidAndTypes> m_elements;
    std::unique_ptr<TVectorOidAndTypes> m_sources;
};

} // namespace Modela
