// The bytes of stored blobs: framing, entry order and every value form, against
// vectors written by hand; and the decoding of foreign and damaged blobs.
#include <gtest/gtest.h>

#include "BlobBytes.h"
#include "BlobMap.h"
#include "QORArchive.h"
#include "TPAttribs.h"
#include "Trace.h"
#include "TraceLines.h"
#include "k4tracer_control.h"

#include "classlib/archive.h"
#include "classlib/file.h"

#include <cstring>
#include <functional>
#include <memory>

using namespace blobtest;

namespace {

// DamageLines counts this text in the trace, so it must stay in step with what CBlobMap::Read
// writes there.
const char kDamaged[] = "Deserialization error occured.(copied unknown Blob";

const GUID kGuid = {0x01020304, 0x0506, 0x0708, {0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10}};
const GUID kGuid2 = {0xa1a2a3a4, 0xb1b2, 0xc1c2, {0xd1, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8}};

// The stored form of kGuid. The first three fields are little-endian, so 0x01020304 becomes 04 03
// 02 01, while the last eight bytes keep their order. Both must be changed together.
Bytes GuidBytes()
{
    return Hex("04 03 02 01  06 05  08 07  09 0a 0b 0c 0d 0e 0f 10");
}

// A blob of version 1 for id 0x0001000A10000005 with the one attribute "k".
Bytes SingleAttributeBlob(const Bytes& body)
{
    // The length covers tag and value but not itself. It is spread low byte first, so a body of 12
    // bytes gives 0c 00 00 00.
    const DWORD n = static_cast<DWORD>(body.size());
    return Join({Hex("01 00 00 00"),                // version 1
                 Hex("05 00 00 10 0a 00 01 00"),    // object id
                 Hex("01 00"),                      // one attribute
                 Hex("01"), Ascii("k"),             // key "k"
                 AttributeClassEntry(),
                 Bytes{BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24)},  // body length
                 body});
}

// Encode gets this id and must produce the eight id bytes that SingleAttributeBlob spells out: 05
// 00 00 10 0a 00 01 00. Changing one without the other breaks the comparisons below.
const ObjectId kId = 0x0001000A10000005ull;

// Callers often pass a temporary and query the map after it is gone, so the map has to hold its
// own copy of each attribute body and must not point into these bytes.
std::unique_ptr<CBlobMap> Decoded(const Bytes& bytes)
{
    std::unique_ptr<CBlobMap> map(new CBlobMap);
    map->Decode(bytes.data(), bytes.size());
    return map;
}

class TraceCapture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Lines left by an earlier test are dropped before the trace is installed, so that
        // DamageLines counts just those of the running test.
        k4tracer_Reset();
        YAV::SetTrace(&m_trace);
    }
    // The trace object is a member of the fixture and dies with it, so it has to be taken out of
    // use here first.
    void TearDown() override { YAV::ClearTrace(); }
    int DamageLines() { return qortest::CountTraceLines(YAV::TRACE_LEVEL_WARNING, "CBlobMap::Read", kDamaged); }

    qortest::CallLog m_calls;
    YAV::CTrace m_trace{YAV::TRACE_MODULE_ID, YAV::TRACE_COMPONENT_ID, nullptr};
};

} // namespace

TEST(BlobFormat, OneTextAttribute)
{
    CBlobMap map;
    map.SetVersion(1);
    map.SetAttribute<BLOBATTR_STRING>("fullPath", "ab");
    const Bytes expected = Join({Hex("01 00 00 00"),                // version
                                 Hex("05 00 00 10 0a 00 01 00"),    // object id
                                 Hex("01 00"),                      // count 1
                                 Hex("08"), Ascii("fullPath"),      // key
                                 AttributeClassEntry(),             // first entry: the class
                                 Hex("0c 00 00 00"),                // body length 12
                                 Hex("05 00 00 00"),                // tag 5, text
                                 Hex("02 00 00 00"),                // two ANSI bytes
                                 Hex("61 00 62 00")});              // 'a' 'b'
    // Writing and reading are checked separately against the bytes written by hand. A plain round
    // trip would not notice a mistake that Encode and Decode share.
    EXPECT_EQ(ToHex(expected), ToHex(map.Encode(kId)));

    std::unique_ptr<CBlobMap> read = Decoded(expected);
    EXPECT_EQ(1u, read->GetVersion());
    EXPECT_EQ(kId, read->GetObjectId());
    CString text;
    ASSERT_TRUE(read->GetAttribute<BLOBATTR_STRING>("fullPath", &text));
    EXPECT_STREQ("ab", text);
}

