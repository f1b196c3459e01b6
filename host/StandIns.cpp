#include "StandIns.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "k4chrtfn_control.h"
#include "k4gridkit_control.h"
#include "k4livfns_control.h"
#include "k4tracer_control.h"
#include "q9sim.h"

namespace qorhost {

namespace {

// "0x..." arguments that name an object of the project are shown by path.
std::string ShownArgument(const std::string& arg)
{
    if (arg.compare(0, 2, "0x") == 0 && arg.size() > 2) {
        unsigned long long id = std::strtoull(arg.c_str(), nullptr, 16);
        if (id && q9sim_Kind(id) >= 0) {
            const char* path = q9sim_Path(id);
            if (path)
                return *path ? path : "(project)";
        }
    }
    return arg;
}

std::string Join(const std::vector<std::string>& parts)
{
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

} // namespace

void StepRecorder::Begin()
{
    {
        K4ChrtFnControl* control = K4CF_Control();
        std::lock_guard<std::mutex> lock(control->lock);
        m_chartCalls = control->calls.size();
    }
    m_onlineCalls = k4livfns_CallCount(nullptr);
    m_gridInits = k4gridkit_InitCount();
    m_gridTerminates = k4gridkit_TerminateCount();
    m_traceLines = k4tracer_LineCount();
    q9sim_CallLogClear();
}

std::vector<LibraryCall> StepRecorder::Calls() const
{
    std::vector<LibraryCall> calls;
    for (int i = m_gridInits; i < k4gridkit_InitCount(); ++i) {
        K4GRIDKIT_INIT_CALL init = {};
        k4gridkit_GetInitCall(i, &init);
        char text[96];
        std::snprintf(text, sizeof text, "GXInit(0x%X, %s, %s)", init.version, init.languageIsNull ? "NULL" : "...",
                      init.pathIsNull ? "NULL" : "...");
        calls.push_back(LibraryCall{"k4gridkit", "GXInit", text});
    }
    for (int i = m_gridTerminates; i < k4gridkit_TerminateCount(); ++i)
        calls.push_back(LibraryCall{"k4gridkit", "GXForceTerminate", "GXForceTerminate()"});

    std::vector<K4ChrtFnCall> chart;
    {
        K4ChrtFnControl* control = K4CF_Control();
        std::lock_guard<std::mutex> lock(control->lock);
        chart.assign(control->calls.begin() + static_cast<std::ptrdiff_t>(std::min(m_chartCalls, control->calls.size())),
                     control->calls.end());
    }
    for (const K4ChrtFnCall& call : chart) {
        std::vector<std::string> args;
        for (const std::string& arg : call.args)
            args.push_back(ShownArgument(arg));
        calls.push_back(LibraryCall{"k4chrtfn", call.function, call.function + "(" + Join(args) + ")"});
    }

    K4LIVFNS_CALL online;
    for (int i = m_onlineCalls; k4livfns_GetCall(i, &online); ++i) {
        char cpu[32];
        std::snprintf(cpu, sizeof cpu, "0x%llx", online.cpuId);
        std::vector<std::string> args{ShownArgument(cpu)};
        if (std::strcmp(online.function, "IsInTestMode") != 0) {
            char object[32];
            std::snprintf(object, sizeof object, "0x%llx", online.objectId);
            args.push_back(ShownArgument(object));
            args.push_back(std::to_string(online.transId));
        }
        calls.push_back(LibraryCall{"k4livfns", online.function, std::string(online.function) + "(" + Join(args) + ")"});
    }

    const char* log = q9sim_CallLog();
    nlohmann::json entries = nlohmann::json::parse(log ? log : "[]", nullptr, false);
    if (entries.is_array())
        for (const nlohmann::json& entry : entries) {
            if (!entry.contains("function"))
                continue;
            std::string function = entry["function"].get<std::string>();
            if (function == "gl_ErrorIdGet")
                continue;
            std::vector<std::string> args;
            for (auto it = entry["args"].begin(); it != entry["args"].end(); ++it)
                args.push_back(it.key() + "=" + (it->is_string() ? it->get<std::string>() : it->dump()));
            calls.push_back(LibraryCall{"engine", function,
                                        function + "(" + Join(args) + ") -> " +
                                            std::to_string(entry.value("number", 0u))});
        }
    return calls;
}

std::vector<TraceText> StepRecorder::Traces() const
{
    std::vector<TraceText> traces;
    static K4TRACER_LINE line;
    for (int i = m_traceLines; i < k4tracer_LineCount(); ++i)
        if (k4tracer_GetLine(i, &line))
            traces.push_back(TraceText{line.level, line.function, line.text});
    return traces;
}

bool IsKnownFunction(const std::string& function)
{
    static const std::set<std::string> standIn = {"GXInit", "GXForceTerminate", "IsInTestMode",
                                                  "OnlIsRenameBlockEnabled", "OnlIsUploadValuesEnabled",
                                                  "OnlRenameBlock", "OnlUploadValues", "FindGlobalVar"};
    if (standIn.count(function) || function.compare(0, 6, "K4QOR_") == 0)
        return true;
    q9sim_CallCount(function.c_str());
    return *q9sim_LastError() == '\0';
}

} // namespace qorhost
