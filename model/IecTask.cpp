/*
 * Gives access to one task of the engine: its name from the task record and its elements from a
 * list of ids with their kinds. GetTaskElementIds keeps that list after the first read;
 * GetChildren and GetTaskElements both start from it and turn the same ids into pointers of two
 * different types.
 */
#include "IecTask.h"

#include "IecObjectVisitor.h"
#include "IecTaskElement.h"
#include "IllegalStateException.h"
#include "InvalidArgException.h"
#include "ModelaImpl.h"

namespace Modela {

namespace {

const char kFile[] = "IecTask";

const SRecordRead<Iec_Task> kRecordRead = {iec_TaskRead, kFile, {"Cannot create Iec_Task object.", 198},
                                           {"iec_TaskRead failed.", 205}};

} // namespace

CIecTask::CIecTask(ObjectId id, IEC_OBJECT_TYPE kind) : CIecObject(id, kind) {}

CIecTask::~CIecTask() = default;

void CIecTask::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitTask(this);
}

std::unique_ptr<CIecObject::TObjects> CIecTask::GetChildren(const TKinds* pvectorFilter)
{
    // Checked first, so a filter stops the call before any engine access.
    if (pvectorFilter)
        throw YAV::CInvalidArgException("pvectorFilter != NULL not yet supported.", kFile, 71);
    std::unique_ptr<TObjects> children = Create<TObjects>(kFile, {"Cannot create CIecObject* vector.", 78});
    AppendInterfaces(*children, *GetTaskElementIds(IEC_SELECT_ALL), "CIecObject");
    return children;
}

const std::string& CIecTask::GetName()
{
    return CacheName([this] { return RecordText(GetRecord()->name); });
}

const IEC_DateAndTime* CIecTask::GetTimeStamp()
{
    return GetTimeStamp_i();
}

Iec_Task* CIecTask::GetRecord()
{
    return m_record.Get(GetId(), kRecordRead);
}

const TVectorOidAndTypes* CIecTask::GetTaskElementIds(std::uint32_t filter)
{
    // The kept list has no note of its filter, so one value is accepted.
    if (filter != IEC_SELECT_ALL)
        throw YAV::CInvalidArgException("<Filter> must be IEC_SELECT_ALL.", kFile, 187);
    // Names CIllegalStateException as the reader's exception type, where the list in
    // CIecProcessingGroup takes the default. A throw leaves m_elements null, so a later call reads
    // again.
    if (!m_elements)
        m_elements = ReadOidAndTypeList<YAV::CIllegalStateException>(
            kFile, {"Cannot create TVectorOidAndTypes object.", 244}, {"iec_TaskElementsGet failed.", 271},
            [this](MODE mode, ObjectId& id, IEC_OBJECT_TYPE& kind) {
                return iec_TaskElementsGet(mode, IEC_SELECT_ALL, GetId(), &id, &kind, TransactionId());
            });
    // The task keeps ownership; callers must not delete the list.
    return m_elements.get();
}

std::unique_ptr<std::vector<IIecTaskElement*>> CIecTask::GetTaskElements()
{
    return ToInterfaces<IIecTaskElement>(*GetTaskElementIds(IEC_SELECT_ALL), "IIecTaskElement");
}

void CIecTask::AddTaskElement(ObjectId) { ThrowNotImplemented(kFile, 216); }
void CIecTask::RemoveTaskElement(ObjectId) { ThrowNotImplemented(kFile, 223); }
void CIecTask::MoveTaskElement(ObjectId, ObjectId) { ThrowNotImplemented(kFile, 230); }

} // namespace Modela