// Three keys in three buckets, and two keys in one bucket (the one set last first).
TEST(BlobFormat, EntryOrderAndClassReferences)
{
    // The keys are set in an order unlike the stored one. The blob lists them by ascending bucket,
    // 1, 14, 16 and 16, and the class is spelled out for the first stored entry, OwnerId, which
    // was set third. The entries after it refer back to that class.
    CBlobMap map;
    map.SetVersion(7);
    map.SetAttribute<BLOBATTR_LONG>("XMLid", 3);            // bucket 14
    map.SetAttribute<BLOBATTR_STRING>("version", "v");      // bucket 16
    map.SetAttribute<BLOBATTR_INT64>("OwnerId", 9);         // bucket 1
    map.SetAttribute<BLOBATTR_STRING>("buildVersion", "");  // bucket 16
    const Bytes expected = Join({Hex("07 00 00 00"),                         // version 7
                                 Hex("05 00 00 10 0a 00 01 00"),             // object id
                                 Hex("04 00"),                               // count 4
                                 Hex("07"), Ascii("OwnerId"),                // bucket 1
                                 AttributeClassEntry(),
                                 Hex("0c 00 00 00"),                         // body length
                                 Hex("08 00 00 00 09 00 00 00 00 00 00 00"), // tag 8, 9
                                 Hex("05"), Ascii("XMLid"),                  // bucket 14
                                 AttributeClassRef(),
                                 Hex("08 00 00 00"),                         // body length
                                 Hex("0b 00 00 00 03 00 00 00"),             // tag 11, 3
                                 Hex("0c"), Ascii("buildVersion"),           // bucket 16, set last
                                 AttributeClassRef(),
                                 Hex("08 00 00 00"),                         // body length
                                 Hex("05 00 00 00 00 00 00 00"),             // tag 5, empty text
                                 Hex("07"), Ascii("version"),                // bucket 16, set first
                                 AttributeClassRef(),
                                 Hex("0a 00 00 00"),                         // body length
                                 Hex("05 00 00 00 01 00 00 00 76 00")});     // tag 5, "v"
    EXPECT_EQ(ToHex(expected), ToHex(map.Encode(kId)));

    // Setting a key again keeps its place.
    map.SetAttribute<BLOBATTR_STRING>("version", "v");
    // If setting a key again moved it to the front of bucket 16, version would now come before
    // buildVersion and the bytes would differ.
    EXPECT_EQ(ToHex(expected), ToHex(map.Encode(kId)));
}

// Every value form, written and read back.
struct ValueCase
{
    const char* name;
    // Stores the value under the key "k", the one SingleAttributeBlob uses.
    std::function<void(CBlobMap&)> set;
    // Tag and value as stored, without the length in front, which SingleAttributeBlob adds.
    Bytes body;
    // Runs twice on the same map, so it must not depend on what an earlier run read.
    std::function<void(CBlobMap&)> check;
};

// GoogleTest finds this overload by the argument type and shows the name in its messages;
// otherwise it would dump the bytes of the structure.
void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class BlobValueForms : public ::testing::TestWithParam<ValueCase>
{
};

TEST_P(BlobValueForms, WrittenAndRead)
{
    const ValueCase& c = GetParam();
    CBlobMap map;
    map.SetVersion(1);
    c.set(map);
    EXPECT_EQ(ToHex(SingleAttributeBlob(c.body)), ToHex(map.Encode(kId)));
    // The map is decoded from the hand-written bytes and not from the output of Encode, so a
    // failure here points at the reading side.
    std::unique_ptr<CBlobMap> read = Decoded(SingleAttributeBlob(c.body));
    c.check(*read);
    // Decoding starts at the tag however often the attribute is read.
    c.check(*read);
}

// The value is captured by copy, since the returned function runs long after the table row that
// built it was evaluated.
template <BLOBATTR_TYPE Tag>
std::function<void(CBlobMap&)> Set(BlobValueT<Tag> value)
{
    return [value](CBlobMap& map) { map.SetAttribute<Tag>("k", value); };
}

// The target starts out value-initialized. That matters for the vector tags, where GetAttribute
// appends: any element already there would make the comparison fail. A failed ASSERT_TRUE leaves
// just this function, not the test that calls it.
template <BLOBATTR_TYPE Tag>
std::function<void(CBlobMap&)> Expect(BlobValueT<Tag> expected)
{
    return [expected](CBlobMap& map) {
        BlobValueT<Tag> value{};
        ASSERT_TRUE(map.GetAttribute<Tag>("k", &value));
        EXPECT_TRUE(value == expected);
    };
}

// Builds variants such as VT_NULL by letting the caller fill a raw VARIANT. Attach moves the
// contents into the result without copying, so v must not be cleared afterwards; for a string that
// would free memory the result now owns.
COleVariant Variant(VARTYPE vt, std::function<void(VARIANT&)> fill)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    fill(v);
    COleVariant var;
    var.Attach(v);
    return var;
}

// A currency value is a 64-bit count of ten-thousandths split into halves. Currency(2, -1) is -1 *
// 2^32 + 2 = -4294967294 of them, and the halves are stored low one first.
CY Currency(ULONG lo, LONG hi)
{
    CY cy;
    cy.Lo = lo;
    cy.Hi = hi;
    return cy;
}

