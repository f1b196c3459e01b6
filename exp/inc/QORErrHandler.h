#pragma once
// Reports a failure caught by an export: trace, summary entry in the host's
// log, host message log or message box, chosen by the kind of failure.

#include <windows.h>

#include <exception>
#include <string>

#include "QORCmdContext.h"

class CException;
namespace YAV {
class CException;
}

class CQORErrHandler
{
public:
    // None of these raises anything.
    static void HandleError(const YAV::CException& e, CQORCmdContext& ctx);
    // A class-library exception; the caller deletes it afterwards.
    static void HandleError(::CException* e, CQORCmdContext& ctx);
    static void HandleError(const std::exception& e, CQORCmdContext& ctx);
    // Anything else.
    static void HandleError(CQORCmdContext& ctx);

    static void Report(CQORCmdContext& ctx, const std::string& text, const std::string& detail, UINT nIdTitle,
                       unsigned __int64 objectId);
};

// The export result for a caught exception's code: 2 for the interface code
// 0x1001 (as in 0x80041001), 1 for every other.
int ErrorCodeToResult(DWORD code);
