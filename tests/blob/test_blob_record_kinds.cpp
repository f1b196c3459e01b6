// What single record classes add to the pattern: input count and property
// bits, pins and texts per language, the group's owner, the resource table.
#include <gtest/gtest.h>

#include "BlobBlockType.h"
#include "BlobProcessingGroup.h"
#include "BlobResource.h"
#include "BlobTopLevelVek.h"
#include "BlobVarType.h"
#include "RecordBytes.h"
#include "SimEngine.h"

using namespace blobtest;

namespace {

// Stores hand-built blobs in a simulated engine, lets the record classes read them and checks the
// values, defaults and state that result. Some tests also write a record back and look at the
// stored blob. A blob has to be stored before its record is built, because the constructor that
// takes an object id reads at once. The tests that fill a record through its setters need no blob,
// but call SetLoaded(true) before they use the getters.
const unsigned short kTransId = 7;
const GUID kGuid = {0x01020304, 0x0506, 0x0708, {0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10}};

class RecordKinds : public SimEngineTest
{
};

// The resource's table as one text per row: name/version/language/flag.
std::vector<std::string> Rows(const CBlobResource& record)
{
    std::vector<std::string> rows;
    for (int i = 0; i < record.GetRowCount(); ++i) {
        const CTPAttribs row = record.GetRow(i);
        // The fifth part is the number of mapped types, and "/rt" follows only if rtTypeGuid is
        // not null. Version "1" of "A" with language 3, flag 1, two mapped types and a GUID gives
        // "A/1/3/1/2/rt".
        rows.push_back(row.GetName().str() + "/" + row.GetTPVersion().str() + "/" +
                       std::to_string(row.GetLanguageId()) + "/" + std::to_string(row.GetIsLib()) + "/" +
                       std::to_string(row.GetTypeIDMappedTPs().size()) +
                       (IsEqualGUID(GUID_NULL, row.GetRtTypeGuid()) ? "" : "/rt"));
    }
    return rows;
}

Bytes ElementBody(const char* name, const char* version, BYTE language)
{
    // Each text follows a single length byte, and the language is the low byte of a four-byte
    // little-endian number. "A", "1.0" and 7 become 01 41 03 31 2e 30 07 00 00 00.
    return Join({Bytes{BYTE(std::char_traits<char>::length(name))}, Ascii(name),
                 Bytes{BYTE(std::char_traits<char>::length(version))}, Ascii(version), Bytes{language, 0, 0, 0}});
}

} // namespace

TEST_F(RecordKinds, BlockTypeWithoutBlob)
{
    CBlobBlockType record(m_cpu, kTransId);
    EXPECT_TRUE(record.IsValid());
    EXPECT_TRUE(record.IsEmpty());
    // The default input count is 2, not 0, also when a blob exists but lacks the key.
    EXPECT_EQ(2, record.GetInputCount());
    EXPECT_EQ(0, record.GetBlockCat());
    EXPECT_STREQ("", record.GetLibrary());
    EXPECT_STREQ("", record.GetLibraryPureName());
}

TEST_F(RecordKinds, BlockTypeWithoutInputCountOrCategoryUnderAnotherTag)
{
    StoreBlob(m_cpu, RecordBlob(11, m_cpu, {{"blockCat", Hex("0b 00 00 00  05 00 00 00")},   // tag 11, not 3
                                            {"library", TextBody("L")}}));
    CBlobBlockType record(m_cpu, kTransId);
    EXPECT_TRUE(record.IsValid());
    EXPECT_EQ(2, record.GetInputCount());
    EXPECT_EQ(0, record.GetBlockCat());
    // The key after the mismatched one is still read, so a wrong tag costs only its own value.
    EXPECT_STREQ("L", record.GetLibrary());
}

