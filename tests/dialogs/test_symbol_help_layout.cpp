// The symbol-help dialog's layout: every control placed from the dialog's
// window rectangle by the table of the layout, at the start and after the
// user resized the dialog; the smallest size; the size kept for the next run.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "SymbolHelpDialogTest.h"
#include "k4gridkit.h"

namespace {

using qortest::DialogView;
using namespace symbolhelptest;

using SymbolHelpLayout = SymbolHelpDialogTest;

// What the layout takes from the controls as they stand at the start.
struct Own
{
    // Keyed by control id and filled once, from the view passed to Measure. Table reads widths,
    // heights and fixed edges from here, so a later check compares against the starting sizes, not
    // against whatever a resize has made of them.
    std::map<int, RECT> rects;   // every control, in client coordinates
    // Counted from the outer window edge, so it includes the window's border as well as the gap
    // inside the client area.
    LONG m = 0;                  // the browser's left edge from the window's
    LONG h = 0;                  // height of the description
    LONG w = 0, k = 0;           // width and height of OK
    LONG s = 0;                  // width of the back button
    LONG f = 0;                  // height of the search direction's frame
};

RECT WindowOf(HWND hWnd)
{
    RECT r;
    GetWindowRect(hWnd, &r);
    return r;
}

POINT ClientOrigin(HWND hWnd)
{
    POINT p = {0, 0};
    ClientToScreen(hWnd, &p);
    return p;
}

// Takes the measurements that Table works from. It has to see the dialog before any resize, and
// at() throws if a control that is measured by id is not in the view.
Own Measure(const DialogView& view)
{
    Own own;
    for (const qortest::ControlView& control : view.controls)
        own.rects[control.id] = control.rect;
    auto width = [&](int id) { return own.rects.at(id).right - own.rects.at(id).left; };
    auto height = [&](int id) { return own.rects.at(id).bottom - own.rects.at(id).top; };
    // The control's left edge is in client coordinates and the window's is in screen coordinates,
    // so the client origin is added before the two are subtracted.
    own.m = ClientOrigin(view.hwnd).x + own.rects.at(6678).left - WindowOf(view.hwnd).left;
    own.h = height(6669);
    own.w = width(IDOK);
    own.k = height(IDOK);
    own.s = width(6700);
    own.f = height(6697);
    return own;
}

// The rectangle of every control by the table, for the dialog's window
// rectangle (screen) and client origin, in client coordinates.
std::map<int, RECT> Table(const Own& own, const RECT& window, POINT origin)
{
    const LONG L = window.left, R = window.right, B = window.bottom;
    const LONG m = own.m, h = own.h, w = own.w, k = own.k, s = own.s, f = own.f;
    // Integer division drops the remainder at each step: m = 11 gives q = 3 and g = 6. Computing g
    // directly as 2 * m / 3 would give 7 and shift the right column by a pixel.
    const LONG t = (R - L) / 3, q = m / 3, g = 2 * q;
    // Left edge of the contents of the right column, g inside the frame 6696. With R = 1000, L =
    // 100 and m = 12, t is 300 and g is 8, so the frame starts at 688 and X is 696.
    const LONG X = R - m - t + g;
    // Own edges, in screen coordinates.
    auto left = [&](int id) { return own.rects.at(id).left + origin.x; };
    auto top = [&](int id) { return own.rects.at(id).top + origin.y; };
    auto width = [&](int id) { return own.rects.at(id).right - own.rects.at(id).left; };
    auto height = [&](int id) { return own.rects.at(id).bottom - own.rects.at(id).top; };
    auto sized = [](LONG x, LONG y, LONG cx, LONG cy) { return RECT{x, y, x + cx, y + cy}; };

    std::map<int, RECT> table;
    // Left and top stay where they were in the client area; only the right and bottom edges follow
    // the window.
    table[6678] = RECT{left(6678), top(6678), R - 2 * m - t, B - 4 * m - h};
    // The description's frame goes with the description: its height kept, its right edge q beyond the description's.
    table[6693] = sized(left(6693), B - 3 * m - h - q, R - 2 * m - t + q - left(6693), height(6693));
    // Both edges carry the same offset, so the height stays h. With B = 800, m = 12, h = 60 and q
    // = 4 it runs from 708 to 768, while its frame starts at 700 and the browser ends at 692.
    table[6669] = RECT{left(6669), B - 3 * m - h + q, R - 2 * m - t, B - 3 * m - h + q + h};
    // The gap between OK and Cancel is 2 * m + w, as wide as one more button with a margin on each
    // side. With m = 12 and w = 75, OK ends at L + 87, Cancel starts at L + 186 and Help at L +
    // 273.
    table[IDOK] = sized(L + m, B - 2 * m, w, k);
    table[IDCANCEL] = sized(L + 3 * m + 2 * w, B - 2 * m, w, k);
    table[IDHELP] = sized(L + 4 * m + 3 * w, B - 2 * m, w, k);
    table[6696] = RECT{R - m - t, top(6696), R - m, B - m};
    // Five squares side by side without a gap, ids 6700 to 6704. Only the first one's width is
    // measured, and it serves as width and height for all five.
    for (int i = 0; i < 5; ++i)
        table[6700 + i] = sized(X + i * s, top(6700 + i), s, s);
    table[6677] = RECT{X, top(6677), R - m - g, B - 5 * m - 6 * g};
    // Ends g to the left of the button 6686, whose left edge is R - m - g - w. The width follows
    // the window, the height is kept.
    table[6689] = RECT{X, B - 6 * m - 4 * g, R - m - 2 * g - w, B - 6 * m - 4 * g + height(6689)};
    table[6686] = sized(R - m - g - w, B - 6 * m - 4 * g - 1, w, k);
    // This frame and 6698 below it are both f high and g apart, and the lower one ends g above the
    // bottom of 6696.
    table[6697] = RECT{X, B - m - 2 * g - 2 * f, R - m - g, B - m - 2 * g - f};
    table[6698] = RECT{X, B - m - g - f, R - m - g, B - m - g};
    // 6694 and 6695 are m apart, as are 6690 and 6691. The second pair lies g + f below the first,
    // the same distance as between the two frames.
    table[6694] = sized(X + g, B - 3 * m - 2 * g - f, width(6694), height(6694));
    table[6695] = sized(X + g, B - 2 * m - 2 * g - f, width(6695), height(6695));
    table[6690] = sized(X + g, B - 3 * m - g, width(6690), height(6690));
    table[6691] = sized(X + g, B - 2 * m - g, width(6691), height(6691));
    // All rows above are in screen coordinates, while the views report client coordinates, so the
    // origin is taken off once at the end.
    for (auto& entry : table)
        OffsetRect(&entry.second, -origin.x, -origin.y);
    return table;
}

// RECT has no comparison operator, so rectangles are compared as text; a failure then prints all
// four edges.
std::string Text(const RECT& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

// Every control stands where the table puts it, and the grid's column fills the grid.
void ExpectTable(const Own& own, const DialogView& view, const std::string& when)
{
    // The window and origin are read afresh for each check, while own still comes from the start.
    const std::map<int, RECT> table = Table(own, WindowOf(view.hwnd), ClientOrigin(view.hwnd));
    // Guards the loop below: two rows written under the same id would overwrite each other and
    // leave one control unchecked.
    EXPECT_EQ(21u, table.size());
    for (const auto& entry : table)
        EXPECT_EQ(Text(entry.second), Text(view.Control(entry.first).rect)) << when << ": control " << entry.first;
    HWND hGrid = GetDlgItem(view.hwnd, 6677);
    RECT client;
    GetClientRect(hGrid, &client);
    // A client rectangle starts at 0, so its right edge is the width.
    EXPECT_EQ(client.right, k4grid_GetColWidth(hGrid, 1)) << when;
}

// The change is relative to the size at that moment, so steps add up: 237, 151 followed by -100,
// 40 leaves the dialog 137 wider and 191 higher than at the start. The handle is captured by
// reference, so the caller's variable must outlive the run.
qortest::Action Resize(HWND& hDialog, LONG dx, LONG dy)
{
    return qortest::Check("resize", [&hDialog, dx, dy](const DialogView& view) {
        hDialog = view.hwnd;
        const RECT r = WindowOf(view.hwnd);
        SetWindowPos(view.hwnd, nullptr, 0, 0, r.right - r.left + dx, r.bottom - r.top + dy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

TEST_F(SymbolHelpLayout, EveryControlStandsWhereTheTableSaysAtTheStartAndAfterAResize)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kBlockInput);
    Own own;
    HWND hDialog = nullptr;
    SIZE start = {};
    const RunResult run = Run(dialog, {
        qortest::Check("start", [&](const DialogView& view) {
            own = Measure(view);
            const RECT r = WindowOf(view.hwnd);
            start = SIZE{r.right - r.left, r.bottom - r.top};
            ExpectTable(own, view, "start");
        }),
        Resize(hDialog, 237, 151),
        qortest::Check("larger", [&](const DialogView& view) { ExpectTable(own, view, "larger"); }),
        Resize(hDialog, -100, 40),
        qortest::Check("narrower", [&](const DialogView& view) { ExpectTable(own, view, "narrower"); }),
        qortest::Click(IDCANCEL),
    });
    EXPECT_EQ(IDCANCEL, run.result);
    EXPECT_TRUE(run.problems.empty()) << run.problems.front();
    // Both values stay zero if the start step never ran, so these two lines show that the
    // measuring took place.
    EXPECT_GT(own.m, 0);
    EXPECT_GT(start.cx, 0);
}

// Asks for less in both directions and expects the window rectangle to remain as it was, position
// included.
TEST_F(SymbolHelpLayout, TheDialogIsNeverSmallerThanAtTheStart)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kBlockInput);
    HWND hDialog = nullptr;
    RECT startRect = {}, smaller = {};
    const RunResult run = Run(dialog, {
        qortest::Check("start", [&](const DialogView& view) { startRect = WindowOf(view.hwnd); }),
        Resize(hDialog, -120, -80),
        qortest::Check("smaller", [&](const DialogView& view) { smaller = WindowOf(view.hwnd); }),
        qortest::Click(IDCANCEL),
    });
    EXPECT_EQ(Text(startRect), Text(smaller));
}

// Runs the same dialog object twice. The measurements of the first run are used to check the
// second, so the layout must also be right when the dialog opens at a size other than its first.
TEST_F(SymbolHelpLayout, TheNextRunOfTheDialogOpensWithTheSizeItClosedWith)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kBlockInput);
    HWND hDialog = nullptr;
    RECT first = {}, closed = {};
    Own own;
    Run(dialog, {
        qortest::Check("start", [&](const DialogView& view) {
            first = WindowOf(view.hwnd);
            own = Measure(view);
        }),
        Resize(hDialog, 180, 90),
        qortest::Check("enlarged", [&](const DialogView& view) { closed = WindowOf(view.hwnd); }),
        qortest::Click(IDCANCEL),
    });
    RECT second = {};
    const RunResult run = Run(dialog, {
        qortest::Check("again", [&](const DialogView& view) {
            second = WindowOf(view.hwnd);
            ExpectTable(own, view, "again");
        }),
        qortest::Click(IDCANCEL),
    });
    EXPECT_EQ(IDCANCEL, run.result);
    // Only the size carries over; the top left corner is that of the first opening.
    EXPECT_EQ(first.left, second.left);
    EXPECT_EQ(first.top, second.top);
    EXPECT_EQ(closed.right - closed.left, second.right - second.left);
    EXPECT_EQ(closed.bottom - closed.top, second.bottom - second.top);
}

} // namespace
