/*
 * Makes model objects by calling the base factory and then hangs a blob record on the result under
 * kBlobRecordKey, so that later code can find the record through the object's extensions. The
 * create methods produced by the macro differ only in record type and error data and run through
 * WithRecord. Charts have their own method, because the record there depends on whether the chart
 * has a parent. One shared holder, reached through Instance, serves both GetInstance and
 * ReleaseInstance.
 */
#include "YavIecObjFactory.h"

#include "BlobBlock.h"
#include "BlobBlockType.h"
#include "BlobGlobalVar.h"
#include "BlobProcessingGroup.h"
#include "BlobTask.h"
#include "BlobTopLevelVek.h"
#include "BlobVar.h"
#include "BlobVarType.h"
#include "FactoryInstance.h"
#include "IecVek.h"
#include "Trace.h"

namespace {

const char kFile[] = "YavIecObjFactory";

// The holder is a function-local static, so it is built at the first call and does not depend on
// the order in which the module's global objects are initialised.
Modela::CFactoryInstance<CYavIecObjFactory>& Instance()
{
    static Modela::CFactoryInstance<CYavIecObjFactory> instance(kFile, 91);
    return instance;
}

// The object with a new record attached; the object is deleted when the
// record cannot be made or attached.
template <class Record>
CYavIecObjFactory::TObjectPtr WithRecord(CYavIecObjFactory::TObjectPtr object, const char* text, int line)
{
    object->AddExtension(kBlobRecordKey, Modela::Create<Record>(kFile, {text, line}));
    return object;
}

} // namespace

CYavIecObjFactory::CYavIecObjFactory()
{
    YAV::Trace(YAV::TRACE_LEVEL_INFO, "CYavIecObjFactory::CYavIecObjFactory", "CYavIecObjFactory constructor.");
}

CYavIecObjFactory::~CYavIecObjFactory()
{
    YAV::Trace(YAV::TRACE_LEVEL_INFO, "CYavIecObjFactory::~CYavIecObjFactory", "CYavIecObjFactory destructor.");
}

// The model's object of the kind, with its record.
#define QOR_RECORD_OPERATION(name, Record, line)                                                   \
    CYavIecObjFactory::TObjectPtr CYavIecObjFactory::name(ObjectId id)                            \
    {                                                                                             \
        return WithRecord<Record>(CIecObjFactory::name(id), "Cannot create " #Record " object.", \
                                  line);                                                          \
    }

// Each line expands to one override. CreateIecTask(id), for example, calls
// CIecObjFactory::CreateIecTask(id) and attaches a CBlobTask; the qualified base call keeps the
// override from calling itself.
QOR_RECORD_OPERATION(CreateIecFunctionBlockType, CBlobBlockType, 128)
QOR_RECORD_OPERATION(CreateIecFunctionType, CBlobBlockType, 152)
QOR_RECORD_OPERATION(CreateIecInVarType, CBlobVarType, 175)
QOR_RECORD_OPERATION(CreateIecOutVarType, CBlobVarType, 198)
QOR_RECORD_OPERATION(CreateIecInOutVarType, CBlobVarType, 222)
QOR_RECORD_OPERATION(CreateIecGlobalVar, CBlobGlobalVar, 500)
QOR_RECORD_OPERATION(CreateIecTask, CBlobTask, 244)
QOR_RECORD_OPERATION(CreateIecProcessingGroup, CBlobProcessingGroup, 270)
QOR_RECORD_OPERATION(CreateIecFunctionBlock, CBlobBlock, 520)
QOR_RECORD_OPERATION(CreateIecInVar, CBlobVar, 321)
QOR_RECORD_OPERATION(CreateIecOutVar, CBlobVar, 343)
QOR_RECORD_OPERATION(CreateIecInOutVar, CBlobVar, 366)
QOR_RECORD_OPERATION(CreateIecVarTypeElement, CBlobVarTypeElement, 458)
QOR_RECORD_OPERATION(CreateIecVarElement, CBlobVarElement, 480)
QOR_RECORD_OPERATION(CreateIecVekInVar, CBlobVekVar, 389)
QOR_RECORD_OPERATION(CreateIecVekOutVar, CBlobVekVar, 412)
QOR_RECORD_OPERATION(CreateIecVekInOutVar, CBlobVekVar, 435)

#undef QOR_RECORD_OPERATION

CYavIecObjFactory::TObjectPtr CYavIecObjFactory::CreateIecVek(ObjectId id)
{
    // The cast below is unchecked and relies on the base method returning a CIecVek for this kind.
    TObjectPtr object = CIecObjFactory::CreateIecVek(id);
    if (static_cast<Modela::CIecVek*>(object.get())->GetParentVek())
        return object;
    // Ownership moves into WithRecord and comes back with the returned pointer; object is empty
    // afterwards and must not be used.
    return WithRecord<CBlobTopLevelVek>(std::move(object), "Cannot create CBlobTopLevelVek object.", 298);
}

CYavIecObjFactory* CYavIecObjFactory::GetInstance()
{
    return Instance().Get();
}

void CYavIecObjFactory::ReleaseInstance()
{
    Instance().Release();
}
