/*
 * Supplies the global variable's record description to the base template, which derives name and
 * data type from it, and refuses a value request.
 */
#include "IecGlobalVar.h"

#include "IecObjectVisitor.h"
#include "IllegalStateException.h"

namespace Modela {

namespace {

const char kFile[] = "IecGlobalVar";

// The base template keeps a reference to this description, not a copy, so it must outlive the
// variables; namespace scope provides that.
const SRecordRead<Iec_GlobalVar> kRecordRead = {iec_GlobalVarRead, kFile,
                                                {"Cannot create Iec_GlobalVar object.", __LINE__},
                                                {"iec_GlobalVarRead failed.", __LINE__}};

} // namespace

CIecGlobalVar::CIecGlobalVar(ObjectId id, IEC_OBJECT_TYPE kind)
    : TIecNamedRecordOf<TIecSinkOf<TIecSourceOf<CIecVarBase>>, Iec_GlobalVar>(id, kind, kRecordRead)
{
}

CIecGlobalVar::~CIecGlobalVar() = default;

void CIecGlobalVar::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitGlobalVar(this);
}

const IEC_DateAndTime* CIecGlobalVar::GetTimeStamp()
{
    return GetTimeStamp_i();
}

const char* CIecGlobalVar::GetValue()
{
    // Code that walks variables through a base class must expect this exception, not a null value.
    throw YAV::CIllegalStateException("A global variable doesn't have a value.", kFile, __LINE__);
}

void CIecGlobalVar::SetDataType(IEC_DATA_TYPE) { ThrowNotImplemented(kFile, __LINE__); }
std::string CIecGlobalVar::GetAlias() { ThrowNotImplemented(kFile, __LINE__); }
void CIecGlobalVar::SetAlias(const std::string&) { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