// Each body begins with a four-byte tag, and numbers follow low byte first, so -5 is fb ff ff ff.
// Vectors carry a four-byte element count, the string map a two-byte one. In a variant the
// two-byte type follows the tag, and a boolean is stored as ff ff for true even if it was given as
// 1. Tag 12, the object list, has a test of its own because its elements are objects with an
// owner.
const ValueCase kValueCases[] = {
    {"Int", Set<BLOBATTR_INT>(-5), Hex("00 00 00 00  fb ff ff ff"), Expect<BLOBATTR_INT>(-5)},
    {"Uint", Set<BLOBATTR_UINT>(0x01020304), Hex("01 00 00 00  04 03 02 01"), Expect<BLOBATTR_UINT>(0x01020304)},
    {"BoolTrue", Set<BLOBATTR_BOOL>(true), Hex("02 00 00 00  01"), Expect<BLOBATTR_BOOL>(true)},
    {"BoolFalse", Set<BLOBATTR_BOOL>(false), Hex("02 00 00 00  00"), Expect<BLOBATTR_BOOL>(false)},
    {"Enum", Set<BLOBATTR_ENUM>(3), Hex("03 00 00 00  03 00 00 00"), Expect<BLOBATTR_ENUM>(3)},
    {"UintVector", Set<BLOBATTR_UINT_VECTOR>({1, 2}),
     Hex("04 00 00 00  02 00 00 00  01 00 00 00  02 00 00 00"),   // tag, count, elements
     Expect<BLOBATTR_UINT_VECTOR>({1, 2})},
    {"String", Set<BLOBATTR_STRING>("ab"), Hex("05 00 00 00  02 00 00 00  61 00 62 00"),
     Expect<BLOBATTR_STRING>("ab")},
    {"EmptyString", Set<BLOBATTR_STRING>(""), Hex("05 00 00 00  00 00 00 00"), Expect<BLOBATTR_STRING>("")},
    {"StringVector", Set<BLOBATTR_STRING_VECTOR>({"a", "bc"}),
     Hex("06 00 00 00  02 00 00 00  01 00 00 00 61 00  02 00 00 00 62 00 63 00"),  // tag, count, texts
     Expect<BLOBATTR_STRING_VECTOR>({"a", "bc"})},
    {"Guid", Set<BLOBATTR_GUID>(kGuid), Join({Hex("07 00 00 00"), GuidBytes()}), Expect<BLOBATTR_GUID>(kGuid)},
    {"Int64", Set<BLOBATTR_INT64>(0x0102030405060708ull), Hex("08 00 00 00  08 07 06 05 04 03 02 01"),
     Expect<BLOBATTR_INT64>(0x0102030405060708ull)},
    {"DateAndTime", Set<BLOBATTR_DATE_AND_TIME>(IEC_DateAndTime{{0x11, 0x12, 0x13, 0x14, 0x15, 0x16}}),
     Hex("09 00 00 00  11 12 13 14  15 16"),
     [](CBlobMap& map) {
         // Read and kept nothing of.
         IEC_DateAndTime value{{1, 2, 3, 4, 5, 6}};
         // The call reports success, yet the first byte keeps its 1 and does not become the stored
         // 0x11. For this tag a true result does not mean that the target was filled.
         EXPECT_TRUE(map.GetAttribute<BLOBATTR_DATE_AND_TIME>("k", &value));
         EXPECT_EQ(1, value.engine1[0]);
     }},
    {"VariantEmpty", Set<BLOBATTR_VARIANT>(COleVariant()), Hex("0a 00 00 00  00 00"),
     Expect<BLOBATTR_VARIANT>(COleVariant())},
    {"VariantNull", Set<BLOBATTR_VARIANT>(Variant(VT_NULL, [](VARIANT&) {})), Hex("0a 00 00 00  01 00"),
     Expect<BLOBATTR_VARIANT>(Variant(VT_NULL, [](VARIANT&) {}))},
    {"VariantI2", Set<BLOBATTR_VARIANT>(COleVariant(short(-2))), Hex("0a 00 00 00  02 00  fe ff"),
     Expect<BLOBATTR_VARIANT>(COleVariant(short(-2)))},
    {"VariantI4", Set<BLOBATTR_VARIANT>(COleVariant(LONG(7))), Hex("0a 00 00 00  03 00  07 00 00 00"),
     Expect<BLOBATTR_VARIANT>(COleVariant(LONG(7)))},
    {"VariantR4", Set<BLOBATTR_VARIANT>(COleVariant(1.5f)), Hex("0a 00 00 00  04 00  00 00 c0 3f"),
     Expect<BLOBATTR_VARIANT>(COleVariant(1.5f))},
    {"VariantR8", Set<BLOBATTR_VARIANT>(COleVariant(2.0)), Hex("0a 00 00 00  05 00  00 00 00 00 00 00 00 40"),
     Expect<BLOBATTR_VARIANT>(COleVariant(2.0))},
    {"VariantCy", Set<BLOBATTR_VARIANT>(COleVariant(Currency(2, -1))),
     Hex("0a 00 00 00  06 00  02 00 00 00  ff ff ff ff"),   // tag, vt, low half, high half
     Expect<BLOBATTR_VARIANT>(COleVariant(Currency(2, -1)))},
    {"VariantDate", Set<BLOBATTR_VARIANT>(COleVariant(1.0, VT_DATE)),
     Hex("0a 00 00 00  07 00  00 00 00 00 00 00 f0 3f"), Expect<BLOBATTR_VARIANT>(COleVariant(1.0, VT_DATE))},
    {"VariantBstr", Set<BLOBATTR_VARIANT>(COleVariant("ab")),
     Hex("0a 00 00 00  08 00  04 00 00 00  61 00 62 00"),   // tag, vt, byte length, units
     Expect<BLOBATTR_VARIANT>(COleVariant("ab"))},
    {"VariantEmptyBstr", Set<BLOBATTR_VARIANT>(COleVariant("")), Hex("0a 00 00 00  08 00  00 00 00 00"),
     [](CBlobMap& map) {
         COleVariant value;
         ASSERT_TRUE(map.GetAttribute<BLOBATTR_VARIANT>("k", &value));
         EXPECT_EQ(VT_BSTR, value.vt);
         // An empty string comes back as VT_BSTR with a null pointer, which by COM convention is a
         // valid empty string. Code that uses the pointer has to allow for null.
         EXPECT_EQ(nullptr, value.bstrVal);
     }},
    {"VariantError", Set<BLOBATTR_VARIANT>(COleVariant(LONG(0x80004005), VT_ERROR)),
     Hex("0a 00 00 00  0a 00  05 40 00 80"), Expect<BLOBATTR_VARIANT>(COleVariant(LONG(0x80004005), VT_ERROR))},
    {"VariantBool", Set<BLOBATTR_VARIANT>(COleVariant(short(1), VT_BOOL)), Hex("0a 00 00 00  0b 00  ff ff"),
     Expect<BLOBATTR_VARIANT>(COleVariant(short(1), VT_BOOL))},
    {"VariantUi1", Set<BLOBATTR_VARIANT>(COleVariant(BYTE(0x7f))), Hex("0a 00 00 00  11 00  7f"),
     Expect<BLOBATTR_VARIANT>(COleVariant(BYTE(0x7f)))},
    {"Long", Set<BLOBATTR_LONG>(-1), Hex("0b 00 00 00  ff ff ff ff"), Expect<BLOBATTR_LONG>(-1)},
    {"StringMap",
     [](CBlobMap& map) {
         // "9" is set first but stored second, because bucket 4 comes before bucket 6. The
         // expected bytes therefore begin with "7".
         CMapStringToString texts;
         texts.SetAt("9", "y");     // bucket 6
         texts.SetAt("7", "x");     // bucket 4
         map.SetAttribute<BLOBATTR_STRING_MAP>("k", texts);
     },
     Join({Hex("0d 00 00 00"),              // tag 13
           Hex("02 00"),                    // count 2
           Hex("01"), Ascii("7"), Hex("01"), Ascii("x"),
           Hex("01"), Ascii("9"), Hex("01"), Ascii("y")}),
     [](CBlobMap& map) {
         // Reading merges into the map it is given. "7" is overwritten, "9" is added and "1",
         // which the blob does not name, survives, which makes three entries.
         CMapStringToString texts;
         texts.SetAt("7", "old");
         texts.SetAt("1", "kept");
         ASSERT_TRUE(map.GetAttribute<BLOBATTR_STRING_MAP>("k", &texts));
         CString value;
         EXPECT_EQ(3, texts.GetCount());
         EXPECT_TRUE(texts.Lookup("7", value) && value == "x");
         EXPECT_TRUE(texts.Lookup("9", value) && value == "y");
         EXPECT_TRUE(texts.Lookup("1", value) && value == "kept");
     }},
    {"Int64Vector", Set<BLOBATTR_INT64_VECTOR>({5, 7}),
     Hex("0e 00 00 00  02 00 00 00  05 00 00 00 00 00 00 00  07 00 00 00 00 00 00 00"),
     Expect<BLOBATTR_INT64_VECTOR>({5, 7})},
    {"LongVector", Set<BLOBATTR_LONG_VECTOR>({-1, 2}), Hex("0f 00 00 00  02 00 00 00  ff ff ff ff  02 00 00 00"),
     Expect<BLOBATTR_LONG_VECTOR>({-1, 2})},
    {"GuidVector", Set<BLOBATTR_GUID_VECTOR>({kGuid}), Join({Hex("10 00 00 00  01 00 00 00"), GuidBytes()}),
     Expect<BLOBATTR_GUID_VECTOR>({kGuid})},
    {"GuidVectorVector", Set<BLOBATTR_GUID_VECTOR_VECTOR>({{kGuid}, {}}),
     Join({Hex("11 00 00 00"),              // tag 17
           Hex("02 00 00 00"),              // two lists
           Hex("01 00 00 00"), GuidBytes(), // one GUID
           Hex("00 00 00 00")}),            // none
     Expect<BLOBATTR_GUID_VECTOR_VECTOR>({{kGuid}, {}})},
    {"BoolVector", Set<BLOBATTR_BOOL_VECTOR>({1, 0, 1}), Hex("12 00 00 00  03 00 00 00  01 00 01"),
     Expect<BLOBATTR_BOOL_VECTOR>({1, 0, 1})},
};

