// The runtime library's debug dialog, run modally as a user would see it.
#include <gtest/gtest.h>
#include <windows.h>

#include "DialogHost.h"
#include "DialogWatcher.h"
#include "DlgDebug.h"

using qortest::DialogWatcher;

namespace {

// Shows the modal dialog once for each way of closing it, then compares what the user saw with
// what the caller got back. The watcher is built before DoModal because that call returns only
// after the dialog is closed, so the press must already be arranged. Its record is read
// afterwards, when the window is gone.
class DebugDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Ready());
        hTop = host.hTop;
    }

    qortest::DialogHost host;
    HWND hTop = nullptr;
};

TEST_F(DebugDialogTest, ShowsItsTextUntilTheUserClosesIt)
{
    struct Case
    {
        int press;
        INT_PTR result;
    };
    // Escape has no result of its own and must come back as IDCANCEL.
    const Case cases[] = {{IDOK, IDOK}, {IDCANCEL, IDCANCEL}, {qortest::kEscapeKey, IDCANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        CDlgDebug dialog(hTop);
        dialog.m_strText = "Chart Mixer\r\nBlock 7: 3 inputs";
        DialogWatcher watcher(qortest::Press({c.press}));
        EXPECT_EQ(c.result, dialog.DoModal());
        ASSERT_EQ(1u, watcher.Seen().size());
        EXPECT_EQ("Debug", watcher.Seen()[0].caption);
        EXPECT_EQ(hTop, watcher.Seen()[0].owner);
        EXPECT_EQ("Chart Mixer\r\nBlock 7: 3 inputs", watcher.Seen()[0].Control(6624).text);
        EXPECT_EQ("Chart Mixer\r\nBlock 7: 3 inputs", dialog.m_strText);
        EXPECT_TRUE(watcher.Problems().empty());
    }
}

} // namespace
