/*
 * Supplies a table that ties each kind of blob record to its stored form. A row builds a record
 * through its setters, gives the bytes expected for that record under a given object id, creates a
 * reading record for an id and transaction, and checks the values read back. The bytes are written
 * by hand instead of being taken from the writer, so an error shared by writer and reader cannot
 * hide. Rows are independent of each other, but within a row the setters, the bytes and the checks
 * must be changed together.
 */
#include "RecordCases.h"

#include "BlobBlock.h"
#include "BlobBlockType.h"
#include "BlobGlobalVar.h"
#include "BlobProcessingGroup.h"
#include "BlobResource.h"
#include "BlobTask.h"
#include "BlobTopLevelVek.h"
#include "BlobVar.h"
#include "BlobVarType.h"

namespace blobtest {

namespace {

// All bytes of the two GUIDs differ, so a swapped field, a wrong byte order or one GUID stored in
// place of the other shows up in the comparison.
const GUID kGuid = {0x01020304, 0x0506, 0x0708, {0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10}};
const GUID kGuid2 = {0xa1a2a3a4, 0xb1b2, 0xc1c2, {0xd1, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8}};

// Gives the GUID as it lies in memory, 16 bytes with the first three fields little-endian: kGuid
// becomes 04 03 02 01 06 05 08 07 and then 09 to 10 in plain order.
Bytes GuidBytes(const GUID& guid)
{
    const BYTE* p = reinterpret_cast<const BYTE*>(&guid);
    return Bytes(p, p + sizeof guid);
}

// Reports a failure if the record read back is not of the class the row expects. The result refers
// to the caller's record, which keeps its owner.
template <class R>
R& As(CBlobObject& record)
{
    R* p = dynamic_cast<R*>(&record);
    EXPECT_NE(nullptr, p);
    return *p;
}

// Makes the reader for record classes that have a constructor taking an object id and a
// transaction id. The caller owns the record it returns.
template <class R>
std::function<std::unique_ptr<CBlobObject>(ObjectId, unsigned short)> ReadFor()
{
    return [](ObjectId id, unsigned short transId) { return std::unique_ptr<CBlobObject>(new R(id, transId)); };
}

// Entries stand in ascending bucket order, not in setter order. The bucket numbers agree with a
// hash that multiplies by 33 and adds each character, modulo 17: "name" gives 4062401, remainder
// 13, and so precedes "taskId" in bucket 16. A new or renamed attribute therefore has to be placed
// by its bucket. Entries that share a bucket have a fixed order too, which the number alone does
// not tell. The first entry carries the class name and later ones only a reference, so moving an
// entry to the front changes its bytes as well.
const RecordCase kRecordCases[] = {
    {"GlobalVar",
     [] {
         std::unique_ptr<CBlobGlobalVar> r(new CBlobGlobalVar);
         r->SetFullPath("*");
         return std::unique_ptr<CBlobObject>(std::move(r));
     },
     [](ObjectId id) {
         // Spelled out once in full: tag 5, length 1, then the UTF-16 unit of the star.
         // TextBody("*") would give the same bytes.
         return RecordBlob(1, id, {{"fullPath", Hex("05 00 00 00  01 00 00 00  2a 00")}});  // "*"
     },
     ReadFor<CBlobGlobalVar>(),
     [](CBlobObject& r) { EXPECT_STREQ("*", As<CBlobGlobalVar>(r).GetFullPath()); }},

    {"Task",
     [] {
         std::unique_ptr<CBlobTask> r(new CBlobTask);
         r->SetName("T1");
         r->SetTaskId(7);
         return std::unique_ptr<CBlobObject>(std::move(r));
     },
     [](ObjectId id) {
         // The header takes 14 bytes: version 4, the id in eight bytes and the count 02 00. The
         // body of "name" is 12 bytes (tag, length 2, 54 00 31 00), so its length field reads 0c
         // 00 00 00; that of "taskId" is 8 bytes.
         return RecordBlob(4, id, {{"name", TextBody("T1")},                          // bucket 13
                                   {"taskId", Hex("01 00 00 00  07 00 00 00")}});     // bucket 16, u32
     },
     ReadFor<CBlobTask>(),
     [](CBlobObject& r) {
         EXPECT_STREQ("T1", As<CBlobTask>(r).GetName());
         EXPECT_EQ(7u, As<CBlobTask>(r).GetTaskId());
     }},

    {"Block",
     [] {
         std::unique_ptr<CBlobBlock> r(new CBlobBlock);
         r->SetXMLid(3);
         r->SetFullName("Chart1.B1");
         // An id above 32 bits, so a reader or writer that cuts it to four bytes fails. It is
         // stored low half first: 09 00 00 00, then 01 00 00 00.
         r->SetOwnerId(0x0000000100000009ull);
         return std::unique_ptr<CBlobObject>(std::move(r));
     },
     [](ObjectId id) {
         return RecordBlob(1, id, {{"OwnerId", Hex("08 00 00 00  09 00 00 00 01 00 00 00")},  // bucket 1
                                   {"XMLid", Hex("0b 00 00 00  03 00 00 00")},                // bucket 14
                                   {"fullName", TextBody("Chart1.B1")}});                     // bucket 15
     },
     ReadFor<CBlobBlock>(),
     [](CBlobObject& r) {
         CBlobBlock& b = As<CBlobBlock>(r);
         EXPECT_EQ(3, b.GetXMLid());
         EXPECT_STREQ("Chart1.B1", b.GetFullName());
         EXPECT_EQ(0x0000000100000009ull, b.GetOwnerId());
     }},

    {"ProcessingGroup",
     [] {
         std::unique_ptr<CBlobProcessingGroup> r(new CBlobProcessingGroup);
         r->SetTaskId(0x55);
         r->SetXMLid(12);
         r->SetOwnerId(1234);  // the blob names the group it is written to instead
         return std::unique_ptr<CBlobObject>(std::move(r));
     },
     [](ObjectId id) {
         // OwnerId is built from the id passed in, so 1234 appears nowhere in the bytes. The task
         // id takes eight bytes under tag 8 here, while the Task record stores its own in four
         // bytes under tag 1.
         return RecordBlob(5, id, {{"OwnerId", Join({Hex("08 00 00 00"), U64(id)})},        // bucket 1
                                   {"XMLid", Hex("0b 00 00 00  0c 00 00 00")},              // bucket 14
                                   {"taskId", Hex("08 00 00 00  55 00 00 00 00 00 00 00")}}); // bucket 16
     },
     ReadFor<CBlobProcessingGroup>(),
     [](CBlobObject& r) {
         CBlobProcessingGroup& g = As<CBlobProcessingGroup>(r);
         EXPECT_EQ(0x55u, g.GetTaskId());
         EXPECT_EQ(12, g.GetXMLid());
     }},

    {"TopLevelVek",
     [] {
         std::unique_ptr<CBlobTopLevelVek> r(new CBlobTopLevelVek);
         // The pins are stored and read back in the order they were added.
         r->AddChangedPin(5);
         r->AddChangedPin(7);
         r->SetVersion("1.2");
         r->SetBuildVersion("b7");
         r->SetLibIconPath("i.ico");
         r->SetLibComment(1031, "Kommentar");
         r->SetLibFamily("fam");
         r->SetIsPlanCopied(true);
         r->AddCodeGenPin(99);  // neither stored nor read
         return std::unique_ptr<CBlobObject>(std::move(r));
     },
     [](ObjectId id) {
         // Nine entries for seven values set: libHelpPath and IsPlanProtected are written with
         // their defaults, an empty map and 0. Maps use a two-byte count and one byte per
         // character, with a length byte before each text, so the language id 1031 becomes 04 and
         // "1031". Lists use a four-byte count, so the two pins take 4 + 4 + 16 = 24 bytes.
         return RecordBlob(3, id,
                           {{"IsPlanCopied", Hex("02 00 00 00  01")},                       // bucket 2
                            {"libHelpPath", Hex("0d 00 00 00  00 00")},                     // bucket 3, empty map
                            {"libIconPath", TextBody("i.ico")},                             // bucket 3
                            {"IsPlanProtected", Hex("02 00 00 00  00")},                    // bucket 5
                            {"libFamily", TextBody("fam")},                                 // bucket 12
                            {"libComment", Join({Hex("0d 00 00 00  01 00"),                 // bucket 14, one entry
                                                 Hex("04"), Ascii("1031"), Hex("09"), Ascii("Kommentar")})},
                            {"vectChangedPins", Join({Hex("0e 00 00 00  02 00 00 00"),      // bucket 14, two ids
                                                      U64(5), U64(7)})},
                            {"buildVersion", TextBody("b7")},                               // bucket 16
                            {"version", TextBody("1.2")}});                                 // bucket 16
     },
     ReadFor<CBlobTopLevelVek>(),
     [](CBlobObject& r) {
         CBlobTopLevelVek& v = As<CBlobTopLevelVek>(r);
         EXPECT_EQ((CBlobTopLevelVek::TPinIds{5, 7}), v.GetChangedPins());
         EXPECT_STREQ("1.2", v.GetVersion());
         EXPECT_STREQ("b7", v.GetBuildVersion());
         EXPECT_STREQ("i.ico", v.GetLibIconPath());
         EXPECT_STREQ("Kommentar", v.GetLibComment(1031));
         // A language without a comment reads as an empty text, not as null.
         EXPECT_STREQ("", v.GetLibComment(1033));
         EXPECT_EQ(0, v.GetLibHelpPaths().GetCount());
         EXPECT_STREQ("fam", v.GetLibFamily());
         EXPECT_TRUE(v.GetIsPlanCopied());
         EXPECT_FALSE(v.GetIsPlanProtected());
     }},

    {"VekVar",
     [] {
         std::unique_ptr<CBlobVekVar> r(new CBlobVekVar);
         // Added as 9 and then 7 but stored as 7 and then 9: the map entries follow their buckets
         // too. The character "7" is 55, remainder 4 modulo 17, and "9" is 57, remainder 6.
         r->SetLibPinComment(9, "y");
         r->SetLibPinComment(7, "x");
         return std::unique_ptr<CBlobObject>(std::move(r));
     },
     [](ObjectId id) {
         return RecordBlob(4, id, {{"libPinComment", Join({Hex("0d 00 00 00  02 00"),         // two entries
                                                           Hex("01"), Ascii("7"), Hex("01"), Ascii("x"),  // bucket 4
                                                           Hex("01"), Ascii("9"), Hex("01"), Ascii("y")})}});
     },
     ReadFor<CBlobVekVar>(),
     [](CBlobObject& r) {
         CBlobVekVar& v = As<CBlobVekVar>(r);
         EXPECT_STREQ("x", v.GetLibPinComment(7));
         EXPECT_STREQ("y", v.GetLibPinComment(9));
         EXPECT_STREQ("", v.GetLibPinComment(1031));
     }},

    {"BlockType",
     [] {
         std::unique_ptr<CBlobBlockType> r(new CBlobBlockType);
         r->SetBlockCat(CBlobBlockType::BLKCAT_LIB);
         r->SetLibrary("lib");
         r->SetLibraryPureName("pure");
         // The variants are given different types on purpose, because the stored size depends on
         // the type: LONG takes four bytes, short two, double eight, and a string brings its own
         // length.
         r->SetMajor(COleVariant(LONG(1)));
         r->SetMinor(COleVariant(LONG(2)));
         r->SetDOClass(COleVariant("D"));
         r->SetProperties(COleVariant(LONG(17)));
         r->SetExecLevel(COleVariant(short(3)));
         r->SetNormalizedExecTime(COleVariant(0.5));
         r->SetInputCount(5);
         return std::unique_ptr<CBlobObject>(std::move(r));
     },
     [](ObjectId id) {
         // A variant body is tag 0a, the two-byte variant type and then the value. The BSTR length
         // counts bytes, not characters, so "D" has length 2 and the unit 44 00. The double 0.5 is
         // 3fe0000000000000, stored from its low end and thus ending in e0 3f. The two variants
         // never set are still written, as type 0 with no value after it.
         return RecordBlob(11, id,
                           {{"inputCount", Hex("03 00 00 00  05 00 00 00")},                 // bucket 1
                            {"defaultExecLevel", Hex("0a 00 00 00  00 00")},                 // bucket 2, empty
                            {"major", Hex("0a 00 00 00  03 00  01 00 00 00")},               // bucket 2, VT_I4
                            {"DOClass", Hex("0a 00 00 00  08 00  02 00 00 00  44 00")},      // bucket 7, BSTR
                            {"library", TextBody("lib")},                                    // bucket 7
                            {"libraryPureName", TextBody("pure")},                           // bucket 9
                            {"blockCat", Hex("03 00 00 00  02 00 00 00")},                   // bucket 9
                            {"execLevel", Hex("0a 00 00 00  02 00  03 00")},                 // bucket 10, VT_I2
                            {"normalizedExecTime", Hex("0a 00 00 00  05 00  00 00 00 00 00 00 e0 3f")},  // 12
                            {"numberOfInstances", Hex("0a 00 00 00  00 00")},                // bucket 12, empty
                            {"properties", Hex("0a 00 00 00  03 00  11 00 00 00")},          // bucket 15
                            {"minor", Hex("0a 00 00 00  03 00  02 00 00 00")}});             // bucket 15
     },
     ReadFor<CBlobBlockType>(),
     [](CBlobObject& r) {
         CBlobBlockType& t = As<CBlobBlockType>(r);
         EXPECT_EQ(CBlobBlockType::BLKCAT_LIB, t.GetBlockCat());
         EXPECT_STREQ("lib", t.GetLibrary());
         EXPECT_STREQ("pure", t.GetLibraryPureName());
         EXPECT_TRUE(t.GetMajor() == COleVariant(LONG(1)));
         EXPECT_TRUE(t.GetMinor() == COleVariant(LONG(2)));
         // An unset variant must come back as VT_EMPTY and not as a number 0.
         EXPECT_EQ(VT_EMPTY, t.GetNumberOfInstances().vt);
         EXPECT_TRUE(t.GetDOClass() == COleVariant("D"));
         EXPECT_TRUE(t.GetProperties() == COleVariant(LONG(17)));
         EXPECT_TRUE(t.GetExecLevel() == COleVariant(short(3)));
         EXPECT_EQ(VT_EMPTY, t.GetDefaultExecLevel().vt);
         EXPECT_TRUE(t.GetNormalizedExecTime() == COleVariant(0.5));
         EXPECT_EQ(5, t.GetInputCount());
     }},

    {"VarType",
     [] {
         std::unique_ptr<CBlobVarType> r(new CBlobVarType);
         r->SetStringType(CBlobVarType::STR_TYPE_NAME_TASK);
         r->SetTypeName("INT");
         r->SetParameterNumber(COleVariant(LONG(4)));
         // 33 is 0x21, which sets bits 0 and 5, the two that the checks below ask for.
         r->SetProperties(COleVariant(LONG(33)));
         // A negative bound tests the sign: -5 as a short is 0xfffb, stored as fb ff, and must not
         // come back as 65531.
         r->SetMinimumValue(COleVariant(short(-5)));
         r->SetMaximumValue(COleVariant(short(100)));
         return std::unique_ptr<CBlobObject>(std::move(r));
     },
     [](ObjectId id) {
         return RecordBlob(9, id, {{"maximumValue", Hex("0a 00 00 00  02 00  64 00")},          // bucket 5
                                   {"stringType", Hex("03 00 00 00  01 00 00 00")},             // bucket 5
                                   {"typeName", TextBody("INT")},                               // bucket 7
                                   {"minimumValue", Hex("0a 00 00 00  02 00  fb ff")},          // bucket 13
                                   {"properties", Hex("0a 00 00 00  03 00  21 00 00 00")},      // bucket 15
                                   {"parameterNumber", Hex("0a 00 00 00  03 00  04 00 00 00")}}); // bucket 15
     },
     ReadFor<CBlobVarType>(),
     [](CBlobObject& r) {
         CBlobVarType& t = As<CBlobVarType>(r);
         EXPECT_EQ(CBlobVarType::STR_TYPE_NAME_TASK, t.GetStringType());
         EXPECT_STREQ("INT", t.GetTypeName());
         EXPECT_TRUE(t.GetParameterNumber() == COleVariant(LONG(4)));
         EXPECT_TRUE(t.GetMinimumValue() == COleVariant(short(-5)));
         EXPECT_TRUE(t.GetMaximumValue() == COleVariant(short(100)));
         EXPECT_TRUE(t.GetPropertiesBit0());
         EXPECT_TRUE(t.GetPropertiesBit5());
     }},

    {"VarTypeElement",
     [] {
         // Only the type name is set, so this row shows what the other attributes look like by
         // default.
         std::unique_ptr<CBlobVarTypeElement> r(new CBlobVarTypeElement);
         r->SetTypeName("BOOL");
         return std::unique_ptr<CBlobObject>(std::move(r));
     },
     [](ObjectId id) {
         // The layout matches VarType, with the same version, names and order. The string type is
         // 0 and the four variants are empty, so each of their bodies is just 6 bytes: the tag and
         // type 0.
         return RecordBlob(9, id, {{"maximumValue", Hex("0a 00 00 00  00 00")},     // bucket 5
                                   {"stringType", Hex("03 00 00 00  00 00 00 00")}, // bucket 5
                                   {"typeName", TextBody("BOOL")},                  // bucket 7
                                   {"minimumValue", Hex("0a 00 00 00  00 00")},     // bucket 13
                                   {"properties", Hex("0a 00 00 00  00 00")},       // bucket 15
                                   {"parameterNumber", Hex("0a 00 00 00  00 00")}}); // bucket 15
     },
     [](ObjectId id, unsigned short transId) {
         // The element record has no constructor for an id.
         std::unique_ptr<CBlobObject> r(new CBlobVarTypeElement);
         // Construction and reading are separate steps here. Id 0 skips the read and only marks
         // the record as loaded, leaving its default values.
         if (id)
             r->Read(id, transId);
         else
             r->SetLoaded(true);
         return r;
     },
     [](CBlobObject& r) { EXPECT_STREQ("BOOL", As<CBlobVarTypeElement>(r).GetTypeName()); }},

    {"Resource",
     [] {
         std::unique_ptr<CBlobResource> r(new CBlobResource);
         // One library element fills one row; kGuid is its runtime type, kGuid2 its interface, and
         // the last argument lists the GUIDs mapped to it.
         r->SetLibElement("Lib1", "1.0", 1031, kGuid, kGuid2, 1, {kGuid});
         r->SetVersion("V2");
         r->SetBuildVersion("B3");
         r->SetVekOnlineState(true);
         return std::unique_ptr<CBlobObject>(std::move(r));
     },
     [](ObjectId id) {
         // The element is stored by column: each of its seven attributes is a list with one item
         // per row, so all begin with the count 1 after the tag. typeIDMappedTPs is a list of
         // lists and has a second count, the number of GUIDs in that row. Language 1031 is 0x0407,
         // hence 07 04 00 00. Texts inside a list have no tag of their own, only a length in
         // characters. The online state and the two versions belong to the whole record and are
         // single values.
         return RecordBlob(
             2, id,
             {{"names", Join({Hex("06 00 00 00  01 00 00 00"), Hex("04 00 00 00  4c 00 69 00 62 00 31 00")})},  // 0
              {"languageIds", Hex("0f 00 00 00  01 00 00 00  07 04 00 00")},                                   // 4
              {"interfaceGuids", Join({Hex("10 00 00 00  01 00 00 00"), GuidBytes(kGuid2)})},                  // 7
              {"VekOnlineState", Hex("02 00 00 00  01")},                                                      // 10
              {"rtTypeGuid", Join({Hex("10 00 00 00  01 00 00 00"), GuidBytes(kGuid)})},                       // 10
              {"typeIDMappedTPs", Join({Hex("11 00 00 00  01 00 00 00  01 00 00 00"), GuidBytes(kGuid)})},     // 15
              {"areLibs", Hex("12 00 00 00  01 00 00 00  01")},                                                // 15
              {"buildVersion", TextBody("B3")},                                                                // 16
              {"version", TextBody("V2")},                                                                     // 16
              {"TPVersions", Join({Hex("06 00 00 00  01 00 00 00"), Hex("03 00 00 00  31 00 2e 00 30 00")})}}); // 16
     },
     ReadFor<CBlobResource>(),
     [](CBlobObject& r) {
         CBlobResource& res = As<CBlobResource>(r);
         // Fatal, because row 0 is fetched next; the columns have to come back together as exactly
         // one row.
         ASSERT_EQ(1, res.GetRowCount());
         const CTPAttribs row = res.GetRow(0);
         EXPECT_STREQ("Lib1", row.GetName());
         EXPECT_STREQ("1.0", row.GetTPVersion());
         EXPECT_EQ(1031, row.GetLanguageId());
         EXPECT_TRUE(IsEqualGUID(kGuid, row.GetRtTypeGuid()));
         EXPECT_TRUE(IsEqualGUID(kGuid2, row.GetInterfaceGuid()));
         EXPECT_EQ(1, row.GetIsLib());
         // Only the number of mapped GUIDs is compared here; their value is covered by the
         // expected bytes.
         ASSERT_EQ(1u, row.GetTypeIDMappedTPs().size());
         EXPECT_STREQ("V2", res.GetVersion());
         EXPECT_STREQ("B3", res.GetBuildVersion());
         EXPECT_TRUE(res.GetVekOnlineState());
     }},
};

} // namespace

// Gives callers the same vector on each call, so references to its rows stay valid between calls.
const std::vector<RecordCase>& RecordCases()
{
    // Copied from the array on the first call; the language makes this initialization happen once
    // even if several threads call.
    static const std::vector<RecordCase> cases(std::begin(kRecordCases), std::end(kRecordCases));
    return cases;
}

} // namespace blobtest
