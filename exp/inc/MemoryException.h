#pragma once

#include "Exception.h"

namespace YAV {

// Raised for a failed allocation; the message reads as the class text,
// followed by ": " and the given text when there is one.
class CMemoryException : public CException
{
public:
    CMemoryException(const char* message, const char* file, int line);
};

} // namespace YAV
