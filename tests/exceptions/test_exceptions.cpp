// The module's exception family: codes, composed messages, descriptions,
// system texts and texts loaded from resources.
#include <gtest/gtest.h>

#include "Exceptions.h"
#include "HostCall.h"

#include <functional>
#include <memory>

namespace {

// The system text of a code as the platform words it, without the line break.
std::string SystemText(DWORD code)
{
    char buffer[2048] = "";
    // Ignoring inserts leaves marks such as %1 in the text. A code the system does not know gives
    // n = 0, and so an empty string.
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                             MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, sizeof buffer, nullptr);
    std::string text(buffer, n);
    // The size test must come first, because size() - 2 would wrap round for a text shorter than
    // two characters. One trailing pair is cut, so "Text.\r\n" becomes "Text.".
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
        text.resize(text.size() - 2);
    return text;
}

// Error information with a reference count that the test can watch.
class FakeErrorInfo : public IErrorInfo
{
public:
    // The count starts at 1 for the test's own reference. Release only counts down and deletes
    // nothing, so the object can live on the stack and still be read after the exceptions are
    // gone.
    ULONG refs = 1;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == IID_IUnknown || riid == IID_IErrorInfo) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override
    {
        *guid = IID_IDispatch;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSource(BSTR* text) override { return Text(L"Chart.Editor", text); }
    // The two letters outside ASCII make the conversion from wide to narrow text visible in the
    // tests that read this description.
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* text) override { return Text(L"Gr\u00fc\u00dfe failed", text); }
    HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* text) override { return Text(L"editor.hlp", text); }
    HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* context) override
    {
        *context = 4711;
        return S_OK;
    }

private:
    // Each call allocates a new BSTR, which the caller owns and must free, as COM asks for out
    // parameters.
    static HRESULT Text(const wchar_t* value, BSTR* text)
    {
        *text = SysAllocString(value);
        return S_OK;
    }
};

} // namespace

TEST(SystemErrorText, IsThePlatformsTextWithoutLineBreak)
{
    const DWORD codes[] = {0x80070005, 0x8007000E, 0x80004005, ERROR_FILE_NOT_FOUND};
    for (DWORD code : codes) {
        std::string text = YAV::GetSystemErrorText(code);
        EXPECT_FALSE(text.empty()) << std::hex << code;
        EXPECT_EQ(SystemText(code), text) << std::hex << code;
        EXPECT_EQ(std::string::npos, text.find_last_of("\r\n")) << text;
    }
}

TEST(SystemErrorText, IsEmptyForZeroAndUnknownCodes)
{
    // Zero needs a case of its own: the platform does have a text for it, the one for success, so
    // a plain lookup would not come back empty.
    EXPECT_EQ("", YAV::GetSystemErrorText(0));
    EXPECT_EQ("", YAV::GetSystemErrorText(0xFFFFFFFF));
}

TEST(SystemErrorText, KeepsInsertsOfTheSystemText)
{
    // A text with inserts: asking without the ignore-inserts flag fails for want of arguments.
    const DWORD code = ERROR_INVALID_ORDINAL;
    std::string expected = SystemText(code);
    // Without an insert in the expected text the comparison below would prove nothing, so the test
    // stops here if the system words it differently.
    ASSERT_NE(std::string::npos, expected.find("%1")) << expected;
    EXPECT_EQ(expected, YAV::GetSystemErrorText(code));
}

TEST(Exception, EmptyMessageFillsOnceWithTheSystemText)
{
    YAV::CException e(0x80070005, "access.cpp", 12);
    // This has to be asked before GetMessage, which stores the system text on its first call and
    // turns the answer to true.
    EXPECT_FALSE(e.HasMessage());
    EXPECT_EQ(SystemText(0x80070005), e.GetMessage());
    EXPECT_TRUE(e.HasMessage());
    EXPECT_EQ(SystemText(0x80070005), e.GetMessage());
    EXPECT_EQ(0x80070005u, e.GetCode());
    EXPECT_EQ("access.cpp", e.GetFile());
    EXPECT_EQ(12, e.GetLine());
}

TEST(Exception, CodesWithoutSystemTextGiveEmptyMessages)
{
    EXPECT_EQ("", YAV::CException(0u, "f.cpp", 1).GetMessage());
    EXPECT_EQ("", YAV::CException(0xFFFFFFFFu, "f.cpp", 1).GetMessage());
}

TEST(Exception, NullTextsCountAsEmpty)
{
    // 0xFFFFFFFF has no system text. With a code that has one, GetMessage would fill it in and
    // hide whether the null message counted as empty.
    YAV::CException e(nullptr, 0xFFFFFFFF, nullptr, 3);
    EXPECT_EQ("", e.GetMessage());
    EXPECT_EQ("", e.GetFile());
    e.SetMessage("set");
    EXPECT_EQ("set", e.GetMessage());
    // A null text clears the stored message instead of leaving "set" in place.
    e.SetMessage(static_cast<const char*>(nullptr));
    EXPECT_FALSE(e.HasMessage());
    e.SetMessage(std::string("again"));
    EXPECT_EQ("again", e.GetMessage());
}

