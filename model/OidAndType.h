#pragma once

#include <vector>

#include "EngineTypes.h"
#include "Oid.h"

namespace Modela {

// An object id with the kind of its object.
class COidAndType
{
public:
    COidAndType(const COid& oid, IEC_OBJECT_TYPE kind) : m_oid(oid), m_kind(kind) {}

    const COid& GetOid() const { return m_oid; }
    ObjectId GetId() const { return m_oid.GetId(); }
    IEC_OBJECT_TYPE GetType() const { return m_kind; }

private:
    COid m_oid;
    IEC_OBJECT_TYPE m_kind;
};

typedef std::vector<COidAndType> TVectorOidAndTypes;

} // namespace Modela
