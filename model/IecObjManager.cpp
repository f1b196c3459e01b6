/*
 * Keeps a registry of managers by thread id and, inside each manager, one object cache per kind
 * and a map of connections. GetInstance finds the calling thread's manager or builds one, and Init
 * fills in the mappers before the manager is registered. A lookup settles the kind first, then
 * goes to the mapper of that kind, which is handed the factory for ids it does not hold yet.
 * Clearing empties the caches but leaves managers and mappers in place, while DeleteInstance
 * destroys the managers of all threads.
 */
#include "IecObjManager.h"

#include "CriticalSection.h"
#include "IecConnection.h"
#include "IecObjFactory.h"
#include "IecObjMapper.h"
#include "IecObject.h"
#include "IecVar.h"
#include "IecVek.h"
#include "IecVekVar.h"
#include "IllegalStateException.h"
#include "InvalidArgException.h"
#include "MemoryException.h"
#include "Trace.h"

namespace Modela {

namespace {

const char kFile[] = "IecObjManager";

// The kinds that get a mapper, in the order they are made; the first at line
// kFirstMapperLine, each next one kMapperLineStep lines further.
const IEC_OBJECT_TYPE kMapperKinds[] = {
    IEC_OBJ_RESOURCE,           static_cast<IEC_OBJECT_TYPE>(1), IEC_OBJ_FUNCTION_BLOCK_TYPE,
    IEC_OBJ_FUNCTION_TYPE,      IEC_OBJ_IN_VAR_TYPE,             IEC_OBJ_OUT_VAR_TYPE,
    IEC_OBJ_IN_OUT_VAR_TYPE,    IEC_OBJ_GLOBAL_VAR,              IEC_OBJ_TASK,
    IEC_OBJ_PROCESSING_GROUP,   IEC_OBJ_VEK,                     IEC_OBJ_FUNCTION_BLOCK,
    IEC_OBJ_FUNCTION,           IEC_OBJ_IN_VAR,                  IEC_OBJ_OUT_VAR,
    IEC_OBJ_IN_OUT_VAR,         static_cast<IEC_OBJECT_TYPE>(25), IEC_OBJ_VAR_TYPE_ELEMENT,
    IEC_OBJ_VAR_ELEMENT,        IEC_OBJ_VEK_IN_VAR,              IEC_OBJ_VEK_OUT_VAR,
    IEC_OBJ_VEK_IN_OUT_VAR,
};
// These numbers only feed the exception that Init raises. The 22 kinds run from 327 to 327 + 21 *
// 12 = 579, so reordering the list changes which kind a reported number means.
const int kFirstMapperLine = 327;
const int kMapperLineStep = 12;

// The managers of all threads. Any host thread may arrive first at its own
// manager, so the map is only touched under its lock.
struct SRegistry
{
    YAV::CCriticalSection lock;
    std::map<DWORD, CIecObjManager*> managers;
};

SRegistry& Registry()
{
    // A function-local static is constructed once, on the first call, even when several threads
    // arrive together.
    static SRegistry registry;
    return registry;
}

} // namespace

// Leaves the manager without mappers; GetInstance must call Init before anyone can look up an
// object.
CIecObjManager::CIecObjManager() : m_pFactory(nullptr) {}

CIecObjManager::~CIecObjManager()
{
    // Connections go before the objects in the mappers, in the same order as in Clear_i.
    m_connections.clear();
    m_mappers.clear();
    m_transactionIds.clear();
}

CIecObjManager* CIecObjManager::GetInstance()
{
    const DWORD threadId = ::GetCurrentThreadId();
    SRegistry& registry = Registry();
    {
        YAV::CCriticalSectionLock lock(registry.lock);
        auto it = registry.managers.find(threadId);
        if (it != registry.managers.end())
            return it->second;
    }
    // Building happens outside the lock. No other thread can add an entry for this thread id
    // meanwhile, so the map need not be searched again.
    std::unique_ptr<CIecObjManager> manager(new (std::nothrow) CIecObjManager);
    if (!manager)
        throw YAV::CMemoryException("Cannot create CIecObjManager object.", kFile, 77);
    manager->Init();
    {
        YAV::CCriticalSectionLock lock(registry.lock);
        // The unique_ptr still owns the manager here, so an exception from Init or from this
        // insertion deletes it. Ownership is given up only at the return.
        registry.managers.emplace(threadId, manager.get());
    }
    YAV::Trace(YAV::TRACE_LEVEL_INFO, "CIecObjManager.::GetInstance()", "instance for thread %x created",
               static_cast<unsigned>(threadId));
    return manager.release();
}

void CIecObjManager::ClearAllInstances()
{
    SRegistry& registry = Registry();
    YAV::CCriticalSectionLock lock(registry.lock);
    for (auto& entry : registry.managers) {
        // The managers stay registered, so pointers from GetInstance remain valid, but the objects
        // and connections they handed out are gone.
        entry.second->Clear_i();
        YAV::Trace(YAV::TRACE_LEVEL_INFO, "CIecObjManager::Clear_i()", "instance for thread %x cleared",
                   static_cast<unsigned>(entry.first));
    }
}

void CIecObjManager::DeleteInstance()
{
    SRegistry& registry = Registry();
    YAV::CCriticalSectionLock lock(registry.lock);
    for (auto& entry : registry.managers) {
        // Every pointer obtained from GetInstance is invalid after this; a later call there builds
        // a new manager.
        delete entry.second;
        entry.second = nullptr;
        YAV::Trace(YAV::TRACE_LEVEL_INFO, "CIecObjManager::DeleteInstance()", "instance for thread %x deleted",
                   static_cast<unsigned>(entry.first));
    }
    registry.managers.clear();
}

CIecVek* CIecObjManager::GetTopLevelVek(CIecObject* pObject)
{
    // A null pointer or an object of another sort fails all three casts and gives null. A variable
    // is replaced by its block, from which the climb starts.
    CIecBlockBase* pStart = dynamic_cast<CIecBlockBase*>(pObject);
    if (!pStart) {
        if (CIecVekVar* pVekVar = dynamic_cast<CIecVekVar*>(pObject))
            pStart = pVekVar->GetBlock();
        else if (CIecVar* pVar = dynamic_cast<CIecVar*>(pObject))
            pStart = pVar->GetBlock();
        if (!pStart)
            return nullptr;
    }
    CIecVek* pVek = dynamic_cast<CIecVek*>(pStart);
    // A block that is not itself a chart must lie in one; a missing parent is an error here, not a
    // null result.
    if (!pVek) {
        pVek = pStart->GetParentVek();
        if (!pVek)
            throw YAV::CIllegalStateException("pIecVek == NULL.", kFile, 210);
    }
    // Climbs until a chart has no parent. For a block in chart B nested in chart A, the start is
    // B, one step reaches A, and A is returned.
    while (CIecVek* pParent = pVek->GetParentVek())
        pVek = pParent;
    return pVek;
}

void CIecObjManager::Clear()
{
    Clear_i();
}

void CIecObjManager::SetFactory(CIecObjFactory* pFactory)
{
    // The manager keeps the pointer but does not delete it, so the factory must outlive its use
    // here.
    if (!pFactory)
        throw YAV::CInvalidArgException("pFactory must be a valid pointer.", kFile, 129);
    m_pFactory = pFactory;
}

CIecObject* CIecObjManager::FindIecObject(const COid& roid, IEC_OBJECT_TYPE kind)
{
    return FindIecObject_i(roid, kind);
}

CIecObject* CIecObjManager::FindIecObject_i(const COid& roid, IEC_OBJECT_TYPE kind)
{
    if (kind == IEC_OBJ_NULL) {
        // A new id has no engine record to ask for its kind, so the caller has to name the kind
        // itself.
        if (roid.IsNew())
            throw YAV::CIllegalStateException("Cannot determine the type of a persistent object, that doesn't "
                                              "exist in the persistent storage.",
                                              kFile, 631);
        kind = CIecObject::GetObjectType(roid.GetId());
    }
    CIecObjFactory* pFactory = Factory();
    auto it = m_mappers.find(kind);
    // Only the kinds in kMapperKinds have a mapper; a new kind must be added there or it ends in
    // this exception.
    if (it == m_mappers.end())
        throw YAV::CIllegalStateException(
            ("No mapper available for IEC_OBJECT_TYPE = " + std::to_string(kind) + ".").c_str(), kFile, 650);
    return it->second->GetIecObject(roid, pFactory);
}

CIecConnection* CIecObjManager::GetConnection(const COid& source, const COid& sink)
{
    // The pair is ordered: a connection stored as (source, sink) is not found as (sink, source).
    auto it = m_connections.find(TConnectionKey(source, sink));
    if (it == m_connections.end())
        throw YAV::CInvalidArgException(
            "<A CIecConnection object with the given <rSourceId> and <rSinkId> does not exist.", kFile, 158);
    return it->second.get();
}

void CIecObjManager::AddConnection(const COidAndType& source, const COidAndType& sink, DWORD connectionType,
                                   bool flag, const std::string& textualRef)
{
    const TConnectionKey key(source.GetOid(), sink.GetOid());
    // Checked before the factory is asked, so a repeated pair creates nothing and its type, flag
    // and text are ignored.
    if (m_connections.count(key))
        return;
    std::unique_ptr<CIecConnection> connection =
        Factory()->CreateConnection(source, sink, connectionType, flag, textualRef);
    try {
        m_connections.emplace(key, std::move(connection));
    } catch (const std::bad_alloc&) {
        throw YAV::CMemoryException("Cannot add CIecConnection object to map.", kFile, 260);
    }
}

unsigned short CIecObjManager::GetTransactionId()
{
    auto it = m_transactionIds.find(::GetCurrentThreadId());
    // A thread that has set no id, or whose manager was cleared since, gets kNoTransaction.
    return it == m_transactionIds.end() ? kNoTransaction : it->second;
}

void CIecObjManager::SetTransactionId(unsigned short transactionId)
{
    try {
        m_transactionIds[::GetCurrentThreadId()] = transactionId;
    } catch (const std::bad_alloc&) {
        throw YAV::CMemoryException("Cannot add transaction ID to map.", kFile, 303);
    }
}

std::size_t CIecObjManager::GetObjectCount(IEC_OBJECT_TYPE kind) const
{
    auto it = m_mappers.find(kind);
    // Unlike a lookup, a kind without a mapper is no error and counts as 0.
    return it == m_mappers.end() ? 0 : it->second->GetCount();
}

void CIecObjManager::Init()
{
    int line = kFirstMapperLine;
    for (IEC_OBJECT_TYPE kind : kMapperKinds) {
        std::unique_ptr<CIecObjMapper> mapper(new (std::nothrow) CIecObjMapper(kind));
        if (!mapper)
            throw YAV::CMemoryException("Cannot create CIecObjMapper object.", kFile, line);
        m_mappers.emplace(kind, std::move(mapper));
        line += kMapperLineStep;
    }
}

void CIecObjManager::Clear_i()
{
    try {
        m_connections.clear();
        // Empties each mapper but keeps it in the map, since FindIecObject_i raises for a kind
        // whose mapper is missing.
        for (auto& entry : m_mappers)
            entry.second->Clear();
        m_transactionIds.clear();
    } catch (...) {
        // The exception ends here, so ClearAllInstances goes on to the next thread's manager.
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, "CIecObjManager::Clear_i", "Unexpected exception occured.");
    }
}

CIecObjFactory* CIecObjManager::Factory()
{
    // The default is fetched only when no factory was set by the first lookup or new connection;
    // SetFactory can still replace it later.
    if (!m_pFactory)
        m_pFactory = CIecObjFactory::GetInstance();
    return m_pFactory;
}

} // namespace Modela
