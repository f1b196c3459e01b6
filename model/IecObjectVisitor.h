/*
 * Declares the callback side of a double dispatch over the model classes: code passes a visitor to
 * an object's Accept, and the object calls the operation for its own class with itself as
 * argument, as CIecOutVar does with VisitOutVar. This spares callers a switch on the kind and a
 * cast. The classes are just forward declared, so a visitor includes the headers of those it works
 * with.
 */
#pragma once

namespace Modela {

class CIecResource;
class CIecInVarType;
class CIecOutVarType;
class CIecInOutVarType;
class CIecVarTypeElement;
class CIecFunctionBlockType;
class CIecFunctionType;
class CIecVekInVar;
class CIecVekOutVar;
class CIecVekInOutVar;
class CIecGlobalVar;
class CIecInVar;
class CIecOutVar;
class CIecInOutVar;
class CIecVarElement;
class CIecTask;
class CIecVek;
class CIecFunctionBlock;
class CIecFunction;
class CIecProcessingGroup;

// Called by CIecObject::Accept with the concrete object, one operation per class.
class IIecObjectVisitor
{
public:
    // Virtual so that a visitor can be deleted through this interface.
    virtual ~IIecObjectVisitor() = default;
    // The class operations are pure: a new one added here stops each concrete visitor from being
    // instantiated until it defines that operation.
    virtual void VisitResource(CIecResource* pObject) = 0;
    virtual void VisitInVarType(CIecInVarType* pObject) = 0;
    virtual void VisitOutVarType(CIecOutVarType* pObject) = 0;
    virtual void VisitInOutVarType(CIecInOutVarType* pObject) = 0;
    virtual void VisitVarTypeElement(CIecVarTypeElement* pObject) = 0;
    virtual void VisitFunctionBlockType(CIecFunctionBlockType* pObject) = 0;
    virtual void VisitFunctionType(CIecFunctionType* pObject) = 0;
    // Kept free; no class calls it.
    virtual void VisitReserved() {}
    virtual void VisitVekInVar(CIecVekInVar* pObject) = 0;
    virtual void VisitVekOutVar(CIecVekOutVar* pObject) = 0;
    virtual void VisitVekInOutVar(CIecVekInOutVar* pObject) = 0;
    virtual void VisitGlobalVar(CIecGlobalVar* pObject) = 0;
    virtual void VisitInVar(CIecInVar* pObject) = 0;
    virtual void VisitOutVar(CIecOutVar* pObject) = 0;
    virtual void VisitInOutVar(CIecInOutVar* pObject) = 0;
    virtual void VisitVarElement(CIecVarElement* pObject) = 0;
    virtual void VisitTask(CIecTask* pObject) = 0;
    virtual void VisitVek(CIecVek* pObject) = 0;
    virtual void VisitFunctionBlock(CIecFunctionBlock* pObject) = 0;
    virtual void VisitFunction(CIecFunction* pObject) = 0;
    virtual void VisitProcessingGroup(CIecProcessingGroup* pObject) = 0;
};

} // namespace Modela
