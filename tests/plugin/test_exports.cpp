// The message box exports of ExtFuncs.dll under their decorated names.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "DialogWatcher.h"
#include "ModuleFixture.h"

using qortest::DialogWatcher;

namespace {

// Each signature must match its decorated name in parameters and calling convention: with
// __stdcall the callee clears the stack, so a mismatch would corrupt the caller's stack.
typedef int(__stdcall* MsgBoxById)(HWND, UINT, long, long);
typedef int(__stdcall* MsgBoxByIdWithInserts)(HWND, UINT, std::vector<const char*>*, long, long);
typedef int(__stdcall* MsgBoxByText)(HWND, UINT, const char*, long, long);
typedef int(__stdcall* MsgBoxByTextAndDetail)(HWND, UINT, const char*, const char*, long, long);

class ExportsTest : public qortest::ModuleTest
{
protected:
    template <class F>
    F Resolve(const char* name)
    {
        // A missing export is a non-fatal failure here and yields null, so callers must check the
        // result before calling through it.
        FARPROC p = GetProcAddress(m_hModule, name);
        EXPECT_NE(nullptr, p) << name;
        return reinterpret_cast<F>(reinterpret_cast<void*>(p));
    }
};

TEST_F(ExportsTest, EachMessageBoxOverloadRunsUnderItsDecoratedName)
{
    auto byId = Resolve<MsgBoxById>("?DoVekMsgBox@@YGHPAUHWND__@@IJJ@Z");
    auto byIdWithInserts = Resolve<MsgBoxByIdWithInserts>(
        "?DoVekMsgBox@@YGHPAUHWND__@@IPAV?$vector@PBDV?$allocator@PBD@std@@@std@@JJ@Z");
    auto byText = Resolve<MsgBoxByText>("?DoVekMsgBox@@YGHPAUHWND__@@IPBDJJ@Z");
    auto byTextAndDetail = Resolve<MsgBoxByTextAndDetail>("?DoVekMsgBox@@YGHPAUHWND__@@IPBD1JJ@Z");
    // Stops the test before a null pointer is called.
    ASSERT_TRUE(byId && byIdWithInserts && byText && byTextAndDetail);

    std::vector<const char*> inserts = {"x"};
    // Answers No where the box has that button and Cancel otherwise. The returned IDs thus show
    // which buttons each box had: No for the two 1053 boxes, Cancel for the two 510 boxes.
    DialogWatcher watcher([](const qortest::DialogView& box) {
        return std::vector<int>{box.Shows(IDNO) ? IDNO : IDCANCEL};
    });
    EXPECT_EQ(IDNO, byId(nullptr, 1053, MB_ICONHAND, 3));
    EXPECT_EQ(IDNO, byIdWithInserts(nullptr, 1053, &inserts, MB_ICONEXCLAMATION, 4));
    EXPECT_EQ(IDCANCEL, byText(nullptr, 510, "Message", MB_ICONASTERISK, 1));
    EXPECT_EQ(IDCANCEL, byTextAndDetail(nullptr, 510, "Message", "Detail", MB_ICONQUESTION, 1));
    EXPECT_TRUE(watcher.Problems().empty());

    const std::vector<qortest::DialogView>& seen = watcher.Seen();
    // The entries follow the order of the calls, so seen[1] is the box with inserts and seen[3]
    // the one with a detail text. The fatal check protects the indexing below.
    ASSERT_EQ(4u, seen.size());
    EXPECT_EQ("Incompatible version (jres:1053)", seen[0].caption);
    EXPECT_EQ("Please install a compatible version of the tool.", seen[1].Control(6602).text);
    EXPECT_EQ("QOR Charts (jres:510)", seen[2].caption);
    EXPECT_EQ("Message", seen[2].Control(6601).text);
    EXPECT_EQ("Detail", seen[3].Control(6602).text);
}

} // namespace