// The row names become part of the test names, so they must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(AllTags, BlobValueForms, ::testing::ValuesIn(kValueCases),
                         [](const ::testing::TestParamInfo<ValueCase>& info) { return info.param.name; });

// The object list holds library elements; each attribute counts class indices afresh.
TEST(BlobFormat, ObjectListOfLibraryElements)
{
    // The list holds plain pointers and does not own its elements; a and b live on the stack and
    // must outlast the Encode call below.
    CObList elements;
    // The GUIDs, the flag and the type list are filled here on purpose: the expected body has no
    // room for them, and the reading half checks that they come back as defaults.
    CTPAttribs a("A", "1.0", 7, kGuid, kGuid2, 1, {kGuid});
    CTPAttribs b("B", "2.0", 9, GUID_NULL, GUID_NULL, 0, {});
    elements.AddTail(&a);
    elements.AddTail(&b);
    CBlobMap map;
    map.SetVersion(1);
    map.SetAttribute<BLOBATTR_OBJECT_LIST>("k", elements);
    // In 01 80 the top bit marks a class reference and the rest is index 1, the CTPAttribs class.
    // CBlobAttribute, named earlier in the enclosing blob, does not count here, because the body
    // has its own numbering.
    const Bytes body = Join({Hex("0c 00 00 00"),                              // tag 12
                             Hex("02 00"),                                    // count 2
                             Hex("ff ff 00 00 0a 00"), Ascii("CTPAttribs"),   // class entry
                             Hex("01"), Ascii("A"), Hex("03"), Ascii("1.0"),  // name, version text
                             Hex("07 00 00 00"),                              // language id
                             Hex("01 80"),                                    // class reference
                             Hex("01"), Ascii("B"), Hex("03"), Ascii("2.0"),
                             Hex("09 00 00 00")});
    EXPECT_EQ(ToHex(SingleAttributeBlob(body)), ToHex(map.Encode(kId)));

    std::unique_ptr<CBlobMap> read = Decoded(SingleAttributeBlob(body));
    CObList list;
    ASSERT_TRUE(read->GetAttribute<BLOBATTR_OBJECT_LIST>("k", &list));
    ASSERT_EQ(2, list.GetCount());
    POSITION pos = list.GetHeadPosition();
    CTPAttribs* first = static_cast<CTPAttribs*>(list.GetNext(pos));
    CTPAttribs* second = static_cast<CTPAttribs*>(list.GetNext(pos));
    EXPECT_NE(first, second);
    EXPECT_STREQ("A", first->GetName());
    EXPECT_STREQ("1.0", first->GetTPVersion());
    EXPECT_EQ(7, first->GetLanguageId());
    // Name, version text and language id are what an element stores. The GUID was kGuid before
    // writing and is GUID_NULL after reading, and the flag goes from 1 to 0.
    EXPECT_TRUE(IsEqualGUID(GUID_NULL, first->GetRtTypeGuid()));
    EXPECT_TRUE(first->GetTypeIDMappedTPs().empty());
    EXPECT_EQ(0, first->GetIsLib());
    EXPECT_STREQ("B", second->GetName());
    EXPECT_EQ(9, second->GetLanguageId());
    // Reading creates the elements on the heap and hands them to the caller. The list would drop
    // its pointers without deleting them.
    while (!list.IsEmpty())
        delete list.RemoveHead();
}

