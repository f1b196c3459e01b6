// The trace channels when the log library lacks its event function or is missing:
// the channels switch off silently and the engine calls go on untraced.
#include <gtest/gtest.h>

#include "EngineBinding.h"
#include "EngineTestSupport.h"

namespace {

class LogLibraryVariantTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(SetDllDirectoryA(folderBesideExecutable(TINY_ENGINE_DIR).c_str())); }
    void TearDown() override { SetDllDirectoryA(nullptr); }

    ScratchMachineKey m_registry;
};

// One suite name per variant folder.
class KVLOG_SUITE : public LogLibraryVariantTest {};

}  // namespace

TEST_F(KVLOG_SUITE, ClientSwitchesOffAtItsFirstLine)
{
    KvLogClient client("VARIANT", KvLogTextTransform, "V1");
    EXPECT_TRUE(client.IsEnabled());
    client.Log("line");
    EXPECT_FALSE(client.IsEnabled());
    client.Printf("%s", "more");
    EXPECT_FALSE(client.IsEnabled());
    EXPECT_EQ(KVLOG_LIBRARY_PRESENT, GetModuleHandleA("KV_LOG.DLL") != nullptr);
}

TEST_F(KVLOG_SUITE, EngineCallsGoOnUntraced)
{
    EXPECT_EQ(0u, gl_ObjectCheck(1, 0));
    EXPECT_FALSE(g_engineTraceDb.IsEnabled());
    EXPECT_FALSE(g_engineTraceParams.IsEnabled());
    EXPECT_EQ(0x10003u, gl_ErrorIdGet(gl_ObjectCheck(0, 0)));
    char name[8] = {};
    EXPECT_EQ(0u, gl_ObjectNameGet(2, name, 0));
    EXPECT_STREQ("Tiny", name);

    // The binding still reports a missing function in its box.
    MessageBoxWatcher boxes;
    char comment[8] = {};
    EXPECT_EQ(0x201EAu, errorIdNumber(gl_ObjectCommentGet(2, comment, 0)));
    EXPECT_EQ(1u, boxes.boxes().size());
}
