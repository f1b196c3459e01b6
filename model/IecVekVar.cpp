/*
 * Finds the chart that owns an interface variable.
 */
#include "IecVekVar.h"

namespace Modela {

namespace {
const char kFile[] = "IecVekVar";
} // namespace

CIecVekVar::CIecVekVar(ObjectId id, IEC_OBJECT_TYPE kind) : CIecVarBase(id, kind) {}

CIecVekVar::~CIecVekVar() = default;

CIecBlockBase* CIecVekVar::GetBlock()
{
    // The file and line handed over make a failed lookup point to this call.
    return FindBlock(kFile, __LINE__);
}

void CIecVekVar::SetPosition(int, int) { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
