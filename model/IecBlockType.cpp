/*
 * Supplies the common part of the block type classes: an empty child list and the time stamp,
 * while the remaining queries and the import raise an exception.
 */
#include "IecBlockType.h"

#include "InvalidArgException.h"
#include "ModelaEngine.h"

namespace Modela {

namespace {
const char kFile[] = "IecBlockType";
} // namespace

CIecBlockType::CIecBlockType(ObjectId id, IEC_OBJECT_TYPE kind) : CIecObject(id, kind) {}

CIecBlockType::~CIecBlockType() = default;

std::unique_ptr<CIecObject::TObjects> CIecBlockType::GetChildren(const TKinds* pvectorFilter)
{
    // Refused even though the list would be empty anyway, so a caller does not take the empty
    // result for the outcome of its filter.
    if (pvectorFilter)
        throw YAV::CInvalidArgException("pvectorFilter != NULL not yet supported.", kFile, __LINE__);
    return Create<TObjects>(kFile, {"Cannot create CIecObject* vector.", __LINE__});
}

// Hands the inherited GetTimeStamp_i out under the public name.
const IEC_DateAndTime* CIecBlockType::GetTimeStamp()
{
    return GetTimeStamp_i();
}

// The functions from here on need no return statement, as ThrowNotImplemented leaves by an
// exception; the line passed tells in the error which of them was called.
std::string CIecBlockType::GetLibraryName() { ThrowNotImplemented(kFile, __LINE__); }
std::string CIecBlockType::GetFamily() { ThrowNotImplemented(kFile, __LINE__); }
std::string CIecBlockType::GetAuthorName() { ThrowNotImplemented(kFile, __LINE__); }
std::string CIecBlockType::GetTypeVersion() { ThrowNotImplemented(kFile, __LINE__); }
bool CIecBlockType::IsUserDefined() { ThrowNotImplemented(kFile, __LINE__); }
bool CIecBlockType::IsProtected() { ThrowNotImplemented(kFile, __LINE__); }
std::unique_ptr<CIecObject::TObjects> CIecBlockType::GetVarTypes() { ThrowNotImplemented(kFile, __LINE__); }
std::unique_ptr<CIecObject::TObjects> CIecBlockType::GetInstances() { ThrowNotImplemented(kFile, __LINE__); }
void CIecBlockType::ImportFrom(ObjectId) { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
