/*
 * Reads a resource and its contents from the engine, piece by piece and on demand. The ids of
 * global variables, charts and tasks are kept in one list each; GetChildren and typed getters such
 * as GetTasks turn them into objects anew on each call. The two alteration time stamps take their
 * own path through CachedTimeStamp, apart from the record that supplies the name. Nothing in the
 * class clears the kept lists or stamps, so they last as long as the object.
 */
#include "IecResource.h"

#include "IecGlobalVar.h"
#include "IecObjectVisitor.h"
#include "IecTask.h"
#include "IecVek.h"
#include "InvalidArgException.h"
#include "ModelaException.h"
#include "ModelaImpl.h"

namespace Modela {

namespace {

const char kFile[] = "IecResource";
const char kIdVector[] = "Cannot create OBJECT ID vector.";
const char kTimeStamp[] = "Cannot create IEC_DateAndTime object.";
// Given as the exception's code by CachedTimeStamp, which reports a fixed text and does not pass
// on the engine's own result code.
const DWORD kNoEngineCode = 0xFFFFFFFF;

const SRecordRead<Iec_Resource> kRecordRead = {iec_ResourceRead, kFile,
                                               {"Cannot create Iec_Resource object.", 361},
                                               {"iec_ResourceRead failed.", 369}};

// Both time stamp functions share this signature, so one helper serves them; the calling
// convention has to match theirs.
typedef EngineErrorId(__cdecl* TTimeStampGet)(ObjectId, IEC_DateAndTime*, unsigned short);

// A copy of a time stamp of the resource, read once.
IEC_DateAndTime CachedTimeStamp(std::unique_ptr<IEC_DateAndTime>& cache, ObjectId id, TTimeStampGet get,
                                SFailure create, SFailure failure)
{
    if (!cache) {
        // Filled in a local first: if the engine call fails, the throw leaves the cache null and
        // the next call asks again, instead of finding a stamp that was not filled.
        std::unique_ptr<IEC_DateAndTime> timeStamp = Create<IEC_DateAndTime>(kFile, create);
        if (!EngineResult(get(id, timeStamp.get(), TransactionId())).Succeeded())
            throw CModelaException(failure.text, kNoEngineCode, kFile, failure.line);
        // Reached on success alone, so a non-null cache means a complete stamp.
        cache = std::move(timeStamp);
    }
    return *cache;
}

} // namespace

CIecResource::CIecResource(ObjectId id, IEC_OBJECT_TYPE kind) : CIecObject(id, kind) {}

CIecResource::~CIecResource() = default;

void CIecResource::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitResource(this);
}

std::unique_ptr<CIecObject::TObjects> CIecResource::GetChildren(const TKinds* pvectorFilter)
{
    std::unique_ptr<TObjects> children = Create<TObjects>(kFile, {"Cannot create CIecObject* vector.", 99});
    // The filter is tested before the ids are fetched, so an unselected kind costs no engine call.
    // A filter that selects tasks alone, for example, calls GetTaskIds and leaves the other two
    // lists unread. The order of these three steps is the order of the children.
    if (FilterSelects(pvectorFilter, IEC_OBJ_GLOBAL_VAR))
        AppendObjects(*children, GetGlobalVarIds(), "CIecObject", IEC_OBJ_GLOBAL_VAR);
    if (FilterSelects(pvectorFilter, IEC_OBJ_VEK))
        AppendObjects(*children, GetVekIds(IEC_SELECT_IS_VEK), "CIecObject", IEC_OBJ_VEK);
    if (FilterSelects(pvectorFilter, IEC_OBJ_TASK))
        AppendObjects(*children, GetTaskIds(), "CIecObject", IEC_OBJ_TASK);
    return children;
}

const std::string& CIecResource::GetName()
{
    // The lambda defers the record read until CacheName runs it.
    return CacheName([this] { return RecordText(GetRecord()->name); });
}

const IEC_DateAndTime* CIecResource::GetTimeStamp()
{
    return GetTimeStamp_i();
}

Iec_Resource* CIecResource::GetRecord()
{
    return m_record.Get(GetId(), kRecordRead);
}

const TObjectIds& CIecResource::GetGlobalVarIds()
{
    // A null pointer means not yet read; a resource without global variables keeps an empty list,
    // which is not read again.
    if (!m_globalVarIds)
        m_globalVarIds = ReadIdList(kFile, {kIdVector, 390}, {"iec_GlobalVarsGet failed.", 411},
                                    [this](MODE mode, ObjectId& id) {
                                        // Yields one id per call; ReadIdList supplies the mode and
                                        // gathers the ids.
                                        return iec_GlobalVarsGet(mode, GetId(), &id, TransactionId());
                                    });
    return *m_globalVarIds;
}

