#pragma once
// Results of calls of the host's COM interfaces, one vocabulary for the
// module. Where the host gives a list or opens a change only S_OK counts;
// elsewhere SUCCEEDED, with an out status word of 0 as well where the method
// has one. A host call that the caller cannot go on without must succeed: its
// failure raises YAV::CComException with the HRESULT, the call's text, the
// source file and the line.

#include <windows.h>

namespace YAV {

inline bool HostCallSucceeded(HRESULT hr)
{
    return SUCCEEDED(hr);
}
inline bool HostCallSucceeded(HRESULT hr, DWORD dwStatus)
{
    return SUCCEEDED(hr) && dwStatus == 0;
}
// A list given or a change opened.
inline bool HostCallOk(HRESULT hr)
{
    return hr == S_OK;
}
inline bool HostCallOk(HRESULT hr, DWORD dwStatus)
{
    return hr == S_OK && dwStatus == 0;
}

// Raises CComException (hr, lpszCall, lpszFile, nLine) when hr failed.
void RequireHostCall(HRESULT hr, const char* lpszCall, const char* lpszFile, int nLine);

} // namespace YAV
