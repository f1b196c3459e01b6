// The class library's exceptions, caught by pointer.
#include <gtest/gtest.h>

#include "RuntimeAllocationFailure.h"
#include "classlib/cstring.h"
#include "classlib/exception.h"

TEST(ClassLibraryException, MemoryExceptionIsStaticAndHasItsText)
{
    CException* caught = nullptr;
    try {
        AfxThrowMemoryException();
    } catch (CException* e) {
        caught = e;
    }
    ASSERT_NE(nullptr, dynamic_cast<CMemoryException*>(caught));
    char text[8];
    // Starts as 7, so that 0 afterwards shows that the call wrote it.
    UINT context = 7;
    EXPECT_TRUE(caught->GetErrorMessage(text, sizeof text, &context));
    // Eight bytes hold seven characters and the terminator: the text is cut, and the call still
    // reports success.
    EXPECT_STREQ("Out of ", text);
    EXPECT_EQ(0u, context);
    caught->Delete();  // static: stays alive
    char full[64] = "";
    EXPECT_TRUE(caught->GetErrorMessage(full, sizeof full));
    EXPECT_STREQ("Out of memory.", full);
}

TEST(ClassLibraryException, BaseHasNoText)
{
    CException* e = new CException;
    // The "x" shows that the buffer is emptied even when there is no text to give.
    char text[16] = "x";
    EXPECT_FALSE(e->GetErrorMessage(text, sizeof text));
    EXPECT_STREQ("", text);
    // This object came from new, so Delete frees it.
    e->Delete();
}

TEST(ClassLibraryException, StringBufferFailureIsAMemoryException)
{
    qortest::RuntimeAllocationFailure outOfMemory(0x1000000);
    ASSERT_TRUE(outOfMemory.Installed());
    CString s = "kept";
    EXPECT_THROW(s.GetBufferSetLength(0x1000000), CMemoryException*);
    // A failed growth leaves the old text in place.
    EXPECT_STREQ("kept", s);
}
