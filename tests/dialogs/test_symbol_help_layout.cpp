// The symbol-help dialog's layout: where every control stands at the start
// and after the user enlarged the dialog, that none overlaps another or
// leaves its frame or the client area at any size, the smallest size, and the
// size kept for the next run.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "SymbolHelpDialogTest.h"
#include "k4gridkit.h"

namespace {

using qortest::DialogView;
using namespace symbolhelptest;

using SymbolHelpLayout = SymbolHelpDialogTest;

RECT WindowOf(HWND hWnd)
{
    RECT r;
    GetWindowRect(hWnd, &r);
    return r;
}

// RECT has no comparison operator, so rectangles are compared as text; a failure then prints all
// four edges.
std::string Text(const RECT& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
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

// Every control in client coordinates, with the dialog at its start size
// (640 x 426) and enlarged by 237 x 151 (877 x 577). The margin is the
// browser's distance from the window's left edge (24); the alias frame spans
// a third of the window's width (213, then 292) and ends a margin from its
// right edge.
const std::map<int, RECT> kStart = {
    {6678, {20, 9, 375, 251}},    {6693, {12, 267, 383, 345}},  {6669, {20, 283, 375, 339}},
    {IDOK, {20, 355, 86, 376}},   {IDCANCEL, {200, 355, 266, 376}}, {IDHELP, {290, 355, 356, 376}},
    {6696, {399, 6, 612, 379}},   {6700, {415, 21, 439, 45}},   {6701, {439, 21, 463, 45}},
    {6702, {463, 21, 487, 45}},   {6703, {487, 21, 511, 45}},   {6704, {511, 21, 535, 45}},
    {6677, {415, 50, 596, 187}},  {6689, {415, 195, 514, 213}}, {6686, {530, 194, 596, 215}},
    {6697, {415, 229, 596, 288}}, {6694, {431, 240, 581, 255}}, {6695, {431, 264, 581, 279}},
    {6698, {415, 304, 596, 363}}, {6690, {431, 315, 581, 330}}, {6691, {431, 339, 581, 354}},
};
const std::map<int, RECT> kEnlarged = {
    {6678, {20, 9, 533, 402}},    {6693, {12, 418, 541, 496}},  {6669, {20, 434, 533, 490}},
    {IDOK, {20, 506, 86, 527}},   {IDCANCEL, {200, 506, 266, 527}}, {IDHELP, {290, 506, 356, 527}},
    {6696, {557, 6, 849, 530}},   {6700, {573, 21, 597, 45}},   {6701, {597, 21, 621, 45}},
    {6702, {621, 21, 645, 45}},   {6703, {645, 21, 669, 45}},   {6704, {669, 21, 693, 45}},
    {6677, {573, 50, 833, 338}},  {6689, {573, 346, 751, 364}}, {6686, {767, 345, 833, 366}},
    {6697, {573, 380, 833, 439}}, {6694, {589, 391, 739, 406}}, {6695, {589, 415, 739, 430}},
    {6698, {573, 455, 833, 514}}, {6690, {589, 466, 739, 481}}, {6691, {589, 490, 739, 505}},
};
const LONG kEnlargeX = 237;
const LONG kEnlargeY = 151;

// The frames and the controls that stand inside each.
const std::map<int, std::vector<int>> kFrames = {
    {6693, {6669}},
    {6696, {6700, 6701, 6702, 6703, 6704, 6677, 6689, 6686, 6697, 6694, 6695, 6698, 6690, 6691}},
    {6697, {6694, 6695}},
    {6698, {6690, 6691}},
};

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool Overlap(const RECT& a, const RECT& b)
{
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

// Every control stands where the table says.
void ExpectRects(const std::map<int, RECT>& expected, const DialogView& view, const std::string& when)
{
    for (const auto& entry : expected)
        EXPECT_EQ(Text(entry.second), Text(view.Control(entry.first).rect)) << when << ": control " << entry.first;
}

// At any size: every control inside the client area; inside the frames that
// hold it and apart from every other frame; no two controls that are not
// frames overlap; the grid's column fills the grid.
void ExpectTidy(const DialogView& view, const std::string& when)
{
    RECT client;
    GetClientRect(view.hwnd, &client);
    std::vector<int> ids;
    for (const auto& entry : kStart)
        ids.push_back(entry.first);
    for (int id : ids) {
        const RECT r = view.Control(id).rect;
        EXPECT_TRUE(Inside(r, client)) << when << ": control " << id << " " << Text(r) << " leaves " << Text(client);
    }
    for (const auto& frame : kFrames) {
        const RECT f = view.Control(frame.first).rect;
        for (int id : ids) {
            if (id == frame.first)
                continue;
            const RECT r = view.Control(id).rect;
            const bool held = std::find(frame.second.begin(), frame.second.end(), id) != frame.second.end();
            if (held) {
                EXPECT_TRUE(Inside(r, f)) << when << ": control " << id << " leaves frame " << frame.first;
            } else if (!kFrames.count(id) || !Inside(f, r)) {
                EXPECT_FALSE(Overlap(r, f)) << when << ": control " << id << " overlaps frame " << frame.first;
            }
        }
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        for (size_t j = i + 1; j < ids.size(); ++j) {
            if (!kFrames.count(ids[i]) && !kFrames.count(ids[j])) {
                EXPECT_FALSE(Overlap(view.Control(ids[i]).rect, view.Control(ids[j]).rect))
                    << when << ": controls " << ids[i] << " and " << ids[j];
            }
        }
    }
    HWND hGrid = GetDlgItem(view.hwnd, 6677);
    RECT grid;
    GetClientRect(hGrid, &grid);
    EXPECT_EQ(grid.right, k4grid_GetColWidth(hGrid, 1)) << when;
}

TEST_F(SymbolHelpLayout, EveryControlStandsInItsPlaceAtTheStartAndAfterAResize)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kBlockInput);
    HWND hDialog = nullptr;
    const RunResult run = Run(dialog, {
        qortest::Check("start", [&](const DialogView& view) {
            const RECT r = WindowOf(view.hwnd);
            EXPECT_EQ(640, r.right - r.left);
            EXPECT_EQ(426, r.bottom - r.top);
            ExpectRects(kStart, view, "start");
            ExpectTidy(view, "start");
        }),
        Resize(hDialog, kEnlargeX, kEnlargeY),
        qortest::Check("larger", [&](const DialogView& view) {
            ExpectRects(kEnlarged, view, "larger");
            ExpectTidy(view, "larger");
        }),
        Resize(hDialog, -100, 40),
        qortest::Check("narrower", [&](const DialogView& view) { ExpectTidy(view, "narrower"); }),
        qortest::Click(IDCANCEL),
    });
    EXPECT_EQ(IDCANCEL, run.result);
    EXPECT_TRUE(run.problems.empty()) << run.problems.front();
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

TEST_F(SymbolHelpLayout, TheNextRunOfTheDialogOpensWithTheSizeItClosedWith)
{
    CDlgQORSymbolHelp dialog(host.hTop);
    Prepare(dialog, kBlockInput);
    HWND hDialog = nullptr;
    RECT first = {}, closed = {};
    Run(dialog, {
        qortest::Check("start", [&](const DialogView& view) { first = WindowOf(view.hwnd); }),
        Resize(hDialog, kEnlargeX, kEnlargeY),
        qortest::Check("enlarged", [&](const DialogView& view) { closed = WindowOf(view.hwnd); }),
        qortest::Click(IDCANCEL),
    });
    RECT second = {};
    const RunResult run = Run(dialog, {
        qortest::Check("again", [&](const DialogView& view) {
            second = WindowOf(view.hwnd);
            ExpectRects(kEnlarged, view, "again");
        }),
        qortest::Click(IDCANCEL),
    });
    EXPECT_EQ(IDCANCEL, run.result);
    EXPECT_EQ(first.left, second.left);
    EXPECT_EQ(first.top, second.top);
    EXPECT_EQ(closed.right - closed.left, second.right - second.left);
    EXPECT_EQ(closed.bottom - closed.top, second.bottom - second.top);
}

} // namespace
