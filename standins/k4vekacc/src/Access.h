#pragma once
// The two classes of the stand-in: their class factories.

#include "State.h"

namespace k4va {

HRESULT GetAccessClassObject(REFIID riid, void** ppv);
HRESULT GetRefreshClassObject(REFIID riid, void** ppv);

} // namespace k4va
