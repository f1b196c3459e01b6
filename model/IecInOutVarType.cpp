/*
 * Configures the variable type template for in-outs by giving it the matching record description
 * and visitor call.
 */
#include "IecInOutVarType.h"

#include "IecObjectVisitor.h"

namespace Modela {

namespace {

const char kFile[] = "IecInOutVarType";

// The read function must fill the same record type as the template argument; the compiler checks
// this through SRecordRead.
const SRecordRead<Iec_InOutVarType> kRecordRead = {iec_InOutVarTypeRead, kFile,
                                                   {"Cannot create Iec_InOutVarType object.", __LINE__},
                                                   {"iec_InOutVarTypeRead failed.", __LINE__}};

} // namespace

CIecInOutVarType::CIecInOutVarType(ObjectId id, IEC_OBJECT_TYPE kind)
    : TIecVarTypeOf<Iec_InOutVarType>(id, kind, kRecordRead)
{
}

CIecInOutVarType::~CIecInOutVarType() = default;

void CIecInOutVarType::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitInOutVarType(this);
}

bool CIecInOutVarType::IsReference() { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
