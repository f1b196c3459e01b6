#include "EngineTrace.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "DataTypeTables.h"
#include "EngineBinding.h"
#include "KvLogClient.h"
#include "classlib/format.h"

namespace {

const std::size_t kFunctionLineSize = 200;
const std::size_t kParamLineSize = 256;

// msvcrt's formatter; a cut line is terminated here.
QOR_PRINTF_FORMAT(3, 4) void FormatBounded(char* line, std::size_t size, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    _vsnprintf(line, size, format, args);
    va_end(args);
    line[size - 1] = 0;
}

const char* direction(bool out)
{
    return out ? "OUT:" : "IN:";
}

// Logs "  IN: name = " (or "OUT:") and the value as valueFormat formats it.
QOR_PRINTF_FORMAT(3, 4) void LogParamLine(const char* name, bool out, const char* valueFormat, ...)
{
    char line[kParamLineSize];
    FormatBounded(line, sizeof(line), "  %s %s = ", direction(out), name);
    const std::size_t prefix = std::strlen(line);
    va_list args;
    va_start(args, valueFormat);
    _vsnprintf(line + prefix, sizeof(line) - prefix, valueFormat, args);
    va_end(args);
    line[sizeof(line) - 1] = 0;
    g_engineTraceParams.Log(line);
}

// A text cut to limit characters (with "...." behind it when it reaches the limit),
// reading no more than maxBytes bytes.
struct CutText {
    // Room for 75 characters, four dots and the NUL. A limit above kTraceTextLimit would write
    // past the end.
    char text[kTraceTextLimit + 5];

    CutText(const char* value, std::size_t limit, std::size_t maxBytes)
    {
        // The smaller bound wins. When maxBytes is below limit, length cannot reach limit and no
        // dots follow. With limit 75, a text of 74 characters is shown whole and one of exactly 75
        // already gets the dots.
        const std::size_t bound = maxBytes < limit ? maxBytes : limit;
        const std::size_t length = strnlen(value, bound);
        std::memcpy(text, value, length);
        text[length] = 0;
        if (length >= limit)
            std::memcpy(text + length, "....", 5);
    }
};

}  // namespace

void TraceEngineBegin(const char* function)
{
    char line[kFunctionLineSize];
    FormatBounded(line, sizeof(line), "BEGIN %s", function);
    g_engineTraceDb.Log(line);
}

void TraceEngineEnd(const char* function)
{
    char line[kFunctionLineSize];
    FormatBounded(line, sizeof(line), "END %s", function);
    g_engineTraceDb.Log(line);
}

void TraceEngineEnd(const char* function, EngineErrorId rc)
{
    const std::uint32_t number = errorIdNumber(rc);
    if (number == 0) {
        TraceEngineEnd(function);
        return;
    }
    const std::uint32_t severity = errorIdSeverity(rc);
    const char* marks = severity == 0 ? "#" : severity == 0x10000 ? "##" : "#####";
    char line[kFunctionLineSize];
    // The log's own format: its precision makes the 0 flag idle, as the compiler says.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
    FormatBounded(line, sizeof(line), "END %s %sERROR_ID=0x%05.5X", function, marks, number);
#pragma GCC diagnostic pop
    g_engineTraceDb.Log(line);
}

void TraceObjectId(const char* name, const ObjectId* value, bool out)
{
    if (!value)
        return LogParamLine(name, out, "NULL");
    // The 64 bits are shown in groups of 16, 16, 4 and 28. Id 0x0001000230000004 splits into high
    // 0x00010002 and low 0x30000004 and prints as 0001:0002:3:0000004.
    const std::uint32_t high = static_cast<std::uint32_t>(*value >> 32);
    const std::uint32_t low = static_cast<std::uint32_t>(*value);
    LogParamLine(name, out, "%.4x:%.4x:%.1x:%.7x", high >> 16, high & 0xFFFF, low >> 28, low & 0xFFFFFFF);
}

void TraceObjectDescriptor(const char* name, const tagTOD* value, bool out)
{
    if (!value)
        return LogParamLine(name, out, "NULL");
    // The six words are printed in pairs, the last pair first; within a pair the order stays.
    const std::uint32_t* w = value->word;
    LogParamLine(name, out, "OD#%.6x:%.1x:%.6x:%.1x:%.6x:%.1x", w[4], w[5], w[2], w[3], w[0], w[1]);
}

void TraceUnsigned16(const char* name, const unsigned short* value, bool out)
{
    if (!value)
        return LogParamLine(name, out, "NULL");
    // The widening starts from an unsigned type, so kNoTransaction shows as 65535 and not as -1.
    LogParamLine(name, out, "%d", static_cast<int>(*value));
}

