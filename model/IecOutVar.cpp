/*
 * Ties the shared block-variable and source templates to output variables by supplying the
 * engine's read and update functions, the type kind and the visitor operation.
 */
#include "IecOutVar.h"

#include "IecObjectVisitor.h"

namespace Modela {

namespace {

const char kFile[] = "IecOutVar";

const SBlockVarRead<Iec_OutVar> kRecordRead = {iec_OutVarRead, kFile, {"Cannot create Iec_OutVar object.", __LINE__},
                                               {"Cannot create Iec_VarIdent object.", __LINE__},
                                               {"iec_OutVarRead failed.", __LINE__}};

} // namespace

CIecOutVar::CIecOutVar(ObjectId id, IEC_OBJECT_TYPE kind)
    : TIecSourceOf<TIecBlockVarOf<Iec_OutVar>>(id, kind, IEC_OBJ_OUT_VAR_TYPE, kRecordRead)
{
}

CIecOutVar::~CIecOutVar() = default;

void CIecOutVar::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitOutVar(this);
}

void CIecOutVar::SetValue(const std::string& value)
{
    // Forwards to the const char* overload, which is virtual too, so overriding that one also
    // changes writes made with a std::string.
    SetValue(value.c_str());
}

void CIecOutVar::SetValue(const char* value)
{
    WriteValue(value, iec_OutVarUpdate, {"iec_OutVarUpdate failed.", __LINE__});
}

} // namespace Modela
