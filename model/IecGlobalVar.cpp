#include "IecGlobalVar.h"

#include "IecObjectVisitor.h"
#include "IllegalStateException.h"

namespace Modela {

namespace {

const char kFile[] = "IecGlobalVar";

const SRecordRead<Iec_GlobalVar> kRecordRead = {iec_GlobalVarRead, kFile,
                                                {"Cannot create Iec_GlobalVar object.", __LINE__},
                                                {"iec_GlobalVarRead failed.", __LINE__}};

} // namespace

CIecGlobalVar::CIecGlobalVar(ObjectId id, IEC_OBJECT_TYPE kind) : TIecSinkOf<TIecSourceOf<CIecVarBase>>(id, kind) {}

CIecGlobalVar::~CIecGlobalVar() = default;

void CIecGlobalVar::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitGlobalVar(this);
}

const std::string& CIecGlobalVar::GetName()
{
    return CacheName([this] { return RecordText(GetRecord()->name); });
}

const IEC_DateAndTime* CIecGlobalVar::GetTimeStamp()
{
    return GetTimeStamp_i();
}

IEC_DATA_TYPE CIecGlobalVar::GetDataType()
{
    return GetRecord()->dataType;
}

const char* CIecGlobalVar::GetValue()
{
    throw YAV::CIllegalStateException("A global variable doesn't have a value.", kFile, __LINE__);
}

Iec_GlobalVar* CIecGlobalVar::GetRecord()
{
    return m_record.Get(GetId(), kRecordRead);
}

void CIecGlobalVar::SetDataType(IEC_DATA_TYPE) { ThrowNotImplemented(kFile, __LINE__); }
std::string CIecGlobalVar::GetAlias() { ThrowNotImplemented(kFile, __LINE__); }
void CIecGlobalVar::SetAlias(const std::string&) { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
