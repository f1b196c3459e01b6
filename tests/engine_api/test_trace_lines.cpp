// Parameter lines, BEGIN and END lines of the engine call trace, and the fields of
// an engine result.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "DataTypeTables.h"
#include "EngineBinding.h"
#include "EngineTestSupport.h"

namespace {

// The lines that one action wrote on a channel.
std::vector<std::string> linesOf(const char* channel, const std::function<void()>& action)
{
    const qortest::CallLog log;
    resetLog();
    action();
    return loggedTexts(channel);
}

// Gives the one DB_PARATRACE line that the action wrote. With another count it gives a marker such
// as "<0 lines>" or "<2 lines>", which equals none of the expected texts, so the failed comparison
// shows how many lines came.
std::string paramLine(const std::function<void()>& action)
{
    const std::vector<std::string> lines = linesOf("DB_PARATRACE", action);
    return lines.size() == 1 ? lines[0] : "<" + std::to_string(lines.size()) + " lines>";
}

}  // namespace

TEST(ParamTraceLines, EachFormatterWritesOneLine)
{
    // Printed in groups of 16, 16, 4 and 28 bits from the top: 0x0012, 0x0034, 5 and 7 give
    // 0012:0034:5:0000007.
    const ObjectId id = 0x0012003450000007ull;
    // Six different values make a swapped field visible. The formatter writes the last pair first:
    // abcdef:6, then 000003:4, then 000001:2.
    const tagTOD od = {{1, 2, 3, 4, 0xABCDEF, 6}};
    const unsigned short tid = 65535;
    const long number = -5;
    const std::uint32_t word = 0xAB;
    const MODE modes[] = {M_NDEF, M_FIRST, M_NEXT, M_LAST, static_cast<MODE>(7)};
    // Anything but zero has to read TRUE, hence 5 and not 1.
    const BOOL flags[] = {5, 0};
    const char separator = '.';
    const IEC_DATA_TYPE types[] = {IEC_INT, IEC_GLOBAL, static_cast<IEC_DATA_TYPE>(9)};
    const long label = 3;

    struct Case {
        std::function<void()> trace;
        std::string expected;
    };
    const Case cases[] = {
        {[&] { TraceObjectId("objectId", &id, false); }, "  IN: objectId = 0012:0034:5:0000007"},
        {[&] { TraceObjectId("cpuId", &id, true); }, "  OUT: cpuId = 0012:0034:5:0000007"},
        {[&] { TraceObjectId("objectId", nullptr, false); }, "  IN: objectId = NULL"},
        {[&] { TraceObjectDescriptor("OD", &od, true); }, "  OUT: OD = OD#abcdef:6:000003:4:000001:2"},
        {[&] { TraceUnsigned16("prevTransactionId ", &tid, false); }, "  IN: prevTransactionId  = 65535"},
        {[&] { TraceNumber32("blobLen", &number, false); }, "  IN: blobLen = -5"},
        {[&] { TraceValue32("value", &word, false); }, "  IN: value = 0x000000AB"},
        {[&] { TraceMode("mode", &modes[0], false); }, "  IN: mode = M_NDEF"},
        {[&] { TraceMode("mode", &modes[1], false); }, "  IN: mode = M_FIRST"},
        {[&] { TraceMode("mode", &modes[2], false); }, "  IN: mode = M_NEXT"},
        {[&] { TraceMode("mode", &modes[3], false); }, "  IN: mode = M_LAST"},
        {[&] { TraceMode("mode", &modes[4], false); }, "  IN: mode = ???"},
        {[&] { TraceBool("useFullTHPath ", &flags[0], false); }, "  IN: useFullTHPath  = TRUE"},
        {[&] { TraceBool("isConnection", &flags[1], true); }, "  OUT: isConnection = FALSE"},
        {[&] { TraceChar("separator", &separator, false); }, "  IN: separator = ."},
        {[&] { TraceText("projectPath", "char *", nullptr, true); }, "  OUT: projectPath = NULL"},
        {[&] { TraceText("path", "GlVarPath", "a.b", false); }, "  IN: path = (GlVarPath)\"a.b\""},
        {[&] { TraceLabelledNumber32("state", "SFC_STATE_VARTYPE", &label, false); },
         "  IN: state = (SFC_STATE_VARTYPE)3"},
        {[&] { TraceDataType("dataType", &types[0], false); }, "  IN: dataType = IEC_INT"},
        {[&] { TraceDataType("dataType", &types[1], false); }, "  IN: dataType = IEC_GLOBAL"},
        {[&] { TraceDataType("dataType", &types[2], false); }, "  IN: dataType = ??? (0x9)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, paramLine(c.trace));
}

TEST(ParamTraceLines, TextsAreCutAtTheirLimits)
{
    // Up to 74 characters appear whole. From 75 on, the first 75 are shown and four dots follow,
    // so a text of just 75 gets the dots although none of its characters is lost.
    const std::string t74(74, 'a'), t75(75, 'b'), t200(200, 'c');
    EXPECT_EQ("  IN: name = (char *)\"" + t74 + "\"", paramLine([&] { TraceText("name", "char *", t74.c_str(), false); }));
    EXPECT_EQ("  IN: name = (char *)\"" + t75 + "....\"",
              paramLine([&] { TraceText("name", "char *", t75.c_str(), false); }));
    EXPECT_EQ("  IN: name = (char *)\"" + t200.substr(0, 75) + "....\"",
              paramLine([&] { TraceText("name", "char *", t200.c_str(), false); }));
}

TEST(ParamTraceLines, TextIsNeverReadPastItsBuffer)
{
    // A buffer without a NUL, followed by bytes that must not show.
    char buffer[16];
    std::memset(buffer, 'x', sizeof(buffer));
    // The last argument of TraceText bounds the read: with 10, only the x bytes at 0 to 9 show,
    // and these six bytes at 10 to 15 stay out.
    std::memcpy(buffer + 10, "SECRET", 6);
    EXPECT_EQ("  OUT: largeObject = (char *)\"xxxxxxxxxx\"",
              paramLine([&] { TraceText("largeObject", "char *", buffer, true, 10); }));
    // A bound of 0 gives empty quotes; NULL is kept for a null pointer.
    EXPECT_EQ("  OUT: largeObject = (char *)\"\"",
              paramLine([&] { TraceText("largeObject", "char *", buffer, true, 0); }));
}

TEST(ParamTraceLines, BlobIsReadWithinItsLength)
{
    char blob[8];
    std::memset(blob, 'z', sizeof(blob));
    const ObjectId id = 1;
    const long length = 5;
    const char* buffer = blob;
    // The entries are addresses of the arguments, so the one for the text is a pointer to a char
    // pointer. Blob<1> takes the length from argv[1], and the 2 selects the buffer in argv[2].
    // Length 5 shows five of the eight z bytes, which have no NUL to stop at.
    const void* argv[] = {&id, &length, &buffer};
    EXPECT_EQ("  IN: largeObject = (char *)\"zzzzz\"", paramLine([&] {
                  engine_trace::Blob<1>::Format<const char*>("largeObject", false, argv, 2);
              }));
}

TEST(ParamTraceLines, UdaTextsAreCutWithinTheirFields)
{
    GlUda uda = {};
    std::memcpy(uda.key, "Color", 6);
    const std::string v44(44, 'v'), v45(45, 'w');
    // 45 bytes are the 44 characters and their NUL. The dots start one character later, at 45,
    // where the value is still shown whole.
    std::memcpy(uda.value, v44.c_str(), 45);
    EXPECT_EQ("  IN: uda = {key=\"Color\", value=\"" + v44 + "\"}", paramLine([&] { TraceUda("uda", &uda, false); }));
    std::memcpy(uda.value, v45.c_str(), 46);
    EXPECT_EQ("  IN: uda = {key=\"Color\", value=\"" + v45 + "....\"}",
              paramLine([&] { TraceUda("uda", &uda, false); }));

    // A key that fills its field without a NUL ends at the field.
    std::memset(uda.key, 'k', sizeof(uda.key));
    std::memcpy(uda.value, "val", 4);
    EXPECT_EQ("  OUT: uda = {key=\"" + std::string(25, 'k') + "\", value=\"val\"}",
              paramLine([&] { TraceUda("uda", &uda, true); }));
}

TEST(ParamTraceLines, EnumValueRecordShowsValueAndTexts)
{
    // The record is laid out by hand: the number at offset 0, the short text at 4, the long text
    // at 37. That leaves 33 bytes for the short text, and the copied lengths 4 and 15 include the
    // NUL.
    unsigned char record[100] = {};
    const long value = 42;
    std::memcpy(record, &value, sizeof(value));
    std::memcpy(record + 4, "RED", 4);
    std::memcpy(record + 37, "the colour red", 15);
    EXPECT_EQ("  IN: enumValue = {enumValue=42, enumValueString=\"RED\", enumText=\"the colour red\"}",
              paramLine([&] { TraceEnumValue("enumValue", record, false); }));
}

TEST(ParamTraceLines, DataTypeNamesCoverTheEngineList)
{
    int named = 0;
    // Codes without a name give nullptr and do not count. The total has to be changed together
    // with the list of names.
    for (std::uint32_t code = 0; code < 256; ++code)
        named += EngineDataTypeName(code) != nullptr;
    EXPECT_EQ(39, named);
    EXPECT_STREQ("IEC_Q9STR", EngineDataTypeName(64));
    EXPECT_STREQ("IEC_STRUCT", EngineDataTypeName(43));
}

TEST(FunctionTraceLines, EndLineCarriesTheErrorNumberAndItsSeverityMarks)
{
    struct Case {
        EngineErrorId rc;
        std::string expected;
    };
    EngineErrorId withFields;
    // Number 0 with the other two fields set: the END line must stay bare, because only the low 24
    // bits tell whether a call failed.
    composeEngineErrorId(0, 0xABC, 0x315E0, withFields);
    // The count of # marks grows with the severity bits of the number: none give one mark, 0x10000
    // gives two, 0x20000 and 0xFF0000 give five. Sub code 20 (from bit 24) and the module (from
    // bit 40) are not printed.
    const Case cases[] = {
        {0, "END gl_X"},
        {withFields, "END gl_X"},
        {36, "END gl_X #ERROR_ID=0x00024"},
        {0x10003, "END gl_X ##ERROR_ID=0x10003"},
        {0x201EA | (20ull << 24) | (0x315E0ull << 40), "END gl_X #####ERROR_ID=0x201EA"},
        {0xFF0001, "END gl_X #####ERROR_ID=0xFF0001"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = linesOf("DB", [&] { TraceEngineEnd("gl_X", c.rc); });
        // Without a line, back() would be undefined, so the test stops here.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(c.expected, lines.back());
    }
    const std::vector<std::string> begin = linesOf("DB", [] { TraceEngineBegin("iec_TaskRead"); });
    EXPECT_EQ(std::vector<std::string>{"BEGIN iec_TaskRead"}, begin);
}

TEST(EngineErrorIdFields, ComposeMasksEachFieldAndClearsTheReservedBits)
{
    struct Case {
        std::uint32_t number;
        std::uint16_t subCode;
        std::uint32_t module;
    };
    const Case cases[] = {
        {0, 0, 0}, {0x201EA, 20, 0x315E0}, {0xFFFFFFFF, 0xFFFF, 0xFFFFFFFF}, {0x1234567, 0x1FFF, 0x7654321}};
    for (const Case& c : cases) {
        // Starting from all ones shows bits that composeEngineErrorId fails to overwrite, above
        // all the reserved bits 36 to 39.
        EngineErrorId rc = ~0ull;
        composeEngineErrorId(c.number, c.subCode, c.module, rc);
        EXPECT_EQ(c.number & 0xFFFFFF, errorIdNumber(rc));
        EXPECT_EQ(c.subCode & 0xFFFu, ErrorIdSubCode(rc));
        EXPECT_EQ(c.module & 0xFFFFFF, ErrorIdModuleNumber(rc));
        EXPECT_EQ(0u, (rc >> 36) & 0xF);
    }
    EXPECT_EQ(0x20000u, errorIdSeverity(0x201EA));
    EXPECT_EQ(0u, errorIdSeverity(36));
    EXPECT_EQ(0x10000u, errorIdSeverity(0x10003));
}
