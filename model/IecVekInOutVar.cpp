/*
 * Binds a chart in-out variable to its engine record and to the visitor, and answers its value
 * from the record that the base template reads and keeps.
 */
#include "IecVekInOutVar.h"

#include "IecObjectVisitor.h"

namespace Modela {

namespace {

const char kFile[] = "IecVekInOutVar";

const SRecordRead<Iec_VekInOutVar> kRecordRead = {iec_VekInOutVarRead, kFile,
                                                  {"Cannot create Iec_VekInOutVar object.", __LINE__},
                                                  {"iec_VekInOutVarRead failed.", __LINE__}};

} // namespace

CIecVekInOutVar::CIecVekInOutVar(ObjectId id, IEC_OBJECT_TYPE kind)
    : TIecVekVarOf<Iec_VekInOutVar>(id, kind, kRecordRead)
{
}

CIecVekInOutVar::~CIecVekInOutVar() = default;

void CIecVekInOutVar::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitVekInOutVar(this);
}

const char* CIecVekInOutVar::GetValue()
{
    // ValueText ends the text inside the record's own field, so the pointer refers to that record
    // and must not be freed by the caller.
    return ValueText(GetRecord()->value);
}

// Neither method touches the record or the engine before it raises.
void CIecVekInOutVar::SetValue(const char*) { ThrowNotImplemented(kFile, __LINE__); }
std::string CIecVekInOutVar::GetDefaultValue() { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
