#pragma once

#include "Exception.h"

namespace YAV {

// Raised for an argument the operation refuses; the message reads as the class text,
// followed by ": " and the given text when there is one.
class CInvalidArgException : public CException
{
public:
    CInvalidArgException(const char* message, const char* file, int line);
};

} // namespace YAV
