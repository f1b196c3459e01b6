/*
 * Creates objects through a class's factory pointer, treating a missing factory like exhausted
 * memory, and supplies neutral defaults for the object base.
 */
#include "classlib/object.h"
#include "classlib/exception.h"

CObject* CRuntimeClass::CreateObject() const
{
    CObject* pObject = m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
    if (!pObject)
        AfxThrowMemoryException();
    return pObject;
}

CObject::~CObject() = default;

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return nullptr;
}

void CObject::Serialize(CArchive&)
{
}