TEST(Exception, DescriptionShowsMessageCodeAndPlace)
{
    struct Case { DWORD code; const char* message; const char* expected; };
    // The code appears in lower-case hex without leading zeros. 0xFFFFFFFF stands for no code and
    // drops the parenthesis, while an empty message leaves its two surrounding blanks, as in
    // "Error:  (0x5)".
    const Case cases[] = {
        {0x8007000E, "Oops", "Error: Oops (0x8007000e)\nsrc/chart.cpp(42)"},
        {0xFFFFFFFF, "Oops", "Error: Oops\nsrc/chart.cpp(42)"},
        {0x5, "", "Error:  (0x5)\nsrc/chart.cpp(42)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, YAV::CException(c.message, c.code, "src/chart.cpp", 42).GetDescription());
}

TEST(Exception, DescriptionDoesNotFillTheMessage)
{
    YAV::CException e(0x80070005, "a.cpp", 1);
    // The description uses the stored message alone, hence the two blanks, although this code has
    // a system text that GetMessage would fetch.
    EXPECT_EQ("Error:  (0x80070005)\na.cpp(1)", e.GetDescription());
    EXPECT_FALSE(e.HasMessage());
}

TEST(MessageExceptions, PutTheirClassTextBeforeTheMessage)
{
    // The factories return the base type so that one table holds all four classes. The objects are
    // also deleted through that type, which relies on a virtual destructor in CException.
    typedef std::function<std::unique_ptr<YAV::CException>(const char*)> Factory;
    struct Case { const char* classText; Factory make; };
    const Case cases[] = {
        {"Memory exception", [](const char* m) { return std::make_unique<YAV::CMemoryException>(m, "m.cpp", 1); }},
        {"Unexpected exception", [](const char* m) { return std::make_unique<YAV::CUnexpectedException>(m, "m.cpp", 1); }},
        {"Invalid argument exception", [](const char* m) { return std::make_unique<YAV::CInvalidArgException>(m, "m.cpp", 1); }},
        {"Illegal state exception", [](const char* m) { return std::make_unique<YAV::CIllegalStateException>(m, "m.cpp", 1); }},
    };
    for (const Case& c : cases) {
        // Null and "" both give the bare class text; the ": " appears only when a message follows,
        // as in "Memory exception: Not implemented.".
        EXPECT_EQ(c.classText, c.make(nullptr)->GetMessage());
        EXPECT_EQ(c.classText, c.make("")->GetMessage());
        EXPECT_EQ(std::string(c.classText) + ": Not implemented.", c.make("Not implemented.")->GetMessage());
        // These classes take no code and carry 0xFFFFFFFF, the value that GetDescription leaves
        // out.
        EXPECT_EQ(0xFFFFFFFFu, c.make("x")->GetCode());
        EXPECT_EQ("m.cpp", c.make("x")->GetFile());
    }
}

TEST(SystemException, AddsTheSystemTextOfTheError)
{
    // Error 0 has no text to add, so the class text stands alone without a trailing ": ".
    YAV::CSystemException none(0, "s.cpp", 5);
    EXPECT_EQ("System exception", none.GetMessage());
    EXPECT_EQ(0u, none.GetCode());

    YAV::CSystemException notFound(ERROR_FILE_NOT_FOUND, "s.cpp", 6);
    EXPECT_EQ("System exception: " + SystemText(ERROR_FILE_NOT_FOUND), notFound.GetMessage());
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), notFound.GetCode());
}

TEST(ComException, WithoutErrorInformationReadsAsTheSystemText)
{
    YAV::CComException e(E_FAIL, "m_pIVEKMsgLog->Close()", "log.cpp", 30);
    EXPECT_EQ("m_pIVEKMsgLog->Close()", e.GetMethod());
    EXPECT_EQ(0u, e.GetHelpContext());
    EXPECT_EQ("", e.GetHelpFile());
    EXPECT_EQ("", e.GetSource());
    EXPECT_EQ("", e.GetErrorDescription());
    EXPECT_TRUE(IsEqualGUID(GUID_NULL, e.GetGuid()));
    EXPECT_FALSE(e.HasMessage());
    // The description is compared before GetMessage is called, since that call would store the
    // system text and change the first line.
    EXPECT_EQ("Error:  (0x80004005)\nlog.cpp(30)\nMethod: m_pIVEKMsgLog->Close()\nHelp Context: 0\nHelp File: \nSource: ",
              e.GetDescription());
    EXPECT_EQ(SystemText(static_cast<DWORD>(E_FAIL)), e.GetMessage());
    EXPECT_EQ(static_cast<DWORD>(E_FAIL), e.GetCode());
}

