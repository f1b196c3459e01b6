/*
 * Configures the block variable and sink templates for an in-out: its type kind, its record
 * description and its visitor call.
 */
#include "IecInOutVar.h"

#include "IecObjectVisitor.h"

namespace Modela {

namespace {

const char kFile[] = "IecInOutVar";

// Two creation messages are needed because a block variable read involves an Iec_VarIdent as well
// as the variable's own record.
const SBlockVarRead<Iec_InOutVar> kRecordRead = {iec_InOutVarRead, kFile,
                                                 {"Cannot create Iec_InOutVar object.", __LINE__},
                                                 {"Cannot create Iec_VarIdent object.", __LINE__},
                                                 {"iec_InOutVarRead failed.", __LINE__}};

} // namespace

CIecInOutVar::CIecInOutVar(ObjectId id, IEC_OBJECT_TYPE kind)
    : TIecSinkOf<TIecBlockVarOf<Iec_InOutVar>>(id, kind, IEC_OBJ_IN_OUT_VAR_TYPE, kRecordRead)
{
}

CIecInOutVar::~CIecInOutVar() = default;

void CIecInOutVar::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitInOutVar(this);
}

void CIecInOutVar::SetValue(const char*) { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
