/*
 * Answers questions about a function block type from its engine record. GetName and
 * HasVariableInputCount both go through GetRecord, which passes the object's id and the shared
 * read description to the one record member.
 */
#include "IecFunctionBlockType.h"

#include "IecObjectVisitor.h"

namespace Modela {

namespace {

const char kFile[] = "IecFunctionBlockType";

const SRecordRead<Iec_FunctionBlockType> kRecordRead = {
    iec_FunctionBlockTypeRead, kFile, {"Cannot create Iec_FunctionBlockType object.", __LINE__},
    {"iec_FunctionBlockTypeRead failed.", __LINE__}};

} // namespace

CIecFunctionBlockType::CIecFunctionBlockType(ObjectId id, IEC_OBJECT_TYPE kind) : CIecBlockType(id, kind) {}

CIecFunctionBlockType::~CIecFunctionBlockType() = default;

void CIecFunctionBlockType::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitFunctionBlockType(this);
}

const std::string& CIecFunctionBlockType::GetName()
{
    // The record is requested inside the lambda, so CacheName decides whether it is needed.
    return CacheName([this] { return RecordText(GetRecord()->name); });
}

bool CIecFunctionBlockType::HasVariableInputCount()
{
    // Just the value 1 counts as true; a 2 would give false.
    return GetRecord()->hasVariableInputCount == 1;
}

Iec_FunctionBlockType* CIecFunctionBlockType::GetRecord()
{
    return m_record.Get(GetId(), kRecordRead);
}

unsigned short CIecFunctionBlockType::GetMinInputCount() { ThrowNotImplemented(kFile, __LINE__); }
unsigned short CIecFunctionBlockType::GetMaxInputCount() { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
