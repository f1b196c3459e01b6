/*
 * Answers questions about one processing group by asking the engine and keeping what comes back.
 * Name, second text and group numbers come from one record; the element list, the source list and
 * the task id are kept separately and fetched on demand. Getters such as GetSources and
 * GetProcGroupElements turn the kept ids into objects on each call. ResetSources drops the source
 * list alone, so the next source query reads it again.
 */
#include "IecProcessingGroup.h"

#include "IecConnection.h"
#include "IecObjectVisitor.h"
#include "IecProcGroupElement.h"
#include "IecSource.h"
#include "IecTask.h"
#include "IllegalStateException.h"
#include "InvalidArgException.h"
#include "ModelaImpl.h"

namespace Modela {

namespace {

const char kFile[] = "IecProcessingGroup";
const char kConnectionVector[] = "Cannot create CIecConnection* vector.";

const SRecordRead<Iec_ProcessingGroup> kRecordRead = {iec_ProcessingGroupRead, kFile,
                                                      {"Cannot create Iec_ProcessingGroup object.", 430},
                                                      {"iec_ProcessingGroupRead failed.", 440}};

} // namespace

CIecProcessingGroup::CIecProcessingGroup(ObjectId id, IEC_OBJECT_TYPE kind) : CIecObject(id, kind), m_taskId(0)
{
}

CIecProcessingGroup::~CIecProcessingGroup() = default;

void CIecProcessingGroup::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitProcessingGroup(this);
}

std::unique_ptr<CIecObject::TObjects> CIecProcessingGroup::GetChildren(const TKinds* pvectorFilter)
{
    // Rejected before anything is read, so a filtered request fails instead of returning
    // unfiltered children.
    if (pvectorFilter)
        throw YAV::CInvalidArgException("pvectorFilter != NULL not yet supported.", kFile, 89);
    std::unique_ptr<TObjects> children = Create<TObjects>(kFile, {"Cannot create CIecObject* vector.", 96});
    // The engine reports a kind with each id, and both are passed on; CIecResource, whose lists
    // hold one kind each, passes plain ids to AppendObjects instead.
    AppendInterfaces(*children, *GetProcGroupElementIds(IEC_SELECT_ALL), "CIecObject");
    return children;
}

const std::string& CIecProcessingGroup::GetName()
{
    return CacheName([this] { return RecordText(GetRecord()->name); });
}

const std::string& CIecProcessingGroup::GetSecondText()
{
    return CacheSecondText([this] { return RecordText(GetRecord()->secondText); });
}

const TVectorOidAndTypes& CIecProcessingGroup::GetSourceIds()
{
    // The test is on the pointer, not on the list's size: a group with no sources keeps an empty
    // list and is not read again. If the read throws, m_sources stays null and the next call tries
    // again.
    if (!m_sources)
        m_sources = ReadSources(COidAndType(COid(GetId(), false), IEC_OBJ_PROCESSING_GROUP), kFile,
                                {"Cannot create TVectorOidAndTypes vector.", 368},
                                {"iec_SourcesGetV6_0 failed.", 406});
    return *m_sources;
}

std::unique_ptr<std::vector<CIecConnection*>> CIecProcessingGroup::GetSourceConnections()
{
    // Passed as an extra last argument, to report a connection the object manager does not return;
    // CIecVarBase collects its connections without it.
    const SFailure missing = {"CIecConnection-Object expected to be returned byCIecObjManager::FindIecObject.", 210};
    return CollectConnections(GetSourceIds(), COid(GetId(), false), true, kFile, {kConnectionVector, 189},
                              &missing);
}

std::unique_ptr<std::vector<IIecSource*>> CIecProcessingGroup::GetSources()
{
    return ToInterfaces<IIecSource>(GetSourceIds(), "IIecSource");
}

void CIecProcessingGroup::ResetSources()
{
    // Ends the life of the list GetSourceIds returned by reference; vectors already handed out by
    // GetSources belong to their callers.
    m_sources.reset();
}

std::unique_ptr<IIecSink::TConnections> CIecProcessingGroup::GetSinkConnections()
{
    return Create<TConnections>(kFile, {kConnectionVector, 239});
}

std::unique_ptr<IIecSink::TSinks> CIecProcessingGroup::GetSinks()
{
    return Create<TSinks>(kFile, {"Cannot create IIecSink* vector.", 252});
}

Iec_ProcessingGroup* CIecProcessingGroup::GetRecord()
{
    return m_record.Get(GetId(), kRecordRead);
}

ObjectId CIecProcessingGroup::GetTaskId()
{
    return CachedRelation(m_taskId, kFile, {"iec_ProcessingGroupTaskGet failed.", 319}, [this](ObjectId* pId) {
        return iec_ProcessingGroupTaskGet(GetId(), pId, TransactionId());
    });
}

CIecTask* CIecProcessingGroup::GetTask()
{
    // The kind is fixed here, so the id alone is enough to look up the task.
    return FindAs<CIecTask>(GetTaskId(), IEC_OBJ_TASK, kFile,
                            {"CIecTask-Object expected to be returned by CIecObjManager::FindIecObject.", 161});
}

const TVectorOidAndTypes* CIecProcessingGroup::GetProcGroupElementIds(std::uint32_t filter)
{
    // There is one cached list with no note of its filter, so a second filter value would need a
    // list of its own.
    if (filter != IEC_SELECT_ALL)
        throw YAV::CInvalidArgException("<Filter> must be IEC_SELECT_ALL.", kFile, 350);
    if (!m_elements)
        m_elements = ReadOidAndTypeList(
            kFile, {"Cannot create OBJECT ID vector.", 478}, {"iec_ProcessingGroupBlocksGet failed.", 505},
            [this](MODE mode, ObjectId& id, IEC_OBJECT_TYPE& kind) {
                return iec_ProcessingGroupBlocksGet(mode, IEC_SELECT_ALL, GetId(), &id, &kind, TransactionId());
            });
    // Still owned by the group, which has no reset for it: the pointer stays valid as long as the
    // group lives.
    return m_elements.get();
}

std::unique_ptr<std::vector<IIecProcGroupElement*>> CIecProcessingGroup::GetProcGroupElements()
{
    return ToInterfaces<IIecProcGroupElement>(*GetProcGroupElementIds(IEC_SELECT_ALL), "IIecProcGroupElement");
}

short CIecProcessingGroup::GetGroupNumber1()
{
    return GetRecord()->groupNumber1;
}

short CIecProcessingGroup::GetGroupNumber2()
{
    return GetRecord()->groupNumber2;
}

void CIecProcessingGroup::AddProcGroupElement(ObjectId) { ThrowNotImplemented(kFile, 451); }
void CIecProcessingGroup::RemoveProcGroupElement(ObjectId) { ThrowNotImplemented(kFile, 458); }
void CIecProcessingGroup::MoveProcGroupElement(ObjectId, ObjectId) { ThrowNotImplemented(kFile, 465); }
void CIecProcessingGroup::SetTask(ObjectId) { ThrowNotImplemented(kFile, 520); }

} // namespace Modela
