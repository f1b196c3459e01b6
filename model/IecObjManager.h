#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "EngineTypes.h"
#include "Object.h"
#include "OidAndType.h"

namespace Modela {

class CIecConnection;
class CIecObjFactory;
class CIecObjMapper;
class CIecObject;
class CIecVek;

// The way into the chart object model: one manager per calling thread. It hands
// out the model object of an id and kind from the cache of that kind, owns the
// connections that the objects report, and knows the thread's transaction id.
// A manager and its objects are used only on the thread it belongs to.
class CIecObjManager : public YAV::CObject
{
public:
    CIecObjManager(const CIecObjManager&) = delete;
    CIecObjManager& operator=(const CIecObjManager&) = delete;
    ~CIecObjManager() override;

    // The calling thread's manager, made on first use.
    static CIecObjManager* GetInstance();
    static void ClearAllInstances();
    static void DeleteInstance();
    // The outermost chart that holds a chart, block or block or chart variable; null otherwise.
    static CIecVek* GetTopLevelVek(CIecObject* pObject);

    void Clear();
    void SetFactory(CIecObjFactory* pFactory);
    // Kind IEC_OBJ_NULL asks the engine for the kind.
    CIecObject* FindIecObject(const COid& roid, IEC_OBJECT_TYPE kind);
    CIecConnection* GetConnection(const COid& source, const COid& sink);
    // The first registration of a (source, sink) pair stands.
    void AddConnection(const COidAndType& source, const COidAndType& sink, DWORD connectionType, bool flag,
                       const std::string& textualRef);
    unsigned short GetTransactionId();
    void SetTransactionId(unsigned short transactionId);

    // What the manager holds: objects of a kind and connections.
    std::size_t GetObjectCount(IEC_OBJECT_TYPE kind) const;
    std::size_t GetConnectionCount() const { return m_connections.size(); }

private:
    typedef std::pair<COid, COid> TConnectionKey;

    CIecObjManager();
    void Init();
    void Clear_i();
    CIecObject* FindIecObject_i(const COid& roid, IEC_OBJECT_TYPE kind);
    CIecObjFactory* Factory();

    CIecObjFactory* m_pFactory;
    std::map<IEC_OBJECT_TYPE, std::unique_ptr<CIecObjMapper>> m_mappers;
    std::map<TConnectionKey, std::unique_ptr<CIecConnection>> m_connections;
    std::map<DWORD, unsigned short> m_transactionIds;
};

} // namespace Modela
