// Trace lines of the engine calls: BEGIN and END on channel DB, one line per
// parameter on channel DB_PARATRACE. Each formatter writes one line
// "  IN: name = value" (or "OUT:") and reads its value with a bound.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "EngineRecords.h"
#include "EngineTypes.h"

// Lines on channel DB.
void TraceEngineBegin(const char* function);
void TraceEngineEnd(const char* function);
void TraceEngineEnd(const char* function, EngineErrorId rc);

// Longest text value shown whole; longer ones are cut here and get "....".
const std::size_t kTraceTextLimit = 75;
// The same for texts inside records.
const std::size_t kTraceRecordTextLimit = 45;

// Formatters of parameter lines; out is false before the call, true after it.
// A null value pointer gives the line "  IN: name = NULL".
void TraceObjectId(const char* name, const ObjectId* value, bool out);
void TraceObjectDescriptor(const char* name, const tagTOD* value, bool out);
void TraceUnsigned16(const char* name, const unsigned short* value, bool out);
void TraceNumber32(const char* name, const long* value, bool out);
void TraceValue32(const char* name, const std::uint32_t* value, bool out);
void TraceMode(const char* name, const MODE* value, bool out);
void TraceBool(const char* name, const BOOL* value, bool out);
void TraceChar(const char* name, const char* value, bool out);
// A text of at most maxBytes readable bytes (or up to its NUL).
void TraceText(const char* name, const char* label, const char* value, bool out,
               std::size_t maxBytes = kTraceTextLimit + 1);
void TraceUda(const char* name, const GlUda* value, bool out);
// Enumeration value record: a 32-bit value at byte 0, texts at bytes 4 and 37.
void TraceEnumValue(const char* name, const void* record, bool out);
void TraceLabelledNumber32(const char* name, const char* label, const long* value, bool out);
void TraceDataType(const char* name, const IEC_DATA_TYPE* value, bool out);

// "M_NDEF" ... "M_LAST", "???" for any other value.
const char* EngineModeName(std::uint32_t mode);

// Parameter trace descriptors of the engine function table (EngineFunctions.h).
namespace engine_trace {

enum Direction { None = 0, InOnly = 1, OutOnly = 2, Both = 3 };

// argv holds the address of every argument of the call, index the parameter's place.
typedef void (*Formatter)(const char* name, bool out, const void* const* argv, int index);

struct ParamTrace {
    Direction direction;
    const char* name;
    Formatter format;
};

// Writes the "IN:" (out false) or "OUT:" lines of a call.
void TraceParams(const ParamTrace* params, int count, const void* const* argv, bool out);

// The value a parameter of type T shows: the pointee of a pointer, else the argument.
template <class T>
using Shown = std::remove_cv_t<std::remove_pointer_t<std::remove_reference_t<T>>>;

template <class T>
const Shown<T>* ShownValue(const void* const* argv, int index)
{
    using Arg = std::remove_reference_t<T>;
    const Arg* arg = static_cast<const Arg*>(argv[index]);
    if constexpr (std::is_pointer_v<Arg>)
        return *arg;
    else
        return arg;
}

// Every kind: format writes the parameter's line; preset prepares the argument before
// the call (nothing, except for text outputs).
#define QOR_TRACE_KIND(Kind, ValueType, call)                                                    \
    struct Kind {                                                                                \
        template <class T>                                                                       \
        static void Preset(const T&)                                                             \
        {                                                                                        \
        }                                                                                        \
        template <class T>                                                                       \
        static void Format(const char* name, bool out, const void* const* argv, int index)      \
        {                                                                                        \
            static_assert(std::is_same_v<Shown<T>, ValueType>, #Kind " traces " #ValueType);     \
            const ValueType* value = ShownValue<T>(argv, index);                                 \
            call;                                                                                \
        }                                                                                        \
    }

QOR_TRACE_KIND(Id, ObjectId, TraceObjectId(name, value, out));
QOR_TRACE_KIND(Text, char, TraceText(name, "char *", value, out));
QOR_TRACE_KIND(Char, char, TraceChar(name, value, out));
QOR_TRACE_KIND(Mode, MODE, TraceMode(name, value, out));
QOR_TRACE_KIND(Flag, BOOL, TraceBool(name, value, out));
QOR_TRACE_KIND(Tid, unsigned short, TraceUnsigned16(name, value, out));
QOR_TRACE_KIND(Long, long, TraceNumber32(name, value, out));
QOR_TRACE_KIND(Uda, GlUda, TraceUda(name, value, out));
QOR_TRACE_KIND(Tod, tagTOD, TraceObjectDescriptor(name, value, out));

#undef QOR_TRACE_KIND

// A text the engine writes into the caller's buffer: emptied before the call, so that a
// failed call leaves an empty text and the "IN:" line never reads what the caller left.
struct TextOut : Text {
    static void Preset(char* text)
    {
        if (text)
            *text = 0;
    }
};

// A buffer whose length in bytes is the long argument at LengthIndex.
template <int LengthIndex>
struct Blob {
    template <class T>
    static void Preset(const T&)
    {
    }

    template <class T>
    static void Format(const char* name, bool out, const void* const* argv, int index)
    {
        static_assert(std::is_same_v<Shown<T>, char>, "Blob traces a char buffer");
        const long length = *static_cast<const long*>(argv[LengthIndex]);
        const std::size_t bound = length > 0 ? static_cast<std::size_t>(length) : 0;
        TraceText(name, "char *", ShownValue<T>(argv, index), out,
                  bound < kTraceTextLimit + 1 ? bound : kTraceTextLimit + 1);
    }
};

struct Untraced {
    template <class T>
    static void Preset(const T&)
    {
    }

    template <class T>
    static void Format(const char*, bool, const void* const*, int)
    {
    }
};

}  // namespace engine_trace
