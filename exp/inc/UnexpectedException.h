#pragma once

#include "Exception.h"

namespace YAV {

// Raised for a failure that should not happen; the message reads as the class text,
// followed by ": " and the given text when there is one.
class CUnexpectedException : public CException
{
public:
    CUnexpectedException(const char* message, const char* file, int line);
};

} // namespace YAV
