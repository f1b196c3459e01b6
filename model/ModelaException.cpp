/*
 * Builds the text of a model exception from a literal message or from a string resource. Both
 * constructors let the base take code, file and line first, then set the text inside a catch-all,
 * so a failure there is only traced. Resource texts need the shared handle to be set beforehand.
 */
#include "ModelaException.h"

#include "StringEx.h"
#include "Trace.h"

namespace Modela {

namespace {

const char kModelaText[] = "MODELA exception";
const char kTraceFunction[] = "CModelaException::CModelaException";
const char kUnexpected[] = "Unexpected exception occured.";

HINSTANCE g_hResource = nullptr;

} // namespace

CModelaException::CModelaException(const char* message, DWORD code, const char* file, int line)
    : YAV::CException(message, code, file, line)
{
    try {
        SetModelaMessage(message ? message : "");
    } catch (...) {
        YAV::Trace(YAV::TRACE_LEVEL_WARNING, kTraceFunction, kUnexpected);
    }
}

CModelaException::CModelaException(UINT resourceId, const std::vector<std::string>* inserts, DWORD code,
                                   const char* file, int line)
    : YAV::CException(code, file, line)
{
    try {
        char buffer[256] = {};
        // Text beyond 255 characters is cut to fit the buffer. Without a handle or a matching id,
        // the message stays as the base constructor left it.
        if (g_hResource && ::LoadStringA(g_hResource, resourceId, buffer, sizeof(buffer)) > 0) {
            std::string text(buffer);
            if (inserts) {
                std::vector<const char*> values;
                // The pointers borrow from the caller's strings, which outlive the replacement.
                for (const std::string& insert : *inserts)
                    values.push_back(insert.c_str());
                ReplacePlaceHolder(text, "%s", values);
            }
            SetMessage(text);
        }
    } catch (...) {
        YAV::Trace(YAV::TRACE_LEVEL_WARNING, kTraceFunction, kUnexpected);
    }
}

CModelaException::~CModelaException() = default;

std::string CModelaException::GetDetails() const
{
    return std::string();
}

void CModelaException::SetResourceHandle(HINSTANCE hResource)
{
    g_hResource = hResource;
}

void CModelaException::SetModelaMessage(const std::string& message)
{
    std::string text = kModelaText;
    if (!message.empty())
        text += ": " + message;
    SetMessage(text);
}

} // namespace Modela
