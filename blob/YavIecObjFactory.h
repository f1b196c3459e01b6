#pragma once
// The product's object factory: the model objects of the model's own factory,
// each with the blob record of its kind attached under extension key 1.

#include "IecObjFactory.h"

// The extension key of a model object's blob record.
const DWORD kBlobRecordKey = 1;

// Resources, functions, connections and charts inside another chart get no
// record. A record is attached empty and reads its blob at its first accessor.
class CYavIecObjFactory : public Modela::CIecObjFactory
{
public:
    CYavIecObjFactory();
    ~CYavIecObjFactory() override;

    TObjectPtr CreateIecFunctionBlockType(ObjectId id) override;
    TObjectPtr CreateIecFunctionType(ObjectId id) override;
    TObjectPtr CreateIecInVarType(ObjectId id) override;
    TObjectPtr CreateIecOutVarType(ObjectId id) override;
    TObjectPtr CreateIecInOutVarType(ObjectId id) override;
    TObjectPtr CreateIecGlobalVar(ObjectId id) override;
    TObjectPtr CreateIecTask(ObjectId id) override;
    TObjectPtr CreateIecProcessingGroup(ObjectId id) override;
    // Asks for the parent chart first, so that a nested chart's parent is made
    // and cached before it; only a chart without a parent gets a record.
    TObjectPtr CreateIecVek(ObjectId id) override;
    TObjectPtr CreateIecFunctionBlock(ObjectId id) override;
    TObjectPtr CreateIecInVar(ObjectId id) override;
    TObjectPtr CreateIecOutVar(ObjectId id) override;
    TObjectPtr CreateIecInOutVar(ObjectId id) override;
    TObjectPtr CreateIecVarTypeElement(ObjectId id) override;
    TObjectPtr CreateIecVarElement(ObjectId id) override;
    TObjectPtr CreateIecVekInVar(ObjectId id) override;
    TObjectPtr CreateIecVekOutVar(ObjectId id) override;
    TObjectPtr CreateIecVekInOutVar(ObjectId id) override;

    // The module-wide instance, made on first use.
    static CYavIecObjFactory* GetInstance();
    static void ReleaseInstance();
};
