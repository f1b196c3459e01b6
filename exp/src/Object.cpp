#include "Object.h"

namespace YAV {

CObject::~CObject() = default;

} // namespace YAV
