// The application base without a language library beside it.
#include <gtest/gtest.h>
#include <windows.h>

#include "DialogWatcher.h"
#include "QORDllApp.h"
#include "classlib/module.h"
#include "k4chrtfn_control.h"

namespace {

TEST(AppNoLanguage, StartUpGoesOnWithTheModuleOwnResources)
{
    K4CF_Reset();
    AfxWinInit(GetModuleHandleA(nullptr));
    HINSTANCE hOwn = AfxGetResourceHandle();
    CQORDllApp app(6);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(nullptr, app.GetLanguageHandle());
    EXPECT_EQ(hOwn, AfxGetResourceHandle());

    // The version message cannot be shown without the template.
    K4CF_Control()->answers.checkVersion = false;
    K4CF_Control()->answers.checkVersionShow = true;
    app.SetInitialized(true);
    qortest::DialogWatcher watcher(qortest::Press({IDOK}));
    EXPECT_FALSE(app.CheckVersion(nullptr));
    EXPECT_TRUE(watcher.Seen().empty());

    EXPECT_EQ(0, app.ExitInstance());
    EXPECT_EQ(hOwn, AfxGetResourceHandle());
}

} // namespace