TEST_F(RecordKinds, PropertyBitsConvertTheVariantInPlace)
{
    CBlobBlockType empty;
    empty.SetLoaded(true);
    EXPECT_FALSE(empty.GetPropertiesBit0());
    // Asking for a bit leaves the stored VARIANT itself as VT_I4, so this getter is not free of
    // side effects.
    EXPECT_EQ(VT_I4, empty.GetProperties().vt);
    EXPECT_EQ(0, empty.GetProperties().lVal);

    StoreBlob(m_cpu, RecordBlob(11, m_cpu, {{"properties", Hex("0a 00 00 00  02 00  11 00")}}));   // VT_I2 17
    CBlobBlockType record(m_cpu, kTransId);
    // 17 is 16 + 1, so bits 0 and 4 are set. The VT_I2 from the blob has become VT_I4 afterwards.
    EXPECT_TRUE(record.GetPropertiesBit0());
    EXPECT_TRUE(record.GetPropertiesBit4());
    EXPECT_EQ(VT_I4, record.GetProperties().vt);

    CBlobVarType varType;
    varType.SetLoaded(true);
    varType.SetProperties(COleVariant(LONG(32)));
    EXPECT_FALSE(varType.GetPropertiesBit0());
    // 32 has only bit 5 set, which is why bit 0 is expected to be clear.
    EXPECT_TRUE(varType.GetPropertiesBit5());

    CBlobBlockType text;
    text.SetLoaded(true);
    text.SetProperties(COleVariant("no number"));
    try {
        text.GetPropertiesBit0();
        ADD_FAILURE() << "converted a text";
    } catch (COleException* e) {
        EXPECT_TRUE(FAILED(e->m_sc));
        // MFC throws this exception by pointer, so the handler has to delete it.
        e->Delete();
    }
}

TEST_F(RecordKinds, AssignmentCopiesTheFieldsNotTheFlags)
{
    StoreBlob(m_cpu, RecordBlob(11, m_cpu, {{"inputCount", Hex("03 00 00 00  04 00 00 00")},
                                            {"major", Hex("0a 00 00 00  03 00  01 00 00 00")}}));
    CBlobBlockType read(m_cpu, kTransId);
    CBlobBlockType copy;
    copy = read;
    // The copy has the values but not the loaded state of its source, so the caller sets that
    // state before using the getters.
    EXPECT_FALSE(copy.IsLoaded());
    copy.SetLoaded(true);
    EXPECT_EQ(4, copy.GetInputCount());
    EXPECT_TRUE(copy.GetMajor() == COleVariant(LONG(1)));
}

TEST(ChartRecord, ChangedPinsWithoutDuplicates)
{
    CBlobTopLevelVek record;
    record.SetLoaded(true);
    record.AddChangedPin(3);
    record.AddChangedPin(1);
    record.AddChangedPin(3);
    record.AddChangedPin(2);
    // The second 3 is dropped and the order of first insertion stays: 3, 1, 3, 2 gives 3, 1, 2.
    EXPECT_EQ((CBlobTopLevelVek::TPinIds{3, 1, 2}), record.GetChangedPins());
    record.RemoveChangedPin(1);
    // Removing a pin that is not in the list changes nothing.
    record.RemoveChangedPin(9);
    EXPECT_EQ((CBlobTopLevelVek::TPinIds{3, 2}), record.GetChangedPins());
    record.RemoveAllChangedPins();
    EXPECT_TRUE(record.GetChangedPins().empty());
    record.AddCodeGenPin(4);
    record.AddCodeGenPin(4);
    EXPECT_EQ((CBlobTopLevelVek::TPinIds{4}), record.GetCodeGenPins());
    record.RemoveCodeGenPin(4);
    EXPECT_TRUE(record.GetCodeGenPins().empty());
}

TEST(ChartRecord, TextsPerLanguageById)
{
    CBlobTopLevelVek record;
    record.SetLoaded(true);
    record.SetLibComment(1031, "de");
    // A second text for the same language replaces the first, so the map still counts one entry at
    // the end.
    record.SetLibComment(1031, "deutsch");
    record.SetLibHelpPath(-1, "any");
    EXPECT_STREQ("deutsch", record.GetLibComment(1031));
    EXPECT_STREQ("", record.GetLibComment(1033));
    CString text;
    // The map key is the language id as decimal text, with its sign: 1031 is found under "1031"
    // and -1 under "-1".
    EXPECT_TRUE(record.GetLibComments().Lookup("1031", text));
    EXPECT_TRUE(record.GetLibHelpPaths().Lookup("-1", text));
    EXPECT_EQ(1, record.GetLibComments().GetCount());
}

