/*
 * Links an extension to its owner through a plain pointer that it does not delete; SetSubject must
 * run before GetSubject can succeed.
 */
#include "IecObjExtension.h"

#include "IllegalStateException.h"

namespace Modela {

namespace {
const char kFile[] = "IecObjExtension";
const int kLineNoSubject = 62;
const int kLineSecondSubject = 92;
} // namespace

CIecObjExtension::CIecObjExtension() : m_pSubject(nullptr) {}

CIecObjExtension::~CIecObjExtension() = default;

CIecObject* CIecObjExtension::GetSubject() const
{
    if (!m_pSubject)
        throw YAV::CIllegalStateException("No reference to an owning subject.", kFile, kLineNoSubject);
    return m_pSubject;
}

void CIecObjExtension::SetSubject(CIecObject* pSubject)
{
    // To change owners, pass null first and then the new one. Setting the same owner twice also
    // throws.
    if (m_pSubject && pSubject)
        throw YAV::CIllegalStateException("This extension already has an owning subject.", kFile,
                                          kLineSecondSubject);
    m_pSubject = pSubject;
}

} // namespace Modela