TEST(ComException, ReadsTheErrorInformation)
{
    FakeErrorInfo info;
    {
        // The argument true makes _com_error add a reference of its own. With false it would take
        // over the test's reference, and the count would end at 0 instead of 1.
        YAV::CComException e(_com_error(E_NOTIMPL, &info, true), "pChart->Refresh()", "chart.cpp", 9);
        // The literal is split because a hex escape takes every hex digit that follows: "\xdfe"
        // would be read as one oversized character.
        EXPECT_EQ("Gr\xfc\xdf" "e failed", e.GetMessage());
        EXPECT_EQ("Gr\xfc\xdf" "e failed", e.GetErrorDescription());
        EXPECT_EQ("Chart.Editor", e.GetSource());
        EXPECT_EQ("editor.hlp", e.GetHelpFile());
        EXPECT_EQ(4711u, e.GetHelpContext());
        EXPECT_TRUE(IsEqualGUID(IID_IDispatch, e.GetGuid()));
        EXPECT_EQ("Error: Gr\xfc\xdf" "e failed (0x80004001)\nchart.cpp(9)\nMethod: pChart->Refresh()\n"
                  "Help Context: 4711\nHelp File: editor.hlp\nSource: Chart.Editor",
                  e.GetDescription());
    }
    // The inner block has ended, so the exception is destroyed and only the test's own reference
    // is left.
    EXPECT_EQ(1u, info.refs);
}

TEST(ComException, EachCopyReleasesItsOwnReference)
{
    FakeErrorInfo info;
    try {
        YAV::CComException original(_com_error(E_FAIL, &info, true), "call()", "c.cpp", 1);
        // The temporary _com_error is already gone here: one reference belongs to the test and one
        // to the exception.
        EXPECT_EQ(2u, info.refs);
        throw original;
    } catch (const YAV::CComException& caught) {
        // Unwinding has destroyed the original, so the thrown object holds the second reference.
        // Catching by reference adds none; catching by value would make it 3.
        EXPECT_EQ(2u, info.refs);
        YAV::CComException copy(caught);
        EXPECT_EQ(3u, info.refs);
        EXPECT_EQ("call()", copy.GetMethod());
    }
    // Leaving the handler destroys both the copy and the thrown object, which takes the count from
    // 3 back to 1.
    EXPECT_EQ(1u, info.refs);
}

// A host call that must succeed: a failure raises the COM exception of the call,
// a success code passes; S_OK alone counts where a list or a change is given.
TEST(HostCall, AFailedCallRaisesTheComExceptionOfItsText)
{
    const struct
    {
        HRESULT hr;
        DWORD status;
        bool succeeded;
        // A status other than 0 makes the call count as failed even when hr is S_OK, as the row
        // {S_OK, 2} shows.
        bool succeededWithStatus;
        // S_FALSE tells the two questions apart: it has succeeded, but it is not ok.
        bool ok;
        bool okWithStatus;
    } cases[] = {
        {S_OK, 0, true, true, true, true},
        {S_OK, 2, true, false, true, false},
        {S_FALSE, 0, true, true, false, false},
        {E_FAIL, 0, false, false, false, false},
        {E_ACCESSDENIED, 3, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hr) + " " + std::to_string(c.status));
        EXPECT_EQ(c.succeeded, YAV::HostCallSucceeded(c.hr));
        EXPECT_EQ(c.succeededWithStatus, YAV::HostCallSucceeded(c.hr, c.status));
        EXPECT_EQ(c.ok, YAV::HostCallOk(c.hr));
        EXPECT_EQ(c.okWithStatus, YAV::HostCallOk(c.hr, c.status));
        try {
            // Only hr is passed, so the status has no say: the row {S_OK, 2} must not throw, and
            // neither must S_FALSE.
            YAV::RequireHostCall(c.hr, "pifAccess->GetIdDevice(&idDevice)", "GlobalVarConnect", 190);
            // This line is reached only without an exception. Together with the first check in the
            // handler it ties each row to exactly one of the two ways out.
            EXPECT_TRUE(c.succeeded) << "no exception";
        } catch (const YAV::CComException& e) {
            EXPECT_FALSE(c.succeeded);
            EXPECT_EQ(static_cast<DWORD>(c.hr), e.GetCode());
            EXPECT_EQ("pifAccess->GetIdDevice(&idDevice)", e.GetMethod());
            EXPECT_EQ("GlobalVarConnect", e.GetFile());
            EXPECT_EQ(190, e.GetLine());
        }
    }
}