TEST_F(RecordKinds, StoredPinsAreAppendedAfterClearing)
{
    StoreBlob(m_cpu, RecordBlob(3, m_cpu, {{"vectChangedPins", Join({Hex("0e 00 00 00  02 00 00 00"), U64(8), U64(9)})}}));
    CBlobTopLevelVek record(m_cpu, kTransId);
    // This pin must be gone after the second Read. Without clearing, the list would hold 8, 9, 1,
    // 8, 9 instead of 8, 9.
    record.AddChangedPin(1);
    record.Read(m_cpu, kTransId);
    EXPECT_EQ((CBlobTopLevelVek::TPinIds{8, 9}), record.GetChangedPins());
}

TEST_F(RecordKinds, GroupWrittenToAnotherGroupNamesThatGroupAsOwner)
{
    const ObjectId task = CreateObject(m_cpu, R"({"kind":"task","name":"T"})");
    const ObjectId groupA = CreateObject(task, R"({"kind":"processingGroup","name":"A"})");
    const ObjectId groupB = CreateObject(task, R"({"kind":"processingGroup","name":"B"})");
    StoreBlob(groupA, RecordBlob(5, groupA, {{"OwnerId", Join({Hex("08 00 00 00"), U64(groupA)})},
                                             {"XMLid", Hex("0b 00 00 00  0c 00 00 00")}}));
    CBlobProcessingGroup record(groupA, kTransId);
    EXPECT_EQ(groupA, record.GetOwnerId());
    // Sets an owner that is neither group, so the expected groupB can only come from the target
    // passed to Write.
    record.SetOwnerId(groupA + 100);
    record.Write(groupB, kTransId);
    EXPECT_EQ(ToHex(RecordBlob(5, groupB, {{"OwnerId", Join({Hex("08 00 00 00"), U64(groupB)})},   // the group written to
                                           {"XMLid", Hex("0b 00 00 00  0c 00 00 00")},
                                           {"taskId", Hex("08 00 00 00  00 00 00 00 00 00 00 00")}})),
              ToHex(StoredBlob(groupB)));
    // The task has no stored blob, so this is the default of XMLid.
    EXPECT_EQ(65535, CBlobProcessingGroup(task, kTransId).GetXMLid());
}

TEST_F(RecordKinds, ResourceVersionOneElementList)
{
    // The list uses the MFC archive format. The first element brings its class along: ff ff marks
    // a new class, then come schema 0, name length 10 and the name. The second element has only 01
    // 80, a reference back to class 1, so both bodies need the class name just once.
    StoreBlob(m_cpu, RecordBlob(1, m_cpu,
                                {{"elements", Join({Hex("0c 00 00 00  02 00"),                        // two elements
                                                    Hex("ff ff 00 00 0a 00"), Ascii("CTPAttribs"),
                                                    ElementBody("A", "1.0", 7), Hex("01 80"),
                                                    ElementBody("B", "2.0", 9)})},
                                 {"buildVersion", TextBody("b")},
                                 {"version", TextBody("v")}}));
    CBlobResource record(m_cpu, kTransId);
    EXPECT_TRUE(record.IsValid());
    EXPECT_FALSE(record.IsEmpty());
    EXPECT_EQ((std::vector<std::string>{"A/1.0/7/0/0", "B/2.0/9/0/0"}), Rows(record));
    EXPECT_FALSE(record.GetVekOnlineState());
    EXPECT_STREQ("v", record.GetVersion());
    EXPECT_STREQ("b", record.GetBuildVersion());
    // Written back, it becomes a version-2 blob.
    record.Write(m_cpu, kTransId);
    CBlobResource again(m_cpu, kTransId);
    EXPECT_EQ(Rows(record), Rows(again));
    // The first byte of the blob is the low byte of its version number, here 2 after reading
    // version 1.
    EXPECT_EQ(2u, StoredBlob(m_cpu)[0]);
}

