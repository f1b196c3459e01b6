// The class-library framing that stored blobs use: text and count forms, the
// string maps' iteration order, the memory file.
#include <gtest/gtest.h>

#include "BlobBytes.h"

#include "classlib/archive.h"
#include "classlib/collections.h"
#include "classlib/file.h"

#include <cstdlib>
#include <functional>
#include <string>

using namespace blobtest;

namespace {

// Runs the given store function against an archive over an empty memory file and returns a copy of
// what arrived there, so a test can compare raw bytes without setting up the file itself.
Bytes Stored(const std::function<void(CArchive&)>& store)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    store(ar);
    // Close comes before the file is looked at, because the archive may still hold written bytes
    // in its own buffer; without it the copy below could be short or empty.
    ar.Close();
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

} // namespace

struct TextForm
{
    size_t length;
    const char* prefix;  // the length bytes in front of the characters
};

class ArchiveTextForms : public ::testing::TestWithParam<TextForm>
{
};

// Checks the prefix and the total size first, then loads the same bytes again. The zero bytes left
// at the end show that the reader took exactly the prefix and the characters.
TEST_P(ArchiveTextForms, LengthPrefixAndRoundTrip)
{
    const TextForm& form = GetParam();
    const CString text(std::string(form.length, 'x'));
    Bytes bytes = Stored([&](CArchive& ar) { ar << text; });
    const Bytes prefix = Hex(form.prefix);
    ASSERT_EQ(prefix.size() + form.length, bytes.size());
    EXPECT_EQ(ToHex(prefix), ToHex(Bytes(bytes.begin(), bytes.begin() + prefix.size())));

    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CString read;
    ar >> read;
    EXPECT_EQ(text, read);
    EXPECT_EQ(0u, ar.GetBytesLeft());
}

// The lengths sit on the borders of the three forms. Up to 254 one byte is enough; from 255 on, ff
// leads a two-byte length; from 0xFFFE on, ff ff ff leads a four-byte one. 0xFFFE cannot use the
// middle form, since ff fe ff marks wide text.
INSTANTIATE_TEST_SUITE_P(Lengths, ArchiveTextForms,
                         ::testing::Values(TextForm{0, "00"}, TextForm{254, "fe"}, TextForm{255, "ff ff 00"},
                                           TextForm{0xFFFD, "ff fd ff"},
                                           TextForm{0xFFFE, "ff ff ff fe ff 00 00"}));

TEST(ArchiveCounts, ShortAndLongForm)
{
    // A count of 0xFFFE still fits the two-byte form, while 0xFFFF is the escape for the long form
    // and so has to be written as ff ff followed by four bytes.
    EXPECT_EQ("fe ff ", ToHex(Stored([](CArchive& ar) { ar.WriteCount(0xFFFE); })));
    EXPECT_EQ("ff ff ff ff 00 00 ", ToHex(Stored([](CArchive& ar) { ar.WriteCount(0xFFFF); })));
    // Six bytes hold 0x10000 in the long form and two more hold 3. Reading 3 afterwards proves
    // that the long form consumed no more than its six bytes.
    Bytes bytes = Hex("ff ff 00 00 01 00  03 00");
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(0x10000u, ar.ReadCount());
    EXPECT_EQ(3u, ar.ReadCount());
}

TEST(ArchiveReading, EndOfDataRaises)
{
    // The prefix promises five characters and two follow.
    Bytes bytes = Hex("05 61 62");
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CString text = "old";
    try {
        ar >> text;
        FAIL() << "read past the end";
    } catch (CArchiveException* e) {
        EXPECT_EQ(CArchiveException::endOfFile, e->m_cause);
        e->Delete();
    }
    EXPECT_STREQ("old", text);
}

// The buckets of hash = hash * 33 + c modulo 17, each from its newest key.
TEST(StringMapOrder, BucketsAscendingNewestFirst)
{
    CMapStringToString map;
    const char* keys[] = {"version", "names", "buildVersion", "languageIds", "TPVersions"};
    // buckets:            16         0        16              4              16
    for (const char* key : keys)
        map.SetAt(key, key);
    std::string order;
    CString key;
    CString value;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, value);
        order += key.GetString();
        order += ' ';
    }
    EXPECT_EQ("names languageIds TPVersions buildVersion version ", order);
    EXPECT_EQ(16u, CMapStringToString::HashKey("version") % 17);

    // A key set again keeps its place; one removed and added again comes first.
    map.SetAt("version", "again");
    // Removing and adding puts TPVersions at the head of bucket 16 again, whereas version only
    // gets a new value and stays last there.
    map.RemoveKey("TPVersions");
    map.SetAt("TPVersions", "back");
    map.RemoveKey("buildVersion");
    order.clear();
    for (POSITION pos = map.GetStartPosition(); pos;) {
        map.GetNextAssoc(pos, key, value);
        order += key.GetString();
        order += ' ';
    }
    EXPECT_EQ("names languageIds TPVersions version ", order);
    EXPECT_TRUE(map.Lookup("version", value));
    EXPECT_STREQ("again", value);
}

TEST(StringMapOrder, BytesAboveAsciiHashAsSignedChars)
{
    // 0xE4 counts as -28: 0 * 33 - 28 = 0xFFFFFFE4.
    EXPECT_EQ(0xFFFFFFE4u, CMapStringToString::HashKey("\xE4"));
}

TEST(MemFile, GrowsAndHandsOverItsBlock)
{
    CMemFile file(16);
    const Bytes data(40, 0x5a);
    file.Write(data.data(), static_cast<UINT>(data.size()));
    EXPECT_EQ(40u, file.GetLength());
    // Writing leaves the position behind the last byte, so the read has to start from the
    // beginning again.
    file.SeekToBegin();
    BYTE read[64];
    EXPECT_EQ(40u, file.Read(read, sizeof read));
    // Detach passes the block to the caller, who must free it, and leaves the file empty.
    BYTE* block = file.Detach();
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0x5a, block[39]);
    std::free(block);
    EXPECT_EQ(0u, file.GetLength());
}

TEST(MemFile, AnAttachedBlockDoesNotGrow)
{
    BYTE block[4] = {1, 2, 3, 4};
    CMemFile file(block, sizeof block);
    file.SeekToEnd();
    const BYTE more = 5;
    try {
        file.Write(&more, 1);
        FAIL() << "wrote past an attached block";
    } catch (CMemoryException* e) {
        e->Delete();
    }
    EXPECT_EQ(4u, file.GetLength());
}
