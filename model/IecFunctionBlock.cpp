/*
 * Binds a function block instance to its type kind and lets callers replace or empty the name
 * cache that it shares with its base class.
 */
#include "IecFunctionBlock.h"

#include "IecObjectVisitor.h"

namespace Modela {

namespace {
const char kFile[] = "IecFunctionBlock";
} // namespace

CIecFunctionBlock::CIecFunctionBlock(ObjectId id, IEC_OBJECT_TYPE kind)
    : CIecBlock(id, kind, IEC_OBJ_FUNCTION_BLOCK_TYPE)
{
}

CIecFunctionBlock::~CIecFunctionBlock() = default;

void CIecFunctionBlock::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitFunctionBlock(this);
}

void CIecFunctionBlock::ClearName()
{
    NameCache().clear();
}

void CIecFunctionBlock::SetName(std::string name)
{
    // NameCache gives a reference, so the assignment changes the cache itself. An empty name
    // leaves the same state as ClearName.
    NameCache() = std::move(name);
}

void CIecFunctionBlock::ReadInstanceRecord() { ThrowNotImplemented(kFile, __LINE__); }
void CIecFunctionBlock::UpdateInstanceRecord() { ThrowNotImplemented(kFile, __LINE__); }
unsigned short CIecFunctionBlock::GetNumberOfInputs() { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
