#include "KvLogClient.h"

#include <cstdarg>
#include <cstring>

namespace {

const char kMarker[] = "@3#C3";
const std::size_t kMarkerLength = sizeof(kMarker) - 1;
// Longest input that fits the output behind the marker, with the NUL.
const std::size_t kMaxTransformInput = kKvLogTransformBufferSize - kMarkerLength - 1;

// Cuts the text to size - 1 characters and turns null into an empty text. size must be at least 1.
void CopyBounded(char* target, std::size_t size, const char* text)
{
    std::size_t length = text ? strnlen(text, size - 1) : 0;
    std::memcpy(target, text ? text : "", length);
    target[length] = 0;
}

struct ExpandedTable {
    std::uint32_t entry[256];
};

// Extends the 128 entries to all byte values: entry 130 is entry 2 plus 128, so the top bit of an
// index carries over to the result.
ExpandedTable ExpandTable()
{
    ExpandedTable table{};
    for (int i = 0; i < 128; ++i) {
        table.entry[i] = kKvLogTextTable[i];
        table.entry[i + 128] = kKvLogTextTable[i] + 128;
    }
    return table;
}

}  // namespace

// All values are below 128, so adding 128 in ExpandTable still fits a byte.
const std::uint32_t kKvLogTextTable[128] = {
    0x00, 0x53, 0x26, 0x79, 0x4C, 0x1F, 0x72, 0x45, 0x18, 0x6B, 0x3E, 0x11, 0x64, 0x37, 0x0A, 0x5D,
    0x30, 0x03, 0x56, 0x29, 0x7C, 0x4F, 0x22, 0x75, 0x48, 0x1B, 0x6E, 0x41, 0x14, 0x67, 0x3A, 0x0D,
    0x60, 0x33, 0x06, 0x59, 0x2C, 0x7F, 0x52, 0x25, 0x78, 0x4B, 0x1E, 0x71, 0x44, 0x17, 0x6A, 0x3D,
    0x10, 0x63, 0x36, 0x09, 0x5C, 0x2F, 0x02, 0x55, 0x28, 0x7B, 0x4E, 0x21, 0x74, 0x47, 0x1A, 0x6D,
    0x40, 0x13, 0x66, 0x39, 0x0C, 0x5F, 0x32, 0x05, 0x58, 0x2B, 0x7E, 0x51, 0x24, 0x77, 0x4A, 0x1D,
    0x70, 0x43, 0x16, 0x69, 0x3C, 0x0F, 0x62, 0x35, 0x08, 0x5B, 0x2E, 0x01, 0x54, 0x27, 0x7A, 0x4D,
    0x20, 0x73, 0x46, 0x19, 0x6C, 0x3F, 0x12, 0x65, 0x38, 0x0B, 0x5E, 0x31, 0x04, 0x57, 0x2A, 0x7D,
    0x50, 0x23, 0x76, 0x49, 0x1C, 0x6F, 0x42, 0x15, 0x68, 0x3B, 0x0E, 0x61, 0x34, 0x07, 0x5A, 0x2D,
};

// out must hold kKvLogTransformBufferSize bytes and must not overlap text. Longer input is cut;
// null or empty input gives the marker alone.
void KvLogTextTransform(const char* text, char* out)
{
    std::memcpy(out, kMarker, kMarkerLength);
    const std::size_t n = text ? strnlen(text, kMaxTransformInput) : 0;
    char* body = out + kMarkerLength;
    body[n] = 0;
    if (n == 0)
        return;

    std::size_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += static_cast<unsigned char>(text[i]);
    // The byte sum sets the rotation. For "AB" it is 65 + 66 = 131, and 131 % 2 = 1 puts A at
    // position 1 and B at position 0. n is not 0 here, thanks to the return above.
    const std::size_t rotation = sum % n;
    for (std::size_t i = 0; i < n; ++i)
        body[(i + rotation) % n] = text[i];

    for (std::size_t i = 0, j = n - 1; i < j; ++i, --j) {
        const char c = body[i];
        body[i] = body[j];
        body[j] = c;
    }

    static const ExpandedTable table = ExpandTable();
    const unsigned shift = static_cast<unsigned>((n + 128) % 255);
    for (std::size_t i = 0; i < n; ++i) {
        // The sum wraps to 1, not 0: 255 stays and 256 becomes 1. Text bytes are nonzero, so index
        // 0, the only entry that holds 0, is never used and no NUL cuts the result short.
        unsigned v = static_cast<unsigned char>(body[i]) + shift;
        if (v > 255)
            v -= 255;
        body[i] = static_cast<char>(table.entry[v] & 0xFF);
    }
}

KvLogClient::KvLogClient(const char* channelName, KvLogTransform transform, const char* versionText)
{
    // Must come first, since it clears the fields set below.
    Init();
    m_transform = transform;
    CopyBounded(m_name, sizeof(m_name), channelName);
    CopyBounded(m_version, sizeof(m_version), versionText);
}

KvLogClient::~KvLogClient()
{
    // Without the m_event check, an unused channel would load the DLL just to write its END line.
    if (IsEnabled() && m_event.load(std::memory_order_acquire) && m_version[0])
        Printf("[END KvLogClient %s, Version %s]", m_name, m_version);
}

void KvLogClient::Init()
{
    m_state = 0;
    m_library.store(nullptr, std::memory_order_relaxed);
    m_event.store(nullptr, std::memory_order_relaxed);
    m_enabled.store(1, std::memory_order_relaxed);
    m_transform = nullptr;
    m_name[0] = 0;
    m_version[0] = 0;
}

void KvLogClient::Printf(const char* format, ...)
{
    if (!IsEnabled())
        return;
    // A null format still leaves a visible line.
    if (!format) {
        Log("???");
        return;
    }
    char line[kKvLogPrintfBufferSize];
    va_list args;
    va_start(args, format);
    // wvsprintfA has no floating-point formats, so such values must be turned into text
    // beforehand.
    wvsprintfA(line, format, args);
    va_end(args);
    line[sizeof(line) - 1] = 0;
    Log(line);
}

bool KvLogClient::Bind()
{
    HMODULE library = LoadLibraryA(kKvLogLibraryName);
    if (!library) {
        Disable();
        return false;
    }
    m_library.store(library, std::memory_order_release);
    auto event = reinterpret_cast<PFN_kvlog_logEventV2>(
        reinterpret_cast<void*>(GetProcAddress(library, kKvLogEventFunctionName)));
    if (!event) {
        Disable();
        return false;
    }
    m_event.store(event, std::memory_order_release);
    if (m_version[0])
        Printf("[BEGIN KvLogClient %s, Version %s]", m_name, m_version);
    return IsEnabled();
}

void KvLogClient::Log(const char* text)
{
    if (!IsEnabled())
        return;
    if (!m_event.load(std::memory_order_acquire) && !Bind())
        return;
    PFN_kvlog_logEventV2 event = m_event.load(std::memory_order_acquire);
    if (m_transform) {
        char transformed[kKvLogTransformBufferSize];
        m_transform(text, transformed);
        event(m_name, transformed, this);
    } else {
        event(m_name, text, this);
    }
    if (m_state != kKvLogStateAccepted)
        Disable();
}

// Each channel binds on its own, and neither touches the DLL during static initialization.
KvLogClient g_engineTraceDb("DB", KvLogTextTransform, "V6.2");
KvLogClient g_engineTraceParams("DB_PARATRACE", KvLogTextTransform, "");
