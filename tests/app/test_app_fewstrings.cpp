// The application base with a language library that lacks the version message.
#include <gtest/gtest.h>
#include <windows.h>

#include "DialogWatcher.h"
#include "QORDllApp.h"
#include "classlib/module.h"
#include "k4chrtfn_control.h"

namespace {

TEST(AppFewStrings, VersionMessageFallsBackToTheBuiltInText)
{
    K4CF_Reset();
    AfxWinInit(GetModuleHandleA(nullptr));
    CQORDllApp app(6);
    ASSERT_TRUE(app.InitInstance());
    // The library itself has to load: the case is a text missing from it, whereas without any
    // library no box appears at all.
    ASSERT_NE(nullptr, app.GetLanguageHandle());
    K4CF_Control()->answers.checkVersionShow = true;
    qortest::DialogWatcher watcher(qortest::Press({IDOK}));
    EXPECT_FALSE(app.CheckVersion(nullptr));
    // Stops the test before the first view is read if no box came up.
    ASSERT_EQ(1u, watcher.Seen().size());
    const qortest::DialogView& box = watcher.Seen()[0];
    EXPECT_EQ("QOR Charts (jres:510)", box.caption);
    // Compared in full, line feed included, since this text comes from the code and not from a
    // resource.
    EXPECT_EQ("Incompatible Version of 'KORVANE VEK'.\nPlease install a compatible Version of this Tool",
              box.Control(6601).text);
    EXPECT_FALSE(box.Control(6602).visible);
    app.ExitInstance();
}

} // namespace
