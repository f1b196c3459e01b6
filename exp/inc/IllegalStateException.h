#pragma once

#include "Exception.h"

namespace YAV {

// Raised for an operation called in a state that does not allow it; the message reads as the class text,
// followed by ": " and the given text when there is one.
class CIllegalStateException : public CException
{
public:
    CIllegalStateException(const char* message, const char* file, int line);
};

} // namespace YAV
