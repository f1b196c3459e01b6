#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "Exception.h"

namespace Modela {

// The model's exception: an engine call of the model failed. Its message reads
// "MODELA exception", then ": " and the given message when there is one; its
// code is the low word of the engine's result.
class CModelaException : public YAV::CException
{
public:
    CModelaException(const char* message, DWORD code, const char* file, int line);
    // The message is the string resource of the id from the handle that
    // SetResourceHandle gave, its "%s" place-holders replaced by the inserts in order.
    CModelaException(UINT resourceId, const std::vector<std::string>* inserts, DWORD code,
                     const char* file, int line);
    CModelaException(const CModelaException&) = default;
    ~CModelaException() override;

    virtual std::string GetDetails() const;

    static void SetResourceHandle(HINSTANCE hResource);

private:
    void SetModelaMessage(const std::string& message);
};

} // namespace Modela
