/*
 * Ties output variable types to the shared TIecVarTypeOf base by giving it the read function and
 * failure texts for Iec_OutVarType records, and sends visitors to VisitOutVarType.
 */
#include "IecOutVarType.h"

#include "IecObjectVisitor.h"

namespace Modela {

namespace {

const char kFile[] = "IecOutVarType";

// The first failure is for creating the record, the second for filling it.
const SRecordRead<Iec_OutVarType> kRecordRead = {iec_OutVarTypeRead, kFile,
                                                 {"Cannot create Iec_OutVarType object.", __LINE__},
                                                 {"iec_OutVarTypeRead failed.", __LINE__}};

} // namespace

CIecOutVarType::CIecOutVarType(ObjectId id, IEC_OBJECT_TYPE kind)
    : TIecVarTypeOf<Iec_OutVarType>(id, kind, kRecordRead)
{
}

CIecOutVarType::~CIecOutVarType() = default;

void CIecOutVarType::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitOutVarType(this);
}

bool CIecOutVarType::IsRetained() { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
