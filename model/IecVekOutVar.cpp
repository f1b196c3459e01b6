/*
 * Binds a chart output to its engine record and to the visitor, while a request for its value is
 * refused with an exception.
 */
#include "IecVekOutVar.h"

#include "IecObjectVisitor.h"
#include "IllegalStateException.h"

namespace Modela {

namespace {

const char kFile[] = "IecVekOutVar";

// Handed to the base template, which needs the read function and both failure texts to load the
// record.
const SRecordRead<Iec_VekOutVar> kRecordRead = {iec_VekOutVarRead, kFile,
                                                {"Cannot create Iec_VekOutVar object.", __LINE__},
                                                {"iec_VekOutVarRead failed.", __LINE__}};

} // namespace

CIecVekOutVar::CIecVekOutVar(ObjectId id, IEC_OBJECT_TYPE kind)
    : TIecVekVarOf<Iec_VekOutVar>(id, kind, kRecordRead)
{
}

CIecVekOutVar::~CIecVekOutVar() = default;

void CIecVekOutVar::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitVekOutVar(this);
}

const char* CIecVekOutVar::GetValue()
{
    // The base class demands this method, so code that reads values through CIecVarBase must be
    // ready for the exception when it meets an output.
    throw YAV::CIllegalStateException("A VEK output variable doesn't have a value.", kFile, __LINE__);
}

void CIecVekOutVar::SetValue(const char*) { ThrowNotImplemented(kFile, __LINE__); }
std::string CIecVekOutVar::GetDefaultValue() { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
