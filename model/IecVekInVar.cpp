/*
 * Gives a chart input a value that can be read and written: both directions go through the one
 * record held by the base template, and SetValue also sends that record to the engine.
 */
#include "IecVekInVar.h"

#include "IecObjectVisitor.h"

namespace Modela {

namespace {

const char kFile[] = "IecVekInVar";

const SRecordRead<Iec_VekInVar> kRecordRead = {iec_VekInVarRead, kFile,
                                               {"Cannot create Iec_VekInVar object.", __LINE__},
                                               {"iec_VekInVarRead failed.", __LINE__}};

} // namespace

CIecVekInVar::CIecVekInVar(ObjectId id, IEC_OBJECT_TYPE kind) : TIecVekVarOf<Iec_VekInVar>(id, kind, kRecordRead)
{
}

CIecVekInVar::~CIecVekInVar() = default;

void CIecVekInVar::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitVekInVar(this);
}

const char* CIecVekInVar::GetValue()
{
    return ValueText(GetRecord()->value);
}

void CIecVekInVar::SetValue(const std::string& value)
{
    // Passing a C string means that a value with an embedded zero character is cut at that
    // character.
    SetValue(value.c_str());
}

void CIecVekInVar::SetValue(const char* value)
{
    // The update takes the whole record, so it must have been read before its value is replaced.
    // The copy accepts null, which clears the value, and text that already lies in the field, as
    // GetValue returns it.
    Iec_VekInVar* pRecord = GetRecord();
    CopyValueText(pRecord->value, value);
    CheckEngineResult(iec_VekInVarUpdate(GetId(), pRecord, TransactionId()), kFile,
                      {"iec_VekInVarUpdate failed.", __LINE__});
}

void CIecVekInVar::SetDefaultValue(const std::string&) { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
