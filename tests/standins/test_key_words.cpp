// The stand-in of the compiler's key-word object (k4qwtkw.dll), called
// through its slots by position.
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include "ComHolder.h"
#include "ComTest.h"
#include "CompilerKeyWords.h"
#include "k4qwtkw_control.h"
#include "standinkit.h"

namespace {

using qortest::CallSlot;

// Slots are counted from 0 and IUnknown takes 0 to 2, so the interface's own methods start at 3
// and this is the second of them.
const int IS_LANG_RESERVED_NAME = 4;

class KeyWordsTest : public qortest::ComTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the first COM call here, and TearDown mirrors that order.
        ComTest::SetUp();
        ASSERT_EQ(S_OK, CoCreateInstance(CLSID_QWTCompilerKeyWords, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IQWTCompilerKeyWords, reinterpret_cast<void**>(m_words.Receive())));
    }
    void TearDown() override
    {
        // Assigning an empty holder releases the object before the base tears down. Left to the
        // member's destructor, the release would come after TearDown, because gtest destroys the
        // fixture last.
        m_words = YAV::CInterfacePtr<IQWTCompilerKeyWords>();
        ComTest::TearDown();
    }

    // Asks with an empty context and hands back the status even when the HRESULT differs from the
    // expected one, since EXPECT_EQ does not leave the function. The preset 0xDEAD shows up in the
    // caller's comparison if the call writes no status.
    DWORD Status(const char* name, HRESULT expected = S_OK)
    {
        DWORD status = 0xDEAD;
        EXPECT_EQ(expected, CallSlot(m_words.Get(), IS_LANG_RESERVED_NAME, "", name, &status)) << name;
        return status;
    }

    YAV::CInterfacePtr<IQWTCompilerKeyWords> m_words;
};

TEST_F(KeyWordsTest, AnswersFromTheWordList)
{
    struct Case
    {
        const char* name;
        DWORD status;
    };
    // Set as "Pump" but asked for as "PUMP" below, so the letter case is ignored for words that a
    // test adds too.
    ASSERT_EQ(0, k4qwtkw_SetWord("Pump", 84));
    ASSERT_EQ(0, k4qwtkw_SetWord("Motor", 0x00050007));
    const Case cases[] = {
        {"Level", 0},          // no key word
        {"END_IF", 1},         // a key word of the language
        {"end_if", 1},         // in any letter case
        {"PUMP", 84},          // the code a test set
        {"Motor", 0x00050007}, // high bits travel too
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.status, Status(c.name)) << c.name;
    ASSERT_EQ(0, k4qwtkw_SetWord("END_IF", 0));
    EXPECT_EQ(0u, Status("END_IF")) << "a status of 0 frees the name";
    // After the clear even AND, which this test did not set, reads as 0.
    k4qwtkw_ClearWords();
    EXPECT_EQ(0u, Status("AND"));
    EXPECT_EQ(E_NOTIMPL, CallSlot(m_words.Get(), 3));
}

// Each method call is an entry of the call log of the process, as those of the stand-in libraries are.
TEST_F(KeyWordsTest, CallsJoinTheCallLogOfTheProcess)
{
    standinkit_SetLogging(1);
    standinkit_Restart();
    EXPECT_EQ(1u, Status("END_IF"));
    // Logging stops before the entries are counted, so the count of 1 covers just the one call
    // made since the restart.
    standinkit_SetLogging(0);
    ASSERT_EQ(1, standinkit_Count());
    const nlohmann::json entry = nlohmann::json::parse(standinkit_Entry(0));
    EXPECT_EQ("k4qwtkw", entry["library"]);
    EXPECT_EQ("isLangReservedName", entry["function"]);
    // The inputs are listed in call order: index 0 is the empty context, index 1 the name.
    EXPECT_EQ("END_IF", entry["args"][1]["in"]) << entry.dump();
    EXPECT_EQ("0x00000000", entry["result"]) << entry.dump();
    EXPECT_EQ(1, entry["outs"][0]["out"]) << entry.dump();
    EXPECT_LE(entry["us"].get<long long>(), entry["endUs"].get<long long>());
}