// Reading of what other writers store.

TEST(BlobRead, TextUpToItsFirstNulUnit)
{
    // The length announces three units: 'a', a NUL and 'b'. The text ends at the NUL, so the 'b'
    // is lost although its bytes are present.
    const Bytes body = Hex("05 00 00 00  03 00 00 00  61 00 00 00 62 00");
    CString text = "old";
    ASSERT_TRUE(Decoded(SingleAttributeBlob(body))->GetAttribute<BLOBATTR_STRING>("k", &text));
    EXPECT_STREQ("a", text);
}

TEST(BlobRead, VectorsAppendToWhatTheTargetHolds)
{
    std::unique_ptr<CBlobMap> map = Decoded(SingleAttributeBlob(Join({Hex("10 00 00 00  01 00 00 00"), GuidBytes()})));
    TGuidVector guids{kGuid2, kGuid2};
    ASSERT_TRUE(map->GetAttribute<BLOBATTR_GUID_VECTOR>("k", &guids));
    // Two GUIDs were there and one is added behind them, at index 2. A caller that wants just the
    // stored elements must pass an empty vector.
    ASSERT_EQ(3u, guids.size());
    EXPECT_TRUE(IsEqualGUID(kGuid2, guids[1]));
    EXPECT_TRUE(IsEqualGUID(kGuid, guids[2]));
}

TEST(BlobRead, AnotherTagOrAnAbsentKeyLeavesTheValue)
{
    // The entry has tag 11 and the value 5. An enumeration is also stored in four bytes, so
    // nothing but the tag keeps it from being read as one.
    std::unique_ptr<CBlobMap> map = Decoded(SingleAttributeBlob(Hex("0b 00 00 00  05 00 00 00")));
    int value = 2;
    EXPECT_FALSE(map->GetAttribute<BLOBATTR_ENUM>("k", &value));
    EXPECT_FALSE(map->GetAttribute<BLOBATTR_ENUM>("other", &value));
    EXPECT_EQ(2, value);
    LONG xmlId = 0;
    // The same entry still answers to its own tag, so the refused request before it has done no
    // harm.
    EXPECT_TRUE(map->GetAttribute<BLOBATTR_LONG>("k", &xmlId));
    EXPECT_EQ(5, xmlId);
}

// The entries are added in their stored order, so a map read back and written
// again names its keys of one bucket newest first: the one stored last first.
TEST(BlobRead, StringMapEntriesAreAddedInTheirStoredOrder)
{
    const Bytes stored = Join({Hex("0d 00 00 00  02 00"),                          // tag 13, two entries
                               Hex("04"), Ascii("1031"), Hex("02"), Ascii("de"),   // bucket 14
                               Hex("04"), Ascii("1053"), Hex("02"), Ascii("sv")}); // bucket 14
    CMapStringToString texts;
    ASSERT_TRUE(Decoded(SingleAttributeBlob(stored))->GetAttribute<BLOBATTR_STRING_MAP>("k", &texts));
    CBlobMap map;
    map.SetVersion(1);
    map.SetAttribute<BLOBATTR_STRING_MAP>("k", texts);
    const Bytes rewritten = Join({Hex("0d 00 00 00  02 00"),
                                  Hex("04"), Ascii("1053"), Hex("02"), Ascii("sv"),
                                  Hex("04"), Ascii("1031"), Hex("02"), Ascii("de")});
    // Reading and writing again swaps the two entries: 1031 was stored first and is now second.
    // Equal contents therefore do not imply equal bytes, and a comparison of blobs cannot stand in
    // for a comparison of maps.
    EXPECT_EQ(ToHex(SingleAttributeBlob(rewritten)), ToHex(map.Encode(kId)));
}

TEST(BlobRead, BooleansTakeAnyNonZeroByte)
{
    bool flag = false;
    EXPECT_TRUE(Decoded(SingleAttributeBlob(Hex("02 00 00 00  7f")))->GetAttribute<BLOBATTR_BOOL>("k", &flag));
    EXPECT_TRUE(flag);
    std::vector<BYTE> flags;
    EXPECT_TRUE(Decoded(SingleAttributeBlob(Hex("12 00 00 00  02 00 00 00  00 05")))
                    ->GetAttribute<BLOBATTR_BOOL_VECTOR>("k", &flags));
    // The stored 05 arrives as 1, so a flag taken from the vector can be compared with 1 and
    // written back in the usual form.
    EXPECT_EQ((std::vector<BYTE>{0, 1}), flags);
}

// Values that end early or carry nothing.
struct DamagedValueCase
{
    const char* name;
    Bytes body;
    // Zero means success with the missing bytes taken as zero. Absent means a false result without
    // an exception. Raises means a CArchiveException. NoElements means success with nothing added
    // to the target.
    enum Outcome { Zero, Absent, Raises, NoElements } outcome;
};

