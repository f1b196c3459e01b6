#pragma once
// How the host's COM interfaces are declared: every method is stdcall and
// answers an HRESULT. Slots are binding: slots 0 to 2 are IUnknown's, and a
// slot that the module does not call is a placeholder (UnusedN, N the slot),
// which the host answers with E_NOTIMPL. Strings are ANSI unless they are
// wide; a 16-byte id is a GUID by value.

#include <windows.h>
#include <unknwn.h>

#include <boost/preprocessor/repetition/repeat_from_to.hpp>

// Placeholders of the slots first to end - 1: UnusedN, N the slot.
#define QOR_UNUSED_SLOT(z, n, data) virtual HRESULT STDMETHODCALLTYPE Unused##n() = 0;
#define QOR_UNUSED_SLOTS(first, end) BOOST_PP_REPEAT_FROM_TO(first, end, QOR_UNUSED_SLOT, ~)

// A constant IID_<itf> and __uuidof(itf) for an interface.
#define QOR_DECLARE_IID(itf, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)                    \
    inline constexpr IID IID_##itf = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}};        \
    __CRT_UUID_DECL(itf, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)
