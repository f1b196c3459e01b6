// The installation-error box: language from the registry, texts, place-holders.
#include <gtest/gtest.h>

#include <string>

#include "EngineBinding.h"
#include "EngineTestSupport.h"
#include "InstallationError.h"

namespace {

// The position in the array is the placeholder number: entry 0 fills %s0, entry 1 fills %s1.
const char* const kLibraryArgs[] = {"Q9DATMOD.DLL", "V6.2"};
// The function name comes first here, so the library moves to %s1 and the version to %s2. The two
// arrays are not interchangeable between messages.
const char* const kFunctionArgs[] = {"gl_ObjectCheck", "Q9DATMOD.DLL", "V6.2"};

class InstallationErrorTest : public ::testing::Test {
protected:
    // Tests that never call this run without a "Current" value, which is the state
    // NoKeyOrNoValueGivesEnglish starts from.
    void setLanguage(const std::string& name) { m_registry.setString(kInstallationLanguageKey, "Current", name); }

    // The watcher must exist before the box is raised, or there is nothing to record it. A fatal
    // ASSERT cannot be used in a function that returns a value, so a wrong count is only noted and
    // the empty case returns a default Box instead of indexing an empty list.
    MessageBoxWatcher::Box showOne(std::uint32_t message, const char* const* args, unsigned short count)
    {
        MessageBoxWatcher watcher;
        showInstallationError(message, args, count);
        EXPECT_EQ(1u, watcher.boxes().size());
        return watcher.boxes().empty() ? MessageBoxWatcher::Box{} : watcher.boxes()[0];
    }

    // Each call raises a new box, so the language has to be looked up again every time. The loop
    // in LanguageComesFromTheRegistry depends on that when it changes the value between calls.
    std::string caption() { return showOne(kMessageLibraryMissing, kLibraryArgs, 2).caption; }

    ScratchMachineKey m_registry;
};

}  // namespace

TEST_F(InstallationErrorTest, EnglishLibraryBoxNamesLibraryAndVersion)
{
    const MessageBoxWatcher::Box box = showOne(kMessageLibraryMissing, kLibraryArgs, 2);
    EXPECT_EQ("Installation error", box.caption);
    EXPECT_EQ("The application cannot load the DLL Q9DATMOD.DLL.\n"
              "Please check your installation and reinstall if necessary !\n"
              "VEK version V6.2 or newer should be installed.",
              box.text);
    EXPECT_TRUE(box.okOnly);
    EXPECT_TRUE(box.stopIcon);
}

TEST_F(InstallationErrorTest, LanguageComesFromTheRegistry)
{
    struct Case {
        std::string value;
        std::string caption;
    };
    // Names match in upper case only. "German" is the row that proves it, because "english" would
    // give the English caption with or without a match.
    const Case cases[] = {
        {"GERMAN", "Fehler in der Installation"},
        {"FRENCH", "Erreur dans l'installation"},
        {"SPANISH", "Error de instalaci\xF3n"},
        {"ITALIAN", "Errore di installazione"},
        {"ENGLISH", "Installation error"},
        {"english", "Installation error"},
        {"German", "Installation error"},
        {"KLINGON", "Installation error"},
        {"", "Installation error"},
    };
    for (const Case& c : cases) {
        setLanguage(c.value);
        EXPECT_EQ(c.caption, caption()) << c.value;
    }
}

TEST_F(InstallationErrorTest, NoKeyOrNoValueGivesEnglish)
{
    EXPECT_EQ("Installation error", caption());
    // The key now exists but holds only a value of another name, so this covers a missing value,
    // while the check above covers a registry with nothing written by the test.
    m_registry.setString(kInstallationLanguageKey, "Other", "GERMAN");
    EXPECT_EQ("Installation error", caption());
}

TEST_F(InstallationErrorTest, ValueOfAnotherTypeGivesEnglish)
{
    // The length 7 takes in the terminating NUL, so the data is a well-formed "GERMAN" and the
    // type alone causes the fall back to English.
    m_registry.setValue(kInstallationLanguageKey, "Current", REG_EXPAND_SZ, std::string("GERMAN", 7));
    EXPECT_EQ("Installation error", caption());
    m_registry.setValue(kInstallationLanguageKey, "Current", REG_BINARY, std::string("GERMAN", 7));
    EXPECT_EQ("Installation error", caption());
}

TEST_F(InstallationErrorTest, ValueOfHundredBytesOrMoreGivesEnglish)
{
    // "GERMAN", its NUL, padding and a final NUL: 99 bytes still count, 100 do not.
    std::string value("GERMAN", 7);
    // 98 bytes plus the NUL appended on the next line make 99. The name still reads as "GERMAN"
    // because it ends at its own NUL, before the padding.
    value.resize(98, 'p');
    m_registry.setValue(kInstallationLanguageKey, "Current", REG_SZ, value + '\0');
    EXPECT_EQ("Fehler in der Installation", caption());
    value.resize(99, 'p');
    m_registry.setValue(kInstallationLanguageKey, "Current", REG_SZ, value + '\0');
    EXPECT_EQ("Installation error", caption());
}

