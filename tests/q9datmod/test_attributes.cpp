// Blobs and user-defined attributes.
#include <cstring>

#include "EngineTest.h"

// Exercises the two kinds of free data an object can carry: a blob of raw bytes, and a set of
// attributes addressed by key. The first test takes a blob from absent through written and read to
// deleted; the second updates, reads, lists and removes attributes. Both show that neighbours stay
// untouched, be it the bytes behind a short read or an object without attributes. Where only the
// class of a failure matters, the answer is masked with 0xFF0000.
TEST_F(EngineTest, BlobsAreWrittenReadAndDeletedAsOpaqueBytes)
{
    const ObjectId group = Id("CPU1/OB1/Tank");
    long length = -1;
    // An object without a blob answers success and length 0. The -1 set before makes a call that
    // writes nothing show up.
    EXPECT_EQ(0u, Number(iec_BlobLengthGet(group, &length, kNoTransaction)));
    EXPECT_EQ(0, length);

    // 300 bytes go past 256, so each byte value occurs, and the NUL at index 0 would stop a string
    // copy at once.
    char bytes[300];
    for (std::size_t i = 0; i < sizeof bytes; ++i)
        bytes[i] = static_cast<char>(i);  // NULs and every byte value
    ASSERT_EQ(0u, Number(iec_BlobWrite(group, sizeof bytes, bytes, kNoTransaction)));
    EXPECT_EQ(0u, Number(iec_BlobLengthGet(group, &length, kNoTransaction)));
    EXPECT_EQ(300, length);

    char back[400] = {};
    long actual = 0;
    EXPECT_EQ(0u, Number(iec_BlobRead(group, sizeof back, &actual, back, kNoTransaction)));
    EXPECT_EQ(300, actual);
    EXPECT_EQ(0, std::memcmp(bytes, back, sizeof bytes));
    // A shorter buffer gets what fits and no more.
    char part[10];
    // bytes[8] is 8, so a 0x7F still found in part[8] proves that the read stopped after eight
    // bytes.
    std::memset(part, 0x7F, sizeof part);
    EXPECT_EQ(0u, Number(iec_BlobRead(group, 8, &actual, part, kNoTransaction)));
    EXPECT_EQ(8, actual);
    EXPECT_EQ(0, std::memcmp(bytes, part, 8));
    EXPECT_EQ(0x7F, part[8]);

    unsigned controlLength = 0;
    EXPECT_EQ(0, q9sim_BlobGet(group, back, sizeof back, &controlLength));
    EXPECT_EQ(300u, controlLength);

    EXPECT_EQ(0u, Number(iec_BlobDelete(group, kNoTransaction)));
    EXPECT_EQ(0u, Number(iec_BlobLengthGet(group, &length, kNoTransaction)));
    EXPECT_EQ(0, length);
    // A negative length is refused. The mask keeps bits 16 to 23, so the rest of the number is
    // left open.
    EXPECT_EQ(0x20000u, Number(iec_BlobWrite(group, -1, bytes, kNoTransaction)) & 0xFF0000);
}

TEST_F(EngineTest, UserDefinedAttributesAreKeptPerObject)
{
    const ObjectId sum = Id("CPU1/Tank/Sum");
    auto uda = [](const char* key, const char* value) {
        GlUda record{};
        SetRecordText(record.key, key);
        SetRecordText(record.value, value);
        return record;
    };
    GlUda a = uda("alpha", "1"), b = uda("beta", "2");
    EXPECT_EQ(0u, Number(gl_UdaUpdate(sum, TRUE, &a, kNoTransaction)));
    EXPECT_EQ(0u, Number(gl_UdaUpdate(sum, TRUE, &b, kNoTransaction)));
    // Without the create flag only an existing attribute is written; a missing one is left out (223).
    GlUda c = uda("gamma", "3");
    EXPECT_EQ(223u, Number(gl_UdaUpdate(sum, FALSE, &c, kNoTransaction)));
    GlUda a2 = uda("alpha", "one");
    EXPECT_EQ(0u, Number(gl_UdaUpdate(sum, FALSE, &a2, kNoTransaction)));

    GlUda get = uda("alpha", "");
    EXPECT_EQ(0u, Number(gl_UdaGet(sum, &get, kNoTransaction)));
    EXPECT_EQ("one", RecordText(get.value));
    GlUda missing = uda("gamma", "");
    // A missing key and an object without attributes give the same number.
    EXPECT_EQ(0x1028Du, Number(gl_UdaGet(sum, &missing, kNoTransaction)));
    EXPECT_EQ(0x1028Du, Number(gl_UdaGet(Id("CPU1/Tank/Ctrl"), &get, kNoTransaction)));

    std::vector<std::pair<std::string, std::string>> listed;
    unsigned long long iter = 0;
    std::vector<std::uint32_t> numbers;
    // The last element comes together with 166, so it is stored before the loop ends; 36 brings no
    // element and ends it earlier.
    for (MODE mode = M_FIRST;; mode = M_NEXT) {
        GlUda out{};
        const std::uint32_t number = Number(gl_UdasGet(mode, sum, &iter, &out, kNoTransaction));
        numbers.push_back(number);
        if (number == 36)
            break;
        listed.emplace_back(RecordText(out.key), RecordText(out.value));
        if (number == 166)
            break;
    }
    EXPECT_EQ((std::vector<std::uint32_t>{0, 166}), numbers);
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{"alpha", "one"}, {"beta", "2"}}), listed);

    // The record still holds the value "1" while "one" is stored, so removal goes by the key
    // alone.
    EXPECT_EQ(0u, Number(gl_UdaRemove(sum, &a, kNoTransaction)));
    EXPECT_EQ(0x1028Du, Number(gl_UdaRemove(sum, &a, kNoTransaction)));
    // With alpha gone, beta is first and last at once: a fresh walk from iter 0 answers 166
    // straight away.
    iter = 0;
    GlUda out{};
    EXPECT_EQ(166u, Number(gl_UdasGet(M_FIRST, sum, &iter, &out, kNoTransaction)));
    EXPECT_EQ("beta", RecordText(out.key));
    iter = 0;
    EXPECT_EQ(36u, Number(gl_UdasGet(M_FIRST, Id("CPU1/Tank/Ctrl"), &iter, &out, kNoTransaction)));
}
