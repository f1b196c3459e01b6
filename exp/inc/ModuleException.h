#pragma once

#include "Exception.h"

#include <vector>

namespace YAV {

// The module from which module exceptions load their texts (null until set).
void SetExceptionResourceHandle(HINSTANCE hInstance);
HINSTANCE GetExceptionResourceHandle();

// An exception whose message is a string resource of the exception resource
// handle, its "%s" place-holders replaced by the inserts in order.
class CModuleException : public CException
{
public:
    CModuleException(const char* message, DWORD code, const char* file, int line);
    CModuleException(UINT nIdMsg, const std::vector<const char*>* pInserts, DWORD code,
                     const char* file, int line);

    UINT GetMsgId() const { return m_nIdMsg; }

protected:
    // String nId of the exception resource handle (at most 255 characters);
    // empty without a handle or string.
    static std::string LoadResourceString(UINT nId);

private:
    UINT m_nIdMsg;
};

} // namespace YAV