TEST(BasisKvException, TakesItsMessageFromTheMessageLibrary)
{
    YAV::CBasisKvException e(static_cast<HRESULT>(0x80040202), "pBasis->Lock()", "basis.cpp", 7);
    EXPECT_EQ("The basis object is locked by another user.", e.GetMessage());
    EXPECT_EQ("pBasis->Lock()", e.GetMethod());
    // GetModuleHandleA finds a library only while it is loaded and adds no reference, so null
    // shows that it was released after the text was read.
    EXPECT_EQ(nullptr, GetModuleHandleA("k4bxtool.dll")) << "the message library stays loaded";
}

TEST(BasisKvException, MissingStringFallsBackToTheSystemText)
{
    // The library is there but holds no string for this code. The message then stays empty, not
    // "Unknown", and GetMessage falls back to the system text.
    YAV::CBasisKvException e(E_OUTOFMEMORY, "pBasis->Lock()", "basis.cpp", 8);
    EXPECT_FALSE(e.HasMessage());
    EXPECT_EQ(SystemText(static_cast<DWORD>(E_OUTOFMEMORY)), e.GetMessage());
}

// The resource handle is shared by the whole process. TearDown resets it even after a failed test,
// because WithoutResourceHandleHasNoMessage requires it to be null. The strings come from the test
// program itself.
class ModuleExceptionTest : public ::testing::Test
{
protected:
    void SetUp() override { YAV::SetExceptionResourceHandle(GetModuleHandleA(nullptr)); }
    void TearDown() override { YAV::SetExceptionResourceHandle(nullptr); }
};

TEST(ModuleException, WithoutResourceHandleHasNoMessage)
{
    ASSERT_EQ(nullptr, YAV::GetExceptionResourceHandle());
    std::vector<const char*> inserts{"A"};
    YAV::CModuleException e(101, &inserts, 0x80041001, "mod.cpp", 3);
    EXPECT_FALSE(e.HasMessage());
    EXPECT_EQ(0x80041001u, e.GetCode());
    EXPECT_EQ(101u, e.GetMsgId());
}

TEST_F(ModuleExceptionTest, LoadsItsMessageAndFillsTheInserts)
{
    struct Case { UINT id; std::vector<const char*> inserts; bool withInserts; std::string expected; };
    // Inserts replace the %s marks from left to right, and marks without an insert stay: {"Main"}
    // gives "Chart Main has %s blocks.". Text 104 is over two hundred characters long and must
    // arrive uncut.
    const Case cases[] = {
        {100, {"Main", "12"}, true, "Chart Main has 12 blocks."},
        {100, {"Main"}, true, "Chart Main has %s blocks."},
        {100, {}, false, "Chart %s has %s blocks."},
        {104, {}, false, std::string(
            "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
            "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
            "0123456789012345678901234567890123456789012345678901234")},
        {999, {"x"}, true, ""},
    };
    for (const Case& c : cases) {
        YAV::CModuleException e(c.id, c.withInserts ? &c.inserts : nullptr, 7, "mod.cpp", 4);
        // HasMessage is asked first because id 999 has no string, and GetMessage would then fill
        // in the system text of code 7.
        EXPECT_EQ(c.expected, e.HasMessage() ? e.GetMessage() : "") << c.id;
        EXPECT_EQ(7u, e.GetCode());
    }
}

TEST_F(ModuleExceptionTest, TextConstructorKeepsTheText)
{
    YAV::CModuleException e("Plain text", 0x80004005, "mod.cpp", 5);
    EXPECT_EQ("Plain text", e.GetMessage());
    EXPECT_EQ(0u, e.GetMsgId());
}

TEST_F(ModuleExceptionTest, QORExceptionCarriesItsIdsAndTexts)
{
    std::vector<const char*> inserts{"FB_12"};
    // The message id doubles as the code, so both read 101. The four parts of the object id
    // differ, so a cut or swapped half would show.
    CQORException e(101, &inserts, 102, 103, 0x0001000200030004ull, "qor.cpp", 6);
    EXPECT_EQ("Block FB_12 cannot be copied.", e.GetMessage());
    EXPECT_EQ(101u, e.GetCode());
    EXPECT_EQ(101u, e.GetMsgId());
    EXPECT_EQ(102u, e.GetDetailId());
    EXPECT_EQ(103u, e.GetTitleId());
    EXPECT_EQ(0x0001000200030004ull, e.GetObjectId());
    EXPECT_EQ("Details of the failure", e.GetDetailText());
    EXPECT_EQ("Copy failed", e.GetTitleText());

    // The detail and title texts are looked up at each call, not kept, so they turn empty once the
    // handle is cleared. Callers must read them while it is set.
    YAV::SetExceptionResourceHandle(nullptr);
    EXPECT_EQ("", e.GetDetailText());
    EXPECT_EQ("", e.GetTitleText());
}