const TObjectIds& CIecResource::GetVekIds(std::uint32_t filter)
{
    // Tested ahead of the cache, because m_vekIds does not record which filter it was read with.
    if (filter != IEC_SELECT_IS_VEK)
        throw YAV::CInvalidArgException("<Filter> must be IEC_SELECT_IS_VEK.", kFile, 443);
    if (!m_vekIds)
        m_vekIds = ReadIdList(kFile, {kIdVector, 535}, {"iec_ChartsGet failed.", 559},
                              [this](MODE mode, ObjectId& id) {
                                  // The engine call also yields a kind, which is dropped: the list
                                  // holds ids alone, and GetChildren and GetVeks name IEC_OBJ_VEK
                                  // themselves.
                                  IEC_OBJECT_TYPE kind = kObjectTypePreset;
                                  return iec_ChartsGet(mode, IEC_SELECT_IS_VEK, GetId(), &id, &kind,
                                                       TransactionId());
                              });
    return *m_vekIds;
}

const TObjectIds& CIecResource::GetTaskIds()
{
    if (!m_taskIds)
        m_taskIds = ReadIdList(kFile, {kIdVector, 457}, {"iec_TasksGet failed.", 477},
                               [this](MODE mode, ObjectId& id) {
                                   return iec_TasksGet(mode, GetId(), &id, TransactionId());
                               });
    return *m_taskIds;
}

std::unique_ptr<std::vector<CIecGlobalVar*>> CIecResource::GetGlobalVars()
{
    return ToObjects<CIecGlobalVar>(GetGlobalVarIds(), "CIecGlobalVar", IEC_OBJ_GLOBAL_VAR);
}

std::unique_ptr<std::vector<CIecVek*>> CIecResource::GetVeks()
{
    return ToObjects<CIecVek>(GetVekIds(IEC_SELECT_IS_VEK), "CIecVek", IEC_OBJ_VEK);
}

std::unique_ptr<std::vector<CIecTask*>> CIecResource::GetTasks()
{
    return ToObjects<CIecTask>(GetTaskIds(), "CIecTask", IEC_OBJ_TASK);
}

IEC_DateAndTime CIecResource::GetAlterationTimeStamp()
{
    // Each stamp has its own cache, engine function and failure texts, so a failure to read one
    // does not touch the other.
    return CachedTimeStamp(m_alterationTimeStamp, GetId(), gl_TimeStampAlterationGet, {kTimeStamp, 173},
                           {"gl_TimeStampAlterationGet failed.", 181});
}

IEC_DateAndTime CIecResource::GetStructureAlterationTimeStamp()
{
    return CachedTimeStamp(m_structureAlterationTimeStamp, GetId(), gl_TimeStampAsStructureAlterationGet,
                           {kTimeStamp, 206}, {"gl_TimeStampAsStructureAlterationGet failed.", 217});
}

CIecGlobalVar* CIecResource::CreateGlobalVar(const std::string&) { ThrowNotImplemented(kFile, 232); }
void CIecResource::DeleteGlobalVar(ObjectId) { ThrowNotImplemented(kFile, 240); }
CIecTask* CIecResource::CreateTask(const std::string&) { ThrowNotImplemented(kFile, 248); }
void CIecResource::DeleteTask(ObjectId) { ThrowNotImplemented(kFile, 256); }
CIecVek* CIecResource::CreateVek(const std::string&) { ThrowNotImplemented(kFile, 302); }
void CIecResource::DeleteVek(ObjectId) { ThrowNotImplemented(kFile, 311); }
CIecGlobalVar* CIecResource::FindGlobalVar(const std::string&) { ThrowNotImplemented(kFile, 495); }
CIecTask* CIecResource::FindTask(const std::string&) { ThrowNotImplemented(kFile, 504); }
CIecVek* CIecResource::FindVek(const std::string&) { ThrowNotImplemented(kFile, 514); }
bool CIecResource::IsOnline() { ThrowNotImplemented(kFile, 522); }
void CIecResource::Download() { ThrowNotImplemented(kFile, 574); }
void CIecResource::Upload() { ThrowNotImplemented(kFile, 583); }
void CIecResource::Build() { ThrowNotImplemented(kFile, 592); }
std::string CIecResource::GetDeviceName() { ThrowNotImplemented(kFile, 601); }
std::string CIecResource::GetStationName() { ThrowNotImplemented(kFile, 610); }
DWORD CIecResource::GetResourceNumber() { ThrowNotImplemented(kFile, 620); }
void CIecResource::ResetAlterationTimeStamps() { ThrowNotImplemented(kFile, 631); }

} // namespace Modela
