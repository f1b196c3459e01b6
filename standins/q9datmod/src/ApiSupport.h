// Helpers the engine functions share: checked arguments, bounded text outputs, walks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Calls.h"
#include "Engine.h"

namespace q9::impl {

// An output or input pointer the caller must provide.
template <class T>
T& Need(T* pointer, const char* name)
{
    if (!pointer)
        throw EngineError(kErrBadArgument, std::string(name) + " is a null pointer");
    return *pointer;
}

// A zero-terminated input text of at most max characters, read no further than that.
std::string InText(const char* text, std::size_t max, const char* name);

// Writes text cut to capacity - 1 characters and a NUL.
void OutText(char* out, std::size_t capacity, const std::string& text, const char* name);

// Caller buffers of the texts whose size the callers' records do not give.
const std::size_t kNameBuffer = sizeof(GlProperties::name);
const std::size_t kCommentBuffer = sizeof(GlProperties::secondText);
const std::size_t kPathBuffer = kProjectPathMax + 1;

// One step of a walk the engine keeps per thread, function, owner and filter:
// answers 0 (an element, more follow), last (the last element) or 36 (none).
std::uint32_t ThreadWalk(Engine& engine, Fn fn, MODE mode, const Object& owner, std::uint32_t filter,
                         const ListCodes& codes, Id& element, std::uint32_t last = kErrListLast);

// One step of a walk whose position the caller carries in iter (set to 0 before M_FIRST).
std::uint32_t IterWalk(Engine& engine, MODE mode, const Object& owner, const ListCodes& codes,
                       unsigned long long* iter, Id& element);

// The object of id when it is of one of the kinds.
Object& GetOf(Engine& engine, Id id, std::initializer_list<std::uint32_t> kinds);

} // namespace q9::impl
