#pragma once

#include "EngineTypes.h"

namespace Modela {

// An engine object id and whether the object is not yet in the engine's
// persistent storage; the key of every model cache.
class COid
{
public:
    COid(ObjectId id, bool isNew) : m_id(id), m_isNew(isNew) {}

    ObjectId GetId() const { return m_id; }
    bool IsNew() const { return m_isNew; }

    // By the unsigned id; for equal ids the persistent one first.
    bool operator<(const COid& other) const
    {
        return m_id < other.m_id || (m_id == other.m_id && !m_isNew && other.m_isNew);
    }
    bool operator==(const COid& other) const { return m_id == other.m_id && m_isNew == other.m_isNew; }
    bool operator!=(const COid& other) const { return !(*this == other); }

private:
    ObjectId m_id;
    bool m_isNew;
};

} // namespace Modela
