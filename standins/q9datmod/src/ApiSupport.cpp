/*
 * Turns raw call arguments into checked values and steps through engine lists one element at a
 * time. Both walk styles rest on the engine's Step and HasAfter: ThreadWalk finds its position in
 * the engine's walks, while IterWalk rebuilds it from the caller's variable. Bad input is thrown
 * as an EngineError, but the end of a list is an ordinary return number, so a caller has to handle
 * both.
 */
#include "ApiSupport.h"

#include <cstring>

namespace q9::impl {

namespace {

// Marks a finished walk in the caller's iter, so a further M_NEXT answers kErrListEnd instead of
// failing the position search.
const unsigned long long kIterEnd = ~0ull;

} // namespace

std::string InText(const char* text, std::size_t max, const char* name)
{
    Need(text, name);
    // One character beyond max tells a full text from an overlong one: with max 3, "abc" gives 3
    // and passes, "abcd" gives 4 and throws.
    const std::size_t length = strnlen(text, max + 1);
    if (length > max)
        throw EngineError(kErrBadArgument, std::string(name) + " is longer than " + std::to_string(max) +
                                               " characters");
    return std::string(text, length);
}

void OutText(char* out, std::size_t capacity, const std::string& text, const char* name)
{
    Need(out, name);
    // Capacity must be at least 1, as the NUL needs a byte: capacity 4 cuts "abcdef" to "abc".
    const std::size_t length = text.size() < capacity ? text.size() : capacity - 1;
    std::memcpy(out, text.data(), length);
    out[length] = 0;
}

std::uint32_t ThreadWalk(Engine& engine, Fn fn, MODE mode, const Object& owner, std::uint32_t filter,
                         const ListCodes& codes, Id& element, std::uint32_t last)
{
    const Walks::Key key{GetCurrentThreadId(), static_cast<int>(fn), owner.id, filter};
    Walks::Walk* walk = nullptr;
    if (mode == M_FIRST) {
        walk = &engine.walks.Start(key, codes);
    } else if (mode == M_NEXT) {
        walk = engine.walks.Find(key);
        if (!walk)
            throw EngineError(kErrNoWalk, std::string(FnName(fn)) + ": M_NEXT for " + engine.PathOf(owner) +
                                              " without an M_FIRST on this thread");
    } else {
        throw EngineError(kErrBadArgument, "the mode of a list call is M_FIRST or M_NEXT");
    }
    if (walk->done)
        return kErrListEnd;
    element = engine.Step(owner, walk->codes, walk->pos);
    if (!element) {
        walk->done = true;
        return kErrListEnd;
    }
    // Looking ahead lets the final element go out together with last; done then ends the next
    // M_NEXT without another step.
    if (!engine.HasAfter(owner, walk->codes, walk->pos)) {
        walk->done = true;
        return last;
    }
    return 0;
}

std::uint32_t IterWalk(Engine& engine, MODE mode, const Object& owner, const ListCodes& codes,
                       unsigned long long* iter, Id& element)
{
    unsigned long long& position = Need(iter, "iter");
    WalkPos pos;
    if (mode == M_NEXT) {
        if (position == kIterEnd)
            return kErrListEnd;
        // Only the id of the last element is carried, so its list is searched for again; the first
        // list in codes order that contains it wins. An id no longer in any of them throws below.
        while (pos.index < codes.size()) {
            const IdList* list = engine.List(owner, codes[pos.index]);
            if (list && list->Contains(position))
                break;
            ++pos.index;
        }
        if (position == 0 || pos.index == codes.size())
            throw EngineError(kErrNoWalk, "iter " + IdText(position) + " is no position in the list of " +
                                              engine.PathOf(owner));
        pos.last = position;
    } else if (mode != M_FIRST) {
        throw EngineError(kErrBadArgument, "the mode of a list call is M_FIRST or M_NEXT");
    }
    element = engine.Step(owner, codes, pos);
    if (!element) {
        position = kIterEnd;
        return kErrListEnd;
    }
    position = element;
    return engine.HasAfter(owner, codes, pos) ? 0 : kErrListLast;
}

Object& GetOf(Engine& engine, Id id, std::initializer_list<std::uint32_t> kinds)
{
    Object& object = engine.Get(id);
    for (std::uint32_t kind : kinds)
        if (object.kind == kind)
            return object;
    std::string names;
    for (std::uint32_t kind : kinds) {
        const KindInfo* info = FindKind(kind);
        names += (names.empty() ? "" : " or ") + std::string(info ? info->jsonName : "?");
    }
    const KindInfo* info = FindKind(object.kind);
    throw EngineError(kErrWrongKind, engine.PathOf(object) + " is a " + (info ? info->jsonName : "?") +
                                         ", not a " + names);
}

} // namespace q9::impl