TEST_F(InstallationErrorTest, TextsKeepTheirAnsiCharacters)
{
    setLanguage("GERMAN");
    EXPECT_EQ("Die Funktion gl_ObjectCheck ist in der installierten VEK-Version (Q9DATMOD.DLL) noch nicht "
              "verf\xFC" "gbar.\nBitte installieren Sie m\xF6" "glichst Version V6.2 oder neuer.",
              showOne(kMessageFunctionMissing, kFunctionArgs, 3).text);
    setLanguage("FRENCH");
    // A hex escape takes in every hex digit that follows it, so the literal is split wherever the
    // next letter is one, as in \xE9 before "ch", "ant" and "e".
    EXPECT_EQ("L'application ne peut pas charger la DLL Q9DATMOD.DLL.\n"
              "V\xE9rifiez votre installation et r\xE9installez le cas \xE9" "ch\xE9" "ant !\n"
              "La version VEK install\xE9" "e devrait \xEAtre dans la mesure du possible V6.2 ou une version "
              "ult\xE9rieure.",
              showOne(kMessageLibraryMissing, kLibraryArgs, 2).text);
    setLanguage("ITALIAN");
    EXPECT_EQ("La funzione gl_ObjectCheck non \xE8 disponibile nella versione di VEK installata (Q9DATMOD.DLL).\n"
              "Installare VEK versione V6.2 o pi\xF9 recente.",
              showOne(kMessageFunctionMissing, kFunctionArgs, 3).text);
    setLanguage("SPANISH");
    const std::string spanish = showOne(kMessageFunctionMissing, kFunctionArgs, 3).text;
    // A find result of 0 means the text starts with this phrase; the rest of the Spanish message
    // is not checked.
    EXPECT_EQ(0u, spanish.find("La funci\xF3n gl_ObjectCheck no est\xE1 disponible en la versi\xF3n de VEK"));
}

TEST_F(InstallationErrorTest, UnknownMessageShowsTheInternalErrorText)
{
    // 7 is a number without a text of its own. The caption is looked up separately, so it stays
    // the normal one.
    const MessageBoxWatcher::Box box = showOne(7, kLibraryArgs, 2);
    EXPECT_EQ("Internal message handler error", box.text);
    EXPECT_EQ("Installation error", box.caption);
}

TEST_F(InstallationErrorTest, TextThatDoesNotFitExpandedIsShownUnexpanded)
{
    // The name is long enough to make the expansion fail. The box must then show the template with
    // its markers still in it, not a cut or empty text.
    const std::string longName(990, 'f');
    const char* const args[] = {longName.c_str(), "Q9DATMOD.DLL", "V6.2"};
    const std::string text = showOne(kMessageFunctionMissing, args, 3).text;
    EXPECT_EQ(0u, text.find("The function %s0 is not yet available in the installed VEK (%s1)."));
}

TEST(WrapperMessages, LookupFailsForUnknownMessagesAndSmallBuffers)
{
    char buffer[kWrapperMessageSize];
    EXPECT_TRUE(lookupWrapperMessage(kMessageCaption, buffer, sizeof(buffer)));
    EXPECT_STREQ("Installation error", buffer);
    // The caption has 18 characters, so 19 bytes with the NUL is the smallest buffer that works
    // and 18 must fail.
    EXPECT_TRUE(lookupWrapperMessage(kMessageCaption, buffer, 19));
    EXPECT_FALSE(lookupWrapperMessage(kMessageCaption, buffer, 18));
    EXPECT_FALSE(lookupWrapperMessage(3, buffer, sizeof(buffer)));
    EXPECT_FALSE(lookupWrapperMessage(0xFFFFFFFF, buffer, sizeof(buffer)));
}

TEST(WrapperMessages, PlaceholdersTakeTheirArguments)
{
    const char* const three[] = {"zero", "one", nullptr};
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"%s0 and %s1", "zero and one"},
        {"%s5", "???"},
        {"%s2", "???"},
        {"%sx and %s and %", "%sx and %s and %"},
        {"%s12", "???2"},
        {"100%s1%", "100one%"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[kWrapperMessageSize];
        ASSERT_TRUE(expandWrapperPlaceholders(c.text, out, sizeof(out), three, 3)) << c.text;
        EXPECT_STREQ(c.expected, out) << c.text;
    }
}

TEST(WrapperMessages, ExpansionFailsWhenTheResultDoesNotFit)
{
    const char* const args[] = {"abcdef"};
    char out[16];
    // "xabcdef" is 7 characters and needs 8 bytes with its NUL, so size 8 succeeds and 7 fails.
    // The array itself has 16 bytes, which leaves the size argument to decide.
    EXPECT_TRUE(expandWrapperPlaceholders("x%s0", out, 8, args, 1));
    EXPECT_STREQ("xabcdef", out);
    EXPECT_FALSE(expandWrapperPlaceholders("x%s0", out, 7, args, 1));
    // Plain text counts against the limit too: 8 characters and a NUL need 9 bytes.
    EXPECT_FALSE(expandWrapperPlaceholders("12345678", out, 8, args, 1));
    EXPECT_TRUE(expandWrapperPlaceholders("1234567", out, 8, args, 1));
}

TEST(WrapperMessages, LanguageReaderKeepsTheDefaultForAMissingKey)
{
    // The buffer starts with other text so that the test passes only if the default is really
    // written into it.
    char out[kLanguageNameSize] = "garbage";
    readInstallationLanguage("Current", "ENGLISH", HKEY_CURRENT_USER, "Software\\QorTests\\NoSuchKey\\Languages",
                             out, sizeof(out));
    EXPECT_STREQ("ENGLISH", out);
}
