// The list protocol of the engine: a list function hands out one element per call.
#pragma once

#include <cstdint>
#include <type_traits>

#include "EngineResult.h"

// Walks a list: call(mode) runs the list function (presetting its outputs first) with
// M_FIRST, then with M_NEXT; element() takes the outputs after each number 0 (an
// element, more may follow) and 166 (the last element). The walk ends after 166, at 36
// (no element) and at any other number; the answer is that number, so the caller tells
// a complete list (166, 36) from a failure. An element() that answers bool ends the
// walk early by answering false; the walk then answers the number of that element.
template <class Call, class Element>
std::uint32_t WalkEngineList(Call&& call, Element&& element)
{
    for (MODE mode = M_FIRST;; mode = M_NEXT) {
        const EngineResult result(call(mode));
        const std::uint32_t number = result.Number();
        if (!result.Succeeded() && number != kEngineListLast)
            return number;
        if constexpr (std::is_same_v<decltype(element()), bool>) {
            if (!element())
                return number;
        } else {
            element();
        }
        if (number == kEngineListLast)
            return number;
    }
}

// Whether the number that ended a walk means the list is complete.
inline bool EngineListComplete(std::uint32_t number)
{
    return number == kEngineListLast || number == kEngineListEnd;
}
