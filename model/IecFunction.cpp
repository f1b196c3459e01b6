/*
 * Binds a function instance to the function type kind in its base class and passes itself to
 * visitors, while the input operations end in ThrowNotImplemented.
 */
#include "IecFunction.h"

#include "IecObjectVisitor.h"
#include "ModelaEngine.h"

namespace Modela {

namespace {
const char kFile[] = "IecFunction";
} // namespace

CIecFunction::CIecFunction(ObjectId id, IEC_OBJECT_TYPE kind) : CIecBlock(id, kind, IEC_OBJ_FUNCTION_TYPE) {}

CIecFunction::~CIecFunction() = default;

void CIecFunction::Accept(IIecObjectVisitor& visitor)
{
    // Passing this as its own class spares the visitor a cast.
    visitor.VisitFunction(this);
}

unsigned short CIecFunction::GetNumberOfInputs() { ThrowNotImplemented(kFile, __LINE__); }
void CIecFunction::AddInput() { ThrowNotImplemented(kFile, __LINE__); }
void CIecFunction::RemoveInput() { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
