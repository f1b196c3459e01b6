/*
 * Configures the variable type template for inputs by giving it the matching record description
 * and visitor call.
 */
#include "IecInVarType.h"

#include "IecObjectVisitor.h"

namespace Modela {

namespace {

const char kFile[] = "IecInVarType";

// The line numbers stored here are those of this initializer, not of the call that triggers the
// read.
const SRecordRead<Iec_InVarType> kRecordRead = {iec_InVarTypeRead, kFile,
                                                {"Cannot create Iec_InVarType object.", __LINE__},
                                                {"iec_InVarTypeRead failed.", __LINE__}};

} // namespace

CIecInVarType::CIecInVarType(ObjectId id, IEC_OBJECT_TYPE kind)
    : TIecVarTypeOf<Iec_InVarType>(id, kind, kRecordRead)
{
}

CIecInVarType::~CIecInVarType() = default;

void CIecInVarType::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitInVarType(this);
}

bool CIecInVarType::IsNegatable() { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
