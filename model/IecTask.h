#pragma once

#include <memory>
#include <vector>

#include "IecObject.h"
#include "ModelaEngine.h"

namespace Modela {

class IIecTaskElement;

// A run-time task of a resource; its elements are the processing groups and
// blocks installed in it.
class CIecTask : public CIecObject
{
public:
    CIecTask(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecTask() override;

    void Accept(IIecObjectVisitor& visitor) override;
    // The elements in the task's order; the filter must be null.
    std::unique_ptr<TObjects> GetChildren(const TKinds* pvectorFilter) override;
    const std::string& GetName() override;
    const IEC_DateAndTime* GetTimeStamp() override;

    Iec_Task* GetRecord();
    // The filter must be IEC_SELECT_ALL.
    const TVectorOidAndTypes* GetTaskElementIds(std::uint32_t filter);
    std::unique_ptr<std::vector<IIecTaskElement*>> GetTaskElements();

    // Not implemented: each raises CIllegalStateException.
    void AddTaskElement(ObjectId id);
    void RemoveTaskElement(ObjectId id);
    void MoveTaskElement(ObjectId id, ObjectId predecessorId);

private:
    CEngineRecord<Iec_Task> m_record;
    std::unique_ptr<TVectorOidAndTypes> m_elements;
};

} // namespace Modela
