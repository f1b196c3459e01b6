/*
 * Ties an element of a structured type to its engine read function and to the visitor; reading and
 * keeping the record is left to the base template, which receives kRecordRead from the
 * constructor.
 */
#include "IecVarTypeElement.h"

#include "IecObjectVisitor.h"

namespace Modela {

namespace {

const char kFile[] = "IecVarTypeElement";

const SRecordRead<Iec_VarTypeElement> kRecordRead = {iec_VarTypeElementRead, kFile,
                                                     {"Cannot create Iec_VarTypeElement object.", __LINE__},
                                                     {"iec_VarTypeElementRead failed.", __LINE__}};

} // namespace

CIecVarTypeElement::CIecVarTypeElement(ObjectId id, IEC_OBJECT_TYPE kind)
    : TIecVarTypeOf<Iec_VarTypeElement>(id, kind, kRecordRead)
{
}

CIecVarTypeElement::~CIecVarTypeElement() = default;

void CIecVarTypeElement::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitVarTypeElement(this);
}

const std::string& CIecVarTypeElement::GetName()
{
    // The qualified call switches off virtual dispatch and skips the base template, so the name
    // does not come from the record described by kRecordRead.
    return CIecObject::GetName();
}

std::string CIecVarTypeElement::GetElementComment() { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