void PrintTo(const DamagedValueCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedValues : public ::testing::TestWithParam<DamagedValueCase>
{
};

TEST_P(DamagedValues, KeepTheTargetOrRaise)
{
    const DamagedValueCase& c = GetParam();
    std::unique_ptr<CBlobMap> map = Decoded(SingleAttributeBlob(c.body));
    // The tags in use are below 256, so the first byte identifies them. A body too short for a tag
    // gets 0xff and ends in the default branch, which fails the test.
    const DWORD tag = c.body.size() >= 4 ? c.body[0] : 0xff;
    bool got = false;
    bool raised = false;
    bool untouched = true;
    try {
        switch (tag) {
        case BLOBATTR_INT: {
            int value = 77;
            got = map->GetAttribute<BLOBATTR_INT>("k", &value);
            untouched = value == 77;
            if (c.outcome == DamagedValueCase::Zero) {
                // The two bytes present are 01 02 and the upper two count as zero, which gives
                // 0x00000201.
                EXPECT_EQ(0x0201, value);
            }
            break;
        }
        case BLOBATTR_STRING: {
            CString value = "old";
            got = map->GetAttribute<BLOBATTR_STRING>("k", &value);
            untouched = value == "old";
            break;
        }
        case BLOBATTR_VARIANT: {
            COleVariant value(LONG(77));
            got = map->GetAttribute<BLOBATTR_VARIANT>("k", &value);
            untouched = value == COleVariant(LONG(77));
            break;
        }
        case BLOBATTR_OBJECT_LIST: {
            CObList value;
            got = map->GetAttribute<BLOBATTR_OBJECT_LIST>("k", &value);
            untouched = value.IsEmpty();
            while (!value.IsEmpty())
                delete value.RemoveHead();
            break;
        }
        case BLOBATTR_STRING_MAP: {
            CMapStringToString value;
            // One entry is there beforehand, so a count still at one afterwards means that nothing
            // was added.
            value.SetAt("1", "kept");
            got = map->GetAttribute<BLOBATTR_STRING_MAP>("k", &value);
            untouched = value.GetCount() == 1;
            break;
        }
        case BLOBATTR_INT64_VECTOR: {
            // The damaged row announces two elements and holds one whole one, the 5. A reader that
            // appended while reading would leave two elements here; one that collects first leaves
            // the single 1.
            std::vector<ULONGLONG> value{1};
            got = map->GetAttribute<BLOBATTR_INT64_VECTOR>("k", &value);
            untouched = value.size() == 1;
            break;
        }
        case BLOBATTR_STRING_VECTOR: {
            // The first text, "a", is complete and the second is cut. The target has to stay empty
            // all the same: a list is delivered whole or not at all.
            std::vector<CString> value;
            got = map->GetAttribute<BLOBATTR_STRING_VECTOR>("k", &value);
            untouched = value.empty();
            break;
        }
        default:
            FAIL() << "no reader for tag " << tag;
        }
    } catch (CArchiveException* e) {
        // Just these four causes count as damage. An archive exception with another cause leaves
        // raised false, and a row that expects Raises then fails.
        raised = e->m_cause == CArchiveException::endOfFile || e->m_cause == CArchiveException::badClass ||
                 e->m_cause == CArchiveException::badSchema || e->m_cause == CArchiveException::badIndex;
        // Exceptions of this class library are thrown as pointers, and whoever catches one has to
        // release it with Delete.
        e->Delete();
    }
    switch (c.outcome) {
    case DamagedValueCase::Zero:
        EXPECT_TRUE(got);
        break;
    case DamagedValueCase::Absent:
        EXPECT_FALSE(got);
        EXPECT_FALSE(raised);
        break;
    case DamagedValueCase::NoElements:
        EXPECT_TRUE(got);
        break;
    case DamagedValueCase::Raises:
        EXPECT_TRUE(raised);
        break;
    }
    // Zero is the outcome in which the target is meant to change, from 77 to 0x0201, so it is left
    // out of this check.
    if (c.outcome != DamagedValueCase::Zero) {
        EXPECT_TRUE(untouched);
    }
}

// Scalars tolerate missing bytes, while texts and vectors with too few are reported as absent. A
// vector count of 0x80000000 is taken as no elements. Variant types that cannot be stored, such as
// 0x4003 (a LONG by reference), 0x2003 (an array) or 9 (an object), are absent too, but a variant
// of a supported type that is cut short raises. Object lists and string maps raise on damage. In
// the row with an earlier object the class has index 1 and the first element index 2, which is why
// 02 00 names that element.
const DamagedValueCase kDamagedValueCases[] = {
    {"ScalarMissingBytesAreZero", Hex("00 00 00 00  01 02"), DamagedValueCase::Zero},
    {"TextLongerThanItsBytes", Hex("05 00 00 00  03 00 00 00  61 00"), DamagedValueCase::Absent},
    {"TextWithoutLength", Hex("05 00 00 00  03 00"), DamagedValueCase::Absent},
    {"VectorCountBeyondItsBytes", Hex("0e 00 00 00  02 00 00 00  05 00 00 00 00 00 00 00"), DamagedValueCase::Absent},
    {"VectorCountWithTopBit", Hex("0e 00 00 00  00 00 00 80"), DamagedValueCase::NoElements},
    {"TextVectorWithACutText", Hex("06 00 00 00  02 00 00 00  01 00 00 00 61 00  02 00 00 00 62 00"),
     DamagedValueCase::Absent},
    {"VariantByReference", Hex("0a 00 00 00  03 40  07 00 00 00"), DamagedValueCase::Absent},
    {"VariantArray", Hex("0a 00 00 00  03 20"), DamagedValueCase::Absent},
    {"VariantObject", Hex("0a 00 00 00  09 00  00 00 00 00"), DamagedValueCase::Absent},
    {"VariantUnknownType", Hex("0a 00 00 00  48 00"), DamagedValueCase::Absent},
    {"VariantCut", Hex("0a 00 00 00  03 00  07 00"), DamagedValueCase::Raises},
    {"VariantWithoutType", Hex("0a 00 00 00  03"), DamagedValueCase::Raises},
    {"VariantBstrLongerThanItsBytes", Hex("0a 00 00 00  08 00  ff ff ff 7f  61 00"), DamagedValueCase::Raises},
    {"ObjectListCut", Join({Hex("0c 00 00 00  02 00  ff ff 00 00 0a 00"), Ascii("CTPAttribs"),
                            Hex("01 41 03"), Ascii("1.0"), Hex("07 00 00 00  01 80  01 42")}),
     DamagedValueCase::Raises},
    {"ObjectListCountBeyondItsBytes", Hex("0c 00 00 00  ff ff  ff ff ff 0f"), DamagedValueCase::Raises},
    {"ObjectListOfAnotherClass", Join({Hex("0c 00 00 00  01 00  ff ff 00 00 0a 00"), Ascii("CTPAttribX"),
                                       Hex("01 41 00 07 00 00 00")}),
     DamagedValueCase::Raises},
    {"ObjectListOfAnotherSchema", Join({Hex("0c 00 00 00  01 00  ff ff 01 00 0a 00"), Ascii("CTPAttribs"),
                                        Hex("01 41 00 07 00 00 00")}),
     DamagedValueCase::Raises},
    {"ObjectListWithANullObject", Hex("0c 00 00 00  01 00  00 00"), DamagedValueCase::Raises},
    {"ObjectListReferringToAnEarlierObject",
     Join({Hex("0c 00 00 00  02 00  ff ff 00 00 0a 00"), Ascii("CTPAttribs"), Hex("01 41 00 07 00 00 00"),
           Hex("02 00")}),   // object index 2: the first element once more
     DamagedValueCase::Raises},
    {"ObjectListReferringToAnUnknownClass", Hex("0c 00 00 00  01 00  01 80"), DamagedValueCase::Raises},
    {"StringMapCut", Join({Hex("0d 00 00 00  01 00  04"), Ascii("1031"), Hex("05 61")}), DamagedValueCase::Raises},
    {"StringMapKeyLongerThanItsBytes", Hex("0d 00 00 00  01 00  ff ff ff ff ff ff 7f 61"),
     DamagedValueCase::Raises},
};

INSTANTIATE_TEST_SUITE_P(Forms, DamagedValues, ::testing::ValuesIn(kDamagedValueCases),
                         [](const ::testing::TestParamInfo<DamagedValueCase>& info) { return info.param.name; });

// The attribute section: entries read whole before the damage are kept.

Bytes Header(const char* count)
{
    return Join({Hex("05 00 00 00"),              // version 5
                 Hex("01 00 00 00 00 00 00 00"),  // object id 1
                 Hex(count)});
}

// An integer attribute with the value 1: tag 0 in four bytes, then the number in four.
const Bytes kIntBody = Hex("00 00 00 00  01 00 00 00");

TEST_F(TraceCapture, SectionCutInsideTheThirdEntryKeepsTwo)
{
    Bytes bytes = Join({Header("03 00"), AttributeEntry("a", true, kIntBody), AttributeEntry("b", false, kIntBody),
                        AttributeEntry("c", false, kIntBody)});
    // Takes three bytes off the body of "c", which leaves five of the eight it announces. The two
    // entries in front of it are complete.
    bytes.resize(bytes.size() - 3);
    std::unique_ptr<CBlobMap> map = Decoded(bytes);
    EXPECT_EQ(5u, map->GetVersion());
    EXPECT_EQ(2, map->GetCount());
    int value = 0;
    EXPECT_TRUE(map->GetAttribute<BLOBATTR_INT>("a", &value));
    EXPECT_TRUE(map->GetAttribute<BLOBATTR_INT>("b", &value));
    EXPECT_FALSE(map->GetAttribute<BLOBATTR_INT>("c", &value));
    // The damage is traced once for the section, and Decode returns normally; the warning and the
    // lower count are the signs that something was lost.
    EXPECT_EQ(1, DamageLines());
}

struct SectionCase
{
    const char* name;
    // The whole blob, header included, unlike the bodies in the tables above.
    Bytes bytes;
    int entries;     // entries kept
    int damageLines; // trace lines written
};

void PrintTo(const SectionCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture already derives from ::testing::Test through TraceCapture, so it takes just the
// parameter interface; TestWithParam would bring in a second Test base.
class AttributeSections : public TraceCapture, public ::testing::WithParamInterface<SectionCase>
{
};

TEST_P(AttributeSections, KeepWhatWasReadWhole)
{
    const SectionCase& c = GetParam();
    std::unique_ptr<CBlobMap> map = Decoded(c.bytes);
    // The count in the blob is an upper limit, not a promise: with nine announced and two present,
    // the map holds two.
    EXPECT_EQ(c.entries, map->GetCount());
    EXPECT_EQ(c.damageLines, DamageLines());
}

// A section that is damaged gives one line, however large the gap: a count of 0xFFFFFFFF with one
// entry keeps that entry and stops. A count of zero is a complete section without a line, but a
// missing count is damage. Keys may use a longer length form than they need, such as ff 01 00 for
// one character, while the wide form ff fe ff is refused. Lengths like 0x7FFFFFFF must be checked
// against the bytes left before they are used.
const SectionCase kSectionCases[] = {
    {"NoAttributes", Header("00 00"), 0, 0},
    {"LongCountForm", Join({Header("ff ff 01 00 00 00"), AttributeEntry("a", true, kIntBody)}), 1, 0},
    {"CountGrownBeyondTheEntries", Join({Header("09 00"), AttributeEntry("a", true, kIntBody), AttributeEntry("b", false, kIntBody)}),
     2, 1},
    {"HugeCount", Join({Header("ff ff ff ff ff ff"), AttributeEntry("a", true, kIntBody)}), 1, 1},
    {"AnotherClass", Join({Header("01 00"), Hex("01 61  ff ff 00 00 0e 00"), Ascii("CBlobAttributX"),
                           Hex("08 00 00 00"), kIntBody}),
     0, 1},
    {"AnotherSchema", Join({Header("01 00"), Hex("01 61  ff ff 01 00 0e 00"), Ascii("CBlobAttribute"),
                            Hex("08 00 00 00"), kIntBody}),
     0, 1},
    {"NullObject", Join({Header("01 00"), Hex("01 61  00 00")}), 0, 1},
    {"ReferenceToAnEarlierObject", Join({Header("02 00"), AttributeEntry("a", true, kIntBody), Hex("01 62  02 00")}), 1, 1},
    {"BodyLongerThanTheBlob", Join({Header("01 00"), Hex("01 61"), AttributeClassEntry(), Hex("ff ff ff 7f 00")}),
     0, 1},
    {"KeyLongerThanTheBlob", Join({Header("01 00"), Hex("ff ff ff ff ff ff 7f 61")}), 0, 1},
    {"KeyInTheWideForm", Join({Header("01 00"), Hex("ff fe ff 01 61")}), 0, 1},
    {"KeyInTheThreeByteForm", Join({Header("01 00"), Hex("ff 01 00 61"), AttributeClassEntry(), Hex("08 00 00 00"),
                                    kIntBody}),
     1, 0},
    {"KeyInTheSevenByteForm", Join({Header("01 00"), Hex("ff ff ff 01 00 00 00 61"), AttributeClassEntry(),
                                    Hex("08 00 00 00"), kIntBody}),
     1, 0},
    {"OnlyTheVersionAndId", Header(""), 0, 1},
};

INSTANTIATE_TEST_SUITE_P(Forms, AttributeSections, ::testing::ValuesIn(kSectionCases),
                         [](const ::testing::TestParamInfo<SectionCase>& info) { return info.param.name; });

TEST(BlobRead, ALaterEntryOfAKeyCounts)
{
    std::unique_ptr<CBlobMap> map =
        Decoded(Join({Header("02 00"), AttributeEntry("a", true, kIntBody), AttributeEntry("a", false, Hex("00 00 00 00  02 00 00 00"))}));
    // Two entries are read but they share one key, so the second replaces the first and its 2 is
    // what remains.
    EXPECT_EQ(1, map->GetCount());
    int value = 0;
    EXPECT_TRUE(map->GetAttribute<BLOBATTR_INT>("a", &value));
    EXPECT_EQ(2, value);
}

TEST(BlobRead, AShortHeaderLeavesTheMissingBytesZero)
{
    // Six bytes cover the version and two bytes of the id. The other six id bytes count as zero,
    // which gives 0x0201, and the map has no attributes.
    std::unique_ptr<CBlobMap> map = Decoded(Hex("0b 00 00 00  01 02"));
    EXPECT_EQ(11u, map->GetVersion());
    EXPECT_EQ(0x0201u, map->GetObjectId());
    EXPECT_EQ(0, map->GetCount());
    // Even a single byte is accepted: it is the low byte of the version.
    EXPECT_EQ(3u, Decoded(Hex("03"))->GetVersion());
}

TEST(BlobRead, AnAttributeBodyTooShortForItsTag)
{
    // Filled up with zeros, these two bytes would read as tag 0, an integer. The tag is not
    // completed that way, though: the request fails and the value stays 4, unlike a scalar whose
    // value bytes are missing behind a whole tag.
    std::unique_ptr<CBlobMap> map = Decoded(SingleAttributeBlob(Hex("00 00")));
    int value = 4;
    EXPECT_FALSE(map->GetAttribute<BLOBATTR_INT>("k", &value));
    EXPECT_EQ(4, value);
}

namespace {

// A file that fails in the middle of a read, after it has handed out two bytes.
class FailingFile : public CMemFile
{
public:
    UINT Read(void* lpBuf, UINT nCount) override
    {
        // Two bytes of 0xAB, or fewer if fewer were asked for, reach the buffer before the
        // exception. They differ from the test values, so they would show up in a target that was
        // read into directly.
        std::memset(lpBuf, 0xAB, nCount < 2 ? nCount : 2);
        AfxThrowArchiveException(CArchiveException::genericException);
    }
};

// Compares raw bytes before and after, which also works for GUID without an equality operator. It
// suits plain types without padding; a class that owns memory must not be passed.
template <class T>
bool KeptAfterAFailedRead(T value)
{
    const T before = value;
    FailingFile file;
    CQORArchive ar(&file, CArchive::load);
    try {
        // The target keeps its bytes only if Extract assigns after the whole value has arrived,
        // not while it is reading.
        ar.Extract(value);
    } catch (CArchiveException* e) {
        e->Delete();
    }
    return std::memcmp(&before, &value, sizeof value) == 0;
}

} // namespace

TEST(BlobRead, AScalarThatFailsOnTheWayLeavesItsTarget)
{
    // The types cover four, eight and sixteen bytes. In each case the two bytes handed out are
    // just part of the value, so the failure falls in the middle of it.
    EXPECT_TRUE(KeptAfterAFailedRead<int>(77));
    EXPECT_TRUE(KeptAfterAFailedRead<DWORD>(77));
    EXPECT_TRUE(KeptAfterAFailedRead<ULONGLONG>(77));
    EXPECT_TRUE(KeptAfterAFailedRead<GUID>(kGuid));
}
