#pragma once

#include <map>
#include <memory>

#include "EngineTypes.h"
#include "Object.h"
#include "Oid.h"

namespace Modela {

class CIecObjFactory;
class CIecObject;

// The cache of the model objects of one kind, by id; it owns them.
class CIecObjMapper : public YAV::CObject
{
public:
    explicit CIecObjMapper(IEC_OBJECT_TYPE kind);
    CIecObjMapper(const CIecObjMapper&) = delete;
    CIecObjMapper& operator=(const CIecObjMapper&) = delete;
    ~CIecObjMapper() override;

    // The cached object of the id, or a new one from the factory, cached.
    CIecObject* GetIecObject(const COid& roid, CIecObjFactory* pFactory);
    // Deletes every object; raises nothing.
    void Clear();

    IEC_OBJECT_TYPE GetType() const { return m_kind; }
    std::size_t GetCount() const { return m_objects.size(); }

private:
    IEC_OBJECT_TYPE m_kind;
    std::map<COid, std::unique_ptr<CIecObject>> m_objects;
};

} // namespace Modela
