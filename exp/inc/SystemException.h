#pragma once

#include "Exception.h"

namespace YAV {

// A failed system call: the code is the system error, the message
// "System exception" followed by ": " and the system text of the error.
class CSystemException : public CException
{
public:
    CSystemException(DWORD error, const char* file, int line);
};

} // namespace YAV