TEST_F(RecordKinds, ResourceColumnsEvenedToTheNames)
{
    StoreBlob(m_cpu, RecordBlob(2, m_cpu, {{"names", Hex("06 00 00 00  03 00 00 00  01 00 00 00 61 00  01 00 00 00 62 00"
                                                         "  01 00 00 00 63 00")},
                                           {"languageIds", Hex("0f 00 00 00  01 00 00 00  05 00 00 00")},
                                           {"areLibs", Hex("12 00 00 00  04 00 00 00  01 01 01 01")},
                                           {"rtTypeGuid", Join({Hex("10 00 00 00  01 00 00 00"),
                                                                Bytes(reinterpret_cast<const BYTE*>(&kGuid),
                                                                      reinterpret_cast<const BYTE*>(&kGuid) + 16)})}}));
    CBlobResource record(m_cpu, kTransId);
    // The three names fix the number of rows. The single language 5 goes to the first row and the
    // others get 0, the fourth flag is cut off, and only the first row has a GUID. The version
    // column is absent, so its part is empty.
    EXPECT_EQ((std::vector<std::string>{"a//5/1/0/rt", "b//0/1/0", "c//0/1/0"}), Rows(record));

    StoreBlob(m_cpu, RecordBlob(2, m_cpu, {{"names", Hex("06 00 00 00  02 00 00 00  01 00 00 00 61 00  01 00 00 00 62 00")},
                                           {"areLibs", Hex("12 00 00 00  03 00 00 00  01 00 01")}}));
    record.Read(m_cpu, kTransId);
    // Reading again into the same record keeps nothing of the first blob: language 5 and the GUID
    // are gone from row "a". The third flag has no name and is dropped.
    EXPECT_EQ((std::vector<std::string>{"a//0/1/0", "b//0/0/0"}), Rows(record));
}

TEST_F(RecordKinds, ResourceOfVersionThree)
{
    StoreBlob(m_cpu, RecordBlob(3, m_cpu, {{"VekOnlineState", Hex("02 00 00 00  01")},
                                           {"names", Hex("06 00 00 00  01 00 00 00  01 00 00 00 61 00")}}));
    CBlobResource record(m_cpu, kTransId);
    EXPECT_FALSE(record.IsValid());
    // The name and the online state in the blob are not taken over, so a record of this version
    // holds defaults.
    EXPECT_EQ(0, record.GetRowCount());
    EXPECT_FALSE(record.GetVekOnlineState());
}

TEST(ResourceTable, SetLibElementReplacesOrAppends)
{
    CBlobResource record;
    record.SetLoaded(true);
    EXPECT_TRUE(record.GetLibElements().IsEmpty());
    record.SetLibElement("A", "1", 1, GUID_NULL, GUID_NULL, 0, {});
    record.SetLibElement("B", "1", 2, GUID_NULL, GUID_NULL, 0, {});
    record.SetLibElement("A", "1", 3, kGuid, GUID_NULL, 1, {kGuid, kGuid});
    record.SetLibElement("A", "2", 4, GUID_NULL, GUID_NULL, 0, {});
    // Name and version together identify a row. The third call replaces the first row in place and
    // takes over all its values, while "A" with version "2" is a new row at the end.
    EXPECT_EQ((std::vector<std::string>{"A/1/3/1/2/rt", "B/1/2/0/0", "A/2/4/0/0"}), Rows(record));

    CObList& elements = record.GetLibElements();
    ASSERT_EQ(3, elements.GetCount());
    POSITION pos = elements.GetHeadPosition();
    // GetNext returns the element at pos and then moves pos on, so these two calls see the first
    // and second rows in table order.
    EXPECT_EQ(3, static_cast<CTPAttribs*>(elements.GetNext(pos))->GetLanguageId());
    EXPECT_STREQ("B", static_cast<CTPAttribs*>(elements.GetNext(pos))->GetName());
    // A second call rebuilds the list instead of adding to it.
    EXPECT_EQ(3, record.GetLibElements().GetCount());

    record.DeleteAllLibElements();
    EXPECT_EQ(0, record.GetRowCount());
    // The list was filled before the deletion, so this also checks that no element from the
    // earlier call remains.
    EXPECT_TRUE(record.GetLibElements().IsEmpty());
}