// The answers that scripts set (standinkit_SetOutcome): the HRESULT and the
// status word, with the method's work skipped or done first.
TEST_F(KeyWordsTest, ScriptedAnswersComeWithOrWithoutTheWork)
{
    struct Case
    {
        const char* outcome;
        HRESULT hr;
        DWORD status;     // END_IF's status word is 1; 0xDEAD is the caller's preset
        const char* work;
    };
    const Case cases[] = {
        {R"({"hr": "0x00000001", "status": "84"})", S_FALSE, 84, "skipped"},
        {R"({"hr": "0x00000001", "run": "1"})", S_FALSE, 1, "done"},
        {R"({"hr": "0x80004005"})", E_FAIL, 0xDEAD, "skipped"},
        {R"({"hr": "0x00000000", "status": "7", "run": "1"})", S_OK, 7, "done"},
    };
    for (const Case& c : cases)
        ASSERT_EQ(0, standinkit_SetOutcome("isLangReservedName", 1, c.outcome));
    for (const Case& c : cases)
        EXPECT_EQ(c.status, Status("END_IF", c.hr)) << c.outcome;
    EXPECT_EQ(1u, Status("END_IF")) << "each answer was for one call";
    const std::vector<qortest::LoggedCall> calls = qortest::CallLog::Of("isLangReservedName", "k4qwtkw");
    ASSERT_EQ(5u, calls.size());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(cases[i].work, calls[i]["work"]) << cases[i].outcome;
    EXPECT_EQ(nlohmann::json::array({"hr", "status"}), calls[0]["scripted"]);

    // An answer for every call, until it is cleared.
    ASSERT_EQ(0, standinkit_SetOutcome("isLangReservedName", 0, R"({"hr": "0x80004005"})"));
    Status("IF", E_FAIL);
    Status("AND", E_FAIL);
    standinkit_ClearOutcomes("isLangReservedName");
    EXPECT_EQ(1u, Status("AND"));
}

TEST_F(KeyWordsTest, FaultsAndRefusedCreation)
{
    ASSERT_EQ(0, k4qwtkw_FailMethod("isLangReservedName", E_FAIL, 0, 1));
    Status("Level", E_FAIL);
    EXPECT_EQ(0u, Status("Level"));
    const std::vector<qortest::LoggedCall> calls = qortest::CallLog::Of("isLangReservedName", "k4qwtkw");
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ("", calls[0].In("context"));
    EXPECT_EQ("Level", calls[0].In("name"));

    // Refused as an unregistered class is, or with another error that CoCreateInstance passes on.
    const struct
    {
        HRESULT refusal;
        HRESULT expected;
    } refusals[] = {{REGDB_E_CLASSNOTREG, REGDB_E_CLASSNOTREG}, {E_OUTOFMEMORY, E_OUTOFMEMORY}, {S_OK, S_OK}};
    for (const auto& r : refusals) {
        if (r.refusal == REGDB_E_CLASSNOTREG)
            ASSERT_EQ(0, k4qwtkw_RefuseClass("QWTCompilerKeyWords", 1));
        else
            ASSERT_EQ(0, k4qwtkw_RefuseClassWith("QWTCompilerKeyWords", r.refusal));
        YAV::CInterfacePtr<IQWTCompilerKeyWords> other;
        EXPECT_EQ(r.expected, CoCreateInstance(CLSID_QWTCompilerKeyWords, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_IQWTCompilerKeyWords, reinterpret_cast<void**>(other.Receive())));
        EXPECT_EQ(r.expected == S_OK ? 2 : 1, k4qwtkw_LiveObjects()) << std::hex << r.refusal;
    }
    EXPECT_EQ(-1, k4qwtkw_RefuseClassWith("NoSuchClass", E_FAIL));
}

} // namespace
