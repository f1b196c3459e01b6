#pragma once
// For functions that nothing may leave but their answer: the exports of the
// stand-ins' control interfaces, COM methods, the call log's own exports.

namespace standinkit {

// f's answer, or the fallback when it throws.
template <class R, class F>
R Guarded(R fallback, F&& f) noexcept
{
    try {
        return f();
    } catch (...) {
        return fallback;
    }
}

} // namespace standinkit
