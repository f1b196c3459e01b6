/*
 * Takes the name of a function type from its engine record: GetName gives CacheName a lambda,
 * which reaches the record through GetRecord.
 */
#include "IecFunctionType.h"

#include "IecObjectVisitor.h"

namespace Modela {

namespace {

const char kFile[] = "IecFunctionType";

// One description serves the objects of this class; it pairs the read function with the messages
// for a failed creation and a failed read.
const SRecordRead<Iec_FunctionType> kRecordRead = {iec_FunctionTypeRead, kFile,
                                                   {"Cannot create Iec_FunctionType object.", __LINE__},
                                                   {"iec_FunctionTypeRead failed.", __LINE__}};

} // namespace

CIecFunctionType::CIecFunctionType(ObjectId id, IEC_OBJECT_TYPE kind) : CIecBlockType(id, kind) {}

CIecFunctionType::~CIecFunctionType() = default;

void CIecFunctionType::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitFunctionType(this);
}

const std::string& CIecFunctionType::GetName()
{
    // RecordText turns the name field of the record into the string to be cached.
    return CacheName([this] { return RecordText(GetRecord()->name); });
}

Iec_FunctionType* CIecFunctionType::GetRecord()
{
    return m_record.Get(GetId(), kRecordRead);
}

IEC_DATA_TYPE CIecFunctionType::GetResultDataType() { ThrowNotImplemented(kFile, __LINE__); }
bool CIecFunctionType::IsExtensible() { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
