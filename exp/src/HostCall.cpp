#include "HostCall.h"

#include "ComException.h"

namespace YAV {

void RequireHostCall(HRESULT hr, const char* lpszCall, const char* lpszFile, int nLine)
{
    if (!HostCallSucceeded(hr))
        throw CComException(hr, lpszCall, lpszFile, nLine);
}

} // namespace YAV