void TraceNumber32(const char* name, const long* value, bool out)
{
    if (!value)
        return LogParamLine(name, out, "NULL");
    LogParamLine(name, out, "%ld", *value);
}

void TraceValue32(const char* name, const std::uint32_t* value, bool out)
{
    if (!value)
        return LogParamLine(name, out, "NULL");
    // The log's own format: its precision makes the 0 flag idle, as the compiler says.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
    LogParamLine(name, out, "0x%08.8lX", static_cast<unsigned long>(*value));
#pragma GCC diagnostic pop
}

const char* EngineModeName(std::uint32_t mode)
{
    static const char* const names[] = {"M_NDEF", "M_FIRST", "M_NEXT", "M_LAST"};
    // mode is unsigned, so this single comparison keeps the index inside names.
    return mode < 4 ? names[mode] : "???";
}

void TraceMode(const char* name, const MODE* value, bool out)
{
    if (!value)
        return LogParamLine(name, out, "NULL");
    LogParamLine(name, out, "%s", EngineModeName(*value));
}

void TraceBool(const char* name, const BOOL* value, bool out)
{
    if (!value)
        return LogParamLine(name, out, "NULL");
    // Any nonzero value counts as TRUE, not just 1.
    LogParamLine(name, out, "%s", *value ? "TRUE" : "FALSE");
}

void TraceChar(const char* name, const char* value, bool out)
{
    if (!value)
        return LogParamLine(name, out, "NULL");
    // Shows one character and never reads on, so value need not point to a terminated text. A NUL
    // character ends the line after the equals sign.
    LogParamLine(name, out, "%c", *value);
}

void TraceText(const char* name, const char* label, const char* value, bool out, std::size_t maxBytes)
{
    if (!value)
        return LogParamLine(name, out, "NULL");
    // maxBytes 0 reads nothing and shows an empty text, which stays distinct from NULL.
    const CutText text(value, kTraceTextLimit, maxBytes);
    LogParamLine(name, out, "(%s)\"%s\"", label, text.text);
}

void TraceUda(const char* name, const GlUda* value, bool out)
{
    if (!value)
        return LogParamLine(name, out, "NULL");
    // The field sizes bound both reads, so a key or value that fills its field without a NUL does
    // not run into what follows.
    const CutText key(value->key, kTraceRecordTextLimit, sizeof(value->key));
    const CutText text(value->value, kTraceRecordTextLimit, sizeof(value->value));
    LogParamLine(name, out, "{key=\"%s\", value=\"%s\"}", key.text, text.text);
}

void TraceEnumValue(const char* name, const void* record, bool out)
{
    if (!record)
        return LogParamLine(name, out, "NULL");
    const char* bytes = static_cast<const char*>(record);
    long enumValue;
    // Copied bytewise because the untyped record promises no alignment for a long.
    std::memcpy(&enumValue, bytes, sizeof(enumValue));
    // The value string ends where the text begins.
    const CutText valueString(bytes + 4, kTraceRecordTextLimit, 37 - 4);
    // Reads at most 45 bytes from byte 37 on, so the record must be readable through byte 81
    // unless a NUL comes earlier. The value string above has only 33 bytes, below the limit of 45,
    // and so never gets dots.
    const CutText enumText(bytes + 37, kTraceRecordTextLimit, kTraceRecordTextLimit);
    LogParamLine(name, out, "{enumValue=%ld, enumValueString=\"%s\", enumText=\"%s\"}", enumValue,
                 valueString.text, enumText.text);
}

void TraceLabelledNumber32(const char* name, const char* label, const long* value, bool out)
{
    if (!value)
        return LogParamLine(name, out, "NULL");
    LogParamLine(name, out, "(%s)%d", label, static_cast<int>(*value));
}

void TraceDataType(const char* name, const IEC_DATA_TYPE* value, bool out)
{
    if (!value)
        return LogParamLine(name, out, "NULL");
    if (const char* typeName = EngineDataTypeName(*value))
        LogParamLine(name, out, "%s", typeName);
    else
        LogParamLine(name, out, "%s (0x%x)", "???", static_cast<unsigned>(*value));
}

namespace engine_trace {

void TraceParams(const ParamTrace* params, int count, const void* const* argv, bool out)
{
    // Direction is a bit mask: Both is 3 and matches either pass, None is 0 and matches neither.
    // argv holds addresses, so the pass after the call reads what the engine has written by then.
    const Direction wanted = out ? OutOnly : InOnly;
    for (int i = 0; i < count; ++i)
        if (params[i].direction & wanted)
            params[i].format(params[i].name, out, argv, i);
}

}  // namespace engine_trace
