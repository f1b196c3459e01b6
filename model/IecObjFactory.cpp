/*
 * Turns an engine id and kind into a model object, and a pair of ends into a connection. The two
 * general operations check their arguments first and then call a virtual creation operation, so a
 * derived factory can replace the class made and still get checked arguments. Results are returned
 * as unique pointers, so the caller owns them. A default factory, shared by the module, sits
 * behind GetInstance and ReleaseInstance.
 */
#include "IecObjFactory.h"

#include "FactoryInstance.h"
#include "IecConnection.h"
#include "IecFunction.h"
#include "IecFunctionBlock.h"
#include "IecFunctionBlockType.h"
#include "IecFunctionType.h"
#include "IecGlobalVar.h"
#include "IecInOutVar.h"
#include "IecInOutVarType.h"
#include "IecInVar.h"
#include "IecInVarType.h"
#include "IecOutVar.h"
#include "IecOutVarType.h"
#include "IecProcessingGroup.h"
#include "IecResource.h"
#include "IecTask.h"
#include "IecVarElement.h"
#include "IecVarTypeElement.h"
#include "IecVek.h"
#include "IecVekInOutVar.h"
#include "IecVekInVar.h"
#include "IecVekOutVar.h"
#include "IllegalStateException.h"
#include "InvalidArgException.h"
#include "ModelaEngine.h"

