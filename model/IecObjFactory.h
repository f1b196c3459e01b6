#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "EngineTypes.h"
#include "Object.h"
#include "OidAndType.h"

namespace Modela {

class CIecConnection;
class CIecObject;

// Makes the model object of an engine object after checking its kind against
// the engine, and connections after checking the kinds of their ends. A derived
// factory overrides the creation operations of the kinds.
class CIecObjFactory : public YAV::CObject
{
public:
    typedef std::unique_ptr<CIecObject> TObjectPtr;
    typedef std::unique_ptr<CIecConnection> TConnectionPtr;

    CIecObjFactory();
    ~CIecObjFactory() override;

    virtual TObjectPtr CreateIecObject(const COid& roid, IEC_OBJECT_TYPE kind);
    virtual TConnectionPtr CreateConnection(const COidAndType& source, const COidAndType& sink,
                                            DWORD connectionType, bool flag, const std::string& textualRef);
    virtual TObjectPtr CreateIecResource(ObjectId id);
    virtual TObjectPtr CreateIecKind1(ObjectId id);
    virtual TObjectPtr CreateIecFunctionBlockType(ObjectId id);
    virtual TObjectPtr CreateIecFunctionType(ObjectId id);
    virtual TObjectPtr CreateIecInVarType(ObjectId id);
    virtual TObjectPtr CreateIecOutVarType(ObjectId id);
    virtual TObjectPtr CreateIecInOutVarType(ObjectId id);
    virtual TObjectPtr CreateIecGlobalVar(ObjectId id);
    virtual TObjectPtr CreateIecTask(ObjectId id);
    virtual TObjectPtr CreateIecProcessingGroup(ObjectId id);
    virtual TObjectPtr CreateIecVek(ObjectId id);
    virtual TObjectPtr CreateIecFunctionBlock(ObjectId id);
    virtual TObjectPtr CreateIecFunction(ObjectId id);
    virtual TObjectPtr CreateIecInVar(ObjectId id);
    virtual TObjectPtr CreateIecOutVar(ObjectId id);
    virtual TObjectPtr CreateIecInOutVar(ObjectId id);
    virtual TObjectPtr CreateIecKind25(ObjectId id);
    virtual TObjectPtr CreateIecVarTypeElement(ObjectId id);
    virtual TObjectPtr CreateIecVarElement(ObjectId id);
    virtual TObjectPtr CreateIecVekInVar(ObjectId id);
    virtual TObjectPtr CreateIecVekOutVar(ObjectId id);
    virtual TObjectPtr CreateIecVekInOutVar(ObjectId id);
    // Makes the connection without any check.
    virtual TConnectionPtr CreateIecConnection(const COidAndType& source, const COidAndType& sink,
                                               DWORD connectionType, bool flag, const std::string& textualRef);

    // The module's default factory, made on first use.
    static CIecObjFactory* GetInstance();
    static void ReleaseInstance();
};

} // namespace Modela
