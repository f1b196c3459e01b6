// The basis library's exception when its message library cannot be loaded.
#include <gtest/gtest.h>

#include "ComException.h"

TEST(BasisKvException, WithoutMessageLibraryReadsUnknown)
{
    ASSERT_EQ(nullptr, LoadLibraryA("k4bxtool.dll"));
    YAV::CBasisKvException e(static_cast<HRESULT>(0x80040201), "pBasis->Lock()", "basis.cpp", 7);
    EXPECT_EQ("Unknown", e.GetMessage());
    EXPECT_EQ(0x80040201u, e.GetCode());
}