namespace Modela {

namespace {

const char kFile[] = "IecObjFactory";
const char kNotSupported[] = "Object type not supported.";

// The holder is a local static, built at the first call. GetInstance and ReleaseInstance must both
// use it to act on the same factory.
CFactoryInstance<CIecObjFactory>& DefaultFactory()
{
    static CFactoryInstance<CIecObjFactory> instance(kFile, 76);
    return instance;
}

// Gives the creation operations one common path: the text and line travel along for the failure
// report, while id and kind go to the constructor of T.
template <class T>
CIecObjFactory::TObjectPtr Make(ObjectId id, IEC_OBJECT_TYPE kind, const char* text, int line)
{
    return Create<T>(kFile, {text, line}, id, kind);
}

// A linear search is enough for the short lists used here; an empty list gives false.
bool IsAnyOf(IEC_OBJECT_TYPE kind, std::initializer_list<IEC_OBJECT_TYPE> kinds)
{
    for (IEC_OBJECT_TYPE k : kinds)
        if (k == kind)
            return true;
    return false;
}

} // namespace

CIecObjFactory::CIecObjFactory() = default;

CIecObjFactory::~CIecObjFactory() = default;

CIecObjFactory::TObjectPtr CIecObjFactory::CreateIecObject(const COid& roid, IEC_OBJECT_TYPE kind)
{
    // This test precedes the engine query below, because a new id names no stored object whose
    // kind could be asked for.
    if (roid.IsNew())
        throw YAV::CIllegalStateException("<roid> with IsNew() = true is currently not supported.", kFile, 103);
    // The engine has the last word on the kind. If a caller asks for IEC_OBJ_IN_VAR but the engine
    // reports IEC_OBJ_OUT_VAR, this throws; without it an input object would be made for an
    // output's id.
    if (CIecObject::GetObjectType(roid.GetId()) != kind)
        throw YAV::CInvalidArgException(
            "The object identified by <roid> is not of the type specified in <iecObjectType>.", kFile, 109);
    const ObjectId id = roid.GetId();
    // The cast lets the plain numbers 1 and 25 stand as labels beside the named kinds.
    switch (static_cast<std::uint32_t>(kind)) {
    case IEC_OBJ_RESOURCE: return CreateIecResource(id);
    // Kind 1 is refused here without calling CreateIecKind1, so overriding that operation does not
    // change the result of CreateIecObject. Kind 25 is handled the same way.
    case 1: throw YAV::CIllegalStateException(kNotSupported, kFile, 120);
    case IEC_OBJ_FUNCTION_BLOCK_TYPE: return CreateIecFunctionBlockType(id);
    case IEC_OBJ_FUNCTION_TYPE: return CreateIecFunctionType(id);
    case IEC_OBJ_IN_VAR_TYPE: return CreateIecInVarType(id);
    case IEC_OBJ_OUT_VAR_TYPE: return CreateIecOutVarType(id);
    case IEC_OBJ_IN_OUT_VAR_TYPE: return CreateIecInOutVarType(id);
    case IEC_OBJ_GLOBAL_VAR: return CreateIecGlobalVar(id);
    case IEC_OBJ_TASK: return CreateIecTask(id);
    case IEC_OBJ_PROCESSING_GROUP: return CreateIecProcessingGroup(id);
    case IEC_OBJ_VEK: return CreateIecVek(id);
    case IEC_OBJ_FUNCTION_BLOCK: return CreateIecFunctionBlock(id);
    case IEC_OBJ_FUNCTION: return CreateIecFunction(id);
    case IEC_OBJ_IN_VAR: return CreateIecInVar(id);
    case IEC_OBJ_OUT_VAR: return CreateIecOutVar(id);
    case IEC_OBJ_IN_OUT_VAR: return CreateIecInOutVar(id);
    case 25: throw YAV::CIllegalStateException(kNotSupported, kFile, 152);
    case IEC_OBJ_VAR_TYPE_ELEMENT: return CreateIecVarTypeElement(id);
    case IEC_OBJ_VEK_IN_VAR: return CreateIecVekInVar(id);
    case IEC_OBJ_VEK_OUT_VAR: return CreateIecVekOutVar(id);
    case IEC_OBJ_VEK_IN_OUT_VAR: return CreateIecVekInOutVar(id);
    case IEC_OBJ_VAR_ELEMENT: return CreateIecVarElement(id);
    // A new kind needs its own case above as well as a creation operation, or it ends here.
    default: throw YAV::CIllegalStateException(kNotSupported, kFile, 165);
    }
}

CIecObjFactory::TConnectionPtr CIecObjFactory::CreateConnection(const COidAndType& source,
                                                                const COidAndType& sink, DWORD connectionType,
                                                                bool flag, const std::string& textualRef)
{
    // A textual reference names its source by text, so a source kind other than IEC_OBJ_NULL would
    // contradict it. The text itself is not examined.
    if (connectionType == IEC_TEXTUAL_REF) {
        if (source.GetType() != IEC_OBJ_NULL)
            throw YAV::CInvalidArgException(
                "If connection Type is textual reference, then the object tpye must be IEC_OBJ_NULL.", kFile, 184);
    } else if (!IsAnyOf(source.GetType(), {IEC_OBJ_NULL, IEC_OBJ_GLOBAL_VAR, IEC_OBJ_OUT_VAR, IEC_OBJ_VEK_IN_VAR,
                                           IEC_OBJ_VEK_OUT_VAR, IEC_OBJ_VEK_IN_OUT_VAR})) {
        // IEC_OBJ_NULL passes the test as well, so an ordinary connection can also have a source
        // end without a kind.
        throw YAV::CInvalidArgException("Type of <source id> must be IEC_OBJ_GLOBAL_VAR, IEC_OBJ_OUT_VAR, "
                                        "IEC_OBJ_VEK_IN_VAR, IEC_OBJ_VEK_OUT_VAR, or IEC_OBJ_VEK_IN_OUT_VAR.",
                                        kFile, 197);
    }
    // The sink rule holds for textual references too. Direction matters: an IEC_OBJ_OUT_VAR source
    // with an IEC_OBJ_IN_VAR sink passes both lists, while the reverse pair already fails at the
    // source. Global variables and the three vek variable kinds may stand at either end.
    if (!IsAnyOf(sink.GetType(), {IEC_OBJ_NULL, IEC_OBJ_GLOBAL_VAR, IEC_OBJ_IN_VAR, IEC_OBJ_IN_OUT_VAR,
                                  IEC_OBJ_VEK_IN_VAR, IEC_OBJ_VEK_OUT_VAR, IEC_OBJ_VEK_IN_OUT_VAR,
                                  IEC_OBJ_PROCESSING_GROUP}))
        throw YAV::CInvalidArgException(
            "Type of <sink id> must be IEC_OBJ_GLOBAL_VAR, IEC_OBJ_IN_VAR, IEC_OBJ_IN_OUT_VAR, IEC_OBJ_VEK_IN_VAR, "
            "IEC_OBJ_VEK_OUT_VAR, IEC_OBJ_VEK_IN_OUT_VAR, or IEC_OBJ_PROCESSING_GROUP.",
            kFile, 212);
    // The call is virtual, so an override receives ends that have passed the checks; calling it
    // directly bypasses them.
    return CreateIecConnection(source, sink, connectionType, flag, textualRef);
}

// One creation operation per kind: the class of the kind, or the memory exception.
#define QOR_CREATION_OPERATION(name, Class, kind, line)                                            \
    CIecObjFactory::TObjectPtr CIecObjFactory::name(ObjectId id)                                   \
    {                                                                                              \
        return Make<Class>(id, kind, "Cannot create " #Class " object.", line);                    \
    }

// Here the macro yields a method that makes a CIecResource, with the message "Cannot create
// CIecResource object." and 240 as the reported line.
QOR_CREATION_OPERATION(CreateIecResource, CIecResource, IEC_OBJ_RESOURCE, 240)

CIecObjFactory::TObjectPtr CIecObjFactory::CreateIecKind1(ObjectId)
{
    // The operation exists so that a derived factory can override it; this default makes nothing.
    throw YAV::CIllegalStateException(kNotSupported, kFile, 250);
}

// Name, class and kind in a row must belong together: the compiler does not check the kind against
// the class, and the object would carry the wrong one.
QOR_CREATION_OPERATION(CreateIecFunctionBlockType, CIecFunctionBlockType, IEC_OBJ_FUNCTION_BLOCK_TYPE, 265)
QOR_CREATION_OPERATION(CreateIecFunctionType, CIecFunctionType, IEC_OBJ_FUNCTION_TYPE, 281)
QOR_CREATION_OPERATION(CreateIecInVarType, CIecInVarType, IEC_OBJ_IN_VAR_TYPE, 297)
QOR_CREATION_OPERATION(CreateIecOutVarType, CIecOutVarType, IEC_OBJ_OUT_VAR_TYPE, 313)
QOR_CREATION_OPERATION(CreateIecInOutVarType, CIecInOutVarType, IEC_OBJ_IN_OUT_VAR_TYPE, 329)
QOR_CREATION_OPERATION(CreateIecGlobalVar, CIecGlobalVar, IEC_OBJ_GLOBAL_VAR, 345)
QOR_CREATION_OPERATION(CreateIecTask, CIecTask, IEC_OBJ_TASK, 359)
QOR_CREATION_OPERATION(CreateIecProcessingGroup, CIecProcessingGroup, IEC_OBJ_PROCESSING_GROUP, 376)
QOR_CREATION_OPERATION(CreateIecVek, CIecVek, IEC_OBJ_VEK, 391)
QOR_CREATION_OPERATION(CreateIecFunctionBlock, CIecFunctionBlock, IEC_OBJ_FUNCTION_BLOCK, 407)
QOR_CREATION_OPERATION(CreateIecFunction, CIecFunction, IEC_OBJ_FUNCTION, 423)
QOR_CREATION_OPERATION(CreateIecInVar, CIecInVar, IEC_OBJ_IN_VAR, 438)
QOR_CREATION_OPERATION(CreateIecOutVar, CIecOutVar, IEC_OBJ_OUT_VAR, 453)
QOR_CREATION_OPERATION(CreateIecInOutVar, CIecInOutVar, IEC_OBJ_IN_OUT_VAR, 470)

CIecObjFactory::TObjectPtr CIecObjFactory::CreateIecKind25(ObjectId)
{
    throw YAV::CIllegalStateException(kNotSupported, kFile, 481);
}

QOR_CREATION_OPERATION(CreateIecVarTypeElement, CIecVarTypeElement, IEC_OBJ_VAR_TYPE_ELEMENT, 495)
QOR_CREATION_OPERATION(CreateIecVarElement, CIecVarElement, IEC_OBJ_VAR_ELEMENT, 511)
QOR_CREATION_OPERATION(CreateIecVekInVar, CIecVekInVar, IEC_OBJ_VEK_IN_VAR, 527)
QOR_CREATION_OPERATION(CreateIecVekOutVar, CIecVekOutVar, IEC_OBJ_VEK_OUT_VAR, 543)
QOR_CREATION_OPERATION(CreateIecVekInOutVar, CIecVekInOutVar, IEC_OBJ_VEK_IN_OUT_VAR, 559)

#undef QOR_CREATION_OPERATION

CIecObjFactory::TConnectionPtr CIecObjFactory::CreateIecConnection(const COidAndType& source,
                                                                   const COidAndType& sink, DWORD connectionType,
                                                                   bool flag, const std::string& textualRef)
{
    // The argument order must match the CIecConnection constructor; source and sink have the same
    // type, so a swap would compile.
    return Create<CIecConnection>(kFile, {"Cannot create CIecConnection object.", 579}, source, sink,
                                  connectionType, flag, textualRef);
}

CIecObjFactory* CIecObjFactory::GetInstance()
{
    // The factory stays with the holder; callers borrow the pointer and must not delete it.
    return DefaultFactory().Get();
}

void CIecObjFactory::ReleaseInstance()
{
    // A manager keeps the pointer it once got from GetInstance and is not told of the release, so
    // call this when the managers are done with the factory.
    DefaultFactory().Release();
}

} // namespace Modela
