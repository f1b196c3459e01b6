// One channel of the event-log library KV_LOG.DLL, and the two channels of the
// engine call trace: DB (BEGIN and END lines) and DB_PARATRACE (parameter lines).
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "classlib/format.h"
#include "kvlog.h"

// Size of the transform's output buffer: the marker and a line of up to 1,024 bytes.
const std::size_t kKvLogTransformBufferSize = 1100;
// Size of the buffer that KvLogClient::Printf formats into.
const std::size_t kKvLogPrintfBufferSize = 1024;

// Rewrites a line into out (kKvLogTransformBufferSize bytes) before it goes to the library.
typedef void (*KvLogTransform)(const char* text, char* out);

// The transform of both engine channels: marker "@3#C3", then the line rotated,
// reversed and substituted through kKvLogTextTable. Input past what fits is cut.
void KvLogTextTransform(const char* text, char* out);

// The stored substitution table of KvLogTextTransform (a permutation of 0..127 with
// entry 0 at 0, so the transform never yields a NUL and can be read back).
extern const std::uint32_t kKvLogTextTable[128];

class KvLogClient {
public:
    KvLogClient(const char* channelName, KvLogTransform transform, const char* versionText);
    ~KvLogClient();

    KvLogClient(const KvLogClient&) = delete;
    KvLogClient& operator=(const KvLogClient&) = delete;

    // Formats (wvsprintfA, at most kKvLogPrintfBufferSize bytes) and logs; a null format logs "???".
    QOR_PRINTF_FORMAT(2, 3) void Printf(const char* format, ...);
    // Binds the library on first use and hands the transformed text to it.
    void Log(const char* text);

    bool IsEnabled() const { return m_enabled.load(std::memory_order_relaxed) != 0; }
    const char* ChannelName() const { return m_name; }

private:
    void Init();
    bool Bind();
    void Disable() { m_enabled.store(0, std::memory_order_relaxed); }

    // First byte of the object: the library writes 2 here when it accepted a line.
    unsigned char m_state;
    std::atomic<HMODULE> m_library;
    std::atomic<PFN_kvlog_logEventV2> m_event;
    std::atomic<unsigned char> m_enabled;
    KvLogTransform m_transform;
    char m_name[50];
    char m_version[50];
};

// The engine call trace channels.
extern KvLogClient g_engineTraceDb;
extern KvLogClient g_engineTraceParams;
