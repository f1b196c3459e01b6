/*
 * Gives a block input its record description and adds writing and rereading of its value; both
 * SetValue overloads end in one WriteValue call.
 */
#include "IecInVar.h"

#include "IecObjectVisitor.h"

namespace Modela {

namespace {

const char kFile[] = "IecInVar";

const SBlockVarRead<Iec_InVar> kRecordRead = {iec_InVarRead, kFile, {"Cannot create Iec_InVar object.", __LINE__},
                                              {"Cannot create Iec_VarIdent object.", __LINE__},
                                              {"iec_InVarRead failed.", __LINE__}};

} // namespace

CIecInVar::CIecInVar(ObjectId id, IEC_OBJECT_TYPE kind)
    : TIecSinkOf<TIecBlockVarOf<Iec_InVar>>(id, kind, IEC_OBJ_IN_VAR_TYPE, kRecordRead)
{
}

CIecInVar::~CIecInVar() = default;

void CIecInVar::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitInVar(this);
}

void CIecInVar::SetValue(const std::string& value)
{
    // The text passes as a C string, so it ends at the first null character.
    SetValue(value.c_str());
}

const char* CIecInVar::RefreshValue()
{
    // The read must come first, so that GetValue answers from the new records.
    ReadRecords();
    return GetValue();
}

void CIecInVar::SetValue(const char* value)
{
    WriteValue(value, iec_InVarUpdate, {"iec_InVarUpdate failed.", __LINE__});
}

} // namespace Modela
