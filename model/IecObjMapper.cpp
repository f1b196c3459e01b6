/*
 * Keeps one kind's model objects by id and asks the factory for one on a miss, so repeated
 * requests for an id give the same pointer until Clear.
 */
#include "IecObjMapper.h"

#include "IecObjFactory.h"
#include "IecObject.h"
#include "MemoryException.h"
#include "Trace.h"

namespace Modela {

namespace {
const char kFile[] = "IecObjMapper";
} // namespace

CIecObjMapper::CIecObjMapper(IEC_OBJECT_TYPE kind) : m_kind(kind) {}

CIecObjMapper::~CIecObjMapper() = default;

CIecObject* CIecObjMapper::GetIecObject(const COid& roid, CIecObjFactory* pFactory)
{
    auto it = m_objects.find(roid);
    if (it != m_objects.end())
        return it->second.get();
    std::unique_ptr<CIecObject> object = pFactory->CreateIecObject(roid, m_kind);
    try {
        // The empty slot goes in first: if this allocation fails, the local owner still deletes
        // the new object, and the move below cannot throw.
        it = m_objects.emplace(roid, std::unique_ptr<CIecObject>()).first;
    } catch (const std::bad_alloc&) {
        throw YAV::CMemoryException("Cannot add CIecObject object to map.", kFile, 100);
    }
    it->second = std::move(object);
    return it->second.get();
}

void CIecObjMapper::Clear()
{
    try {
        m_objects.clear();
    } catch (...) {
        YAV::Trace(YAV::TRACE_LEVEL_ERROR, "CIecObjMapper::Clear", "Unexpected exception occured.");
    }
}

} // namespace Modela
