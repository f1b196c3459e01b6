// The language library's templates of these dialogs: every control inside the
// dialog and clear of the others.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "DialogHost.h"
#include "DialogWatcher.h"
#include "classlib/dialog.h"

namespace {

// Opens each template as a modal dialog and checks its layout by comparing rectangles. The
// watcher's callback reads the client area while the window still exists, then answers IDCANCEL so
// that DoModal returns; the recorded view is examined afterwards.
TEST(DialogTemplates, ControlsLieInsideTheDialogAndApart)
{
    qortest::DialogHost host;
    ASSERT_TRUE(host.Ready());
    struct Case
    {
        UINT nTemplate;
        size_t nControls;
    };
    for (const Case& c : {Case{139, 6}, Case{6502, 3}, Case{6504, 4}}) {
        SCOPED_TRACE(c.nTemplate);
        CDialog dialog(c.nTemplate, host.hTop);
        RECT client = {};
        qortest::DialogWatcher watcher([&](const qortest::DialogView& view) {
            GetClientRect(view.hwnd, &client);
            return std::vector<int>{IDCANCEL};
        });
        EXPECT_EQ(IDCANCEL, dialog.DoModal());
        ASSERT_EQ(1u, watcher.Seen().size());
        const qortest::DialogView& view = watcher.Seen()[0];
        const std::vector<qortest::ControlView>& controls = view.controls;
        // An empty list would pass both loops below unnoticed.
        EXPECT_EQ(c.nControls, controls.size());
        for (size_t i = 0; i < controls.size(); ++i) {
            RECT inside;
            // A control cut by its client area equals itself only if it lies wholly inside: one
            // spanning 10 to 110 in a width of 100 shrinks to 10 to 100.
            IntersectRect(&inside, &controls[i].rect, &client);
            EXPECT_TRUE(EqualRect(&inside, &controls[i].rect)) << "control " << controls[i].id << " sticks out";
            // Starting at i + 1 compares each pair once. Controls that merely touch have an empty
            // intersection and pass.
            for (size_t j = i + 1; j < controls.size(); ++j) {
                RECT overlap;
                EXPECT_FALSE(IntersectRect(&overlap, &controls[i].rect, &controls[j].rect))
                    << "controls " << controls[i].id << " and " << controls[j].id << " overlap";
            }
        }
    }
}

} // namespace
