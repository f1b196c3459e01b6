// The replace-global-variable dialog: the user enters the names and confirms;
// the chart function library stand-in answers the replacement.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "CallLog.h"
#include "DialogHost.h"
#include "DialogWatcher.h"
#include "DlgReplaceGlobVar.h"
#include "IecObjManager.h"
#include "k4chrtfn_control.h"

using qortest::DialogView;
using qortest::DialogWatcher;

namespace {

class ReplaceGlobVarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        K4CF_Reset();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without a host
        // window.
        ASSERT_TRUE(host.Ready());
        hTop = host.hTop;
    }

    // Members are built in this order and destroyed in reverse, so the log exists before the host
    // and outlives it.
    qortest::CallLog m_calls;
    qortest::DialogHost host;
    HWND hTop = nullptr;
};

struct ReplaceCase
{
    const char* what;
    bool answer;                 // of K4QOR_ReplaceGlobVar
    const char* typedOldName;    // nullptr: the user keeps the one shown
    int threadTransactionId;     // -1: the thread has none
    const char* oldName;         // K4QOR_ReplaceGlobVar gets
    // The rows without a transaction expect 65535, which is -1 as an unsigned short; 4660 is
    // 0x1234 in decimal.
    unsigned short transId;
};

TEST_F(ReplaceGlobVarTest, OkReplacesTheNameAndShowsARefusal)
{
    const ReplaceCase cases[] = {
        {"replaced", true, nullptr, -1, "Motor_1", 65535},
        {"refused", false, nullptr, -1, "Motor_1", 65535},
        {"old name typed", true, "Pump_3", -1, "Pump_3", 65535},
        {"thread's transaction", false, nullptr, 0x1234, "Motor_1", 4660},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp runs once for the whole table, so each row resets the answers and the log itself.
        K4CF_Reset();
        m_calls.Clear();
        K4CF_Control()->answers.replaceGlobVar = c.answer;
        // The manager is a singleton and keeps its state between rows; clearing it gives the rows
        // with -1 a thread without a transaction.
        Modela::CIecObjManager::GetInstance()->Clear();
        if (c.threadTransactionId >= 0)
            Modela::CIecObjManager::GetInstance()->SetTransactionId(static_cast<unsigned short>(c.threadTransactionId));

        CDlgReplaceGlobVar dialog(hTop);
        dialog.SetObjectId(0x2a00000017ull);
        dialog.m_strOldName = "Motor_1";
        // Control 6707 tells the two windows apart: the dialog has it and gets the names typed,
        // the message box lacks it and gets just the click on OK.
        DialogWatcher watcher([&](const DialogView& view) {
            qortest::Actions actions;
            if (view.Has(6707)) {
                if (c.typedOldName)
                    actions.push_back(qortest::Type(6706, c.typedOldName));
                actions.push_back(qortest::Type(6707, "Motor_2"));
            }
            actions.push_back(qortest::Click(IDOK));
            return actions;
        });
        // A refusal does not change the result: the dialog ends with IDOK in that case too.
        EXPECT_EQ(IDOK, dialog.DoModal());
        EXPECT_TRUE(watcher.Problems().empty());

        const std::vector<DialogView>& seen = watcher.Seen();
        // Fatal, because seen[1] is read further down when the answer was a refusal.
        ASSERT_EQ(c.answer ? 1u : 2u, seen.size());
        EXPECT_EQ("Replace Global Variable", seen[0].caption);
        EXPECT_EQ(hTop, seen[0].owner);
        // The view dates from before the actions, so this holds for the row that types Pump_3 as
        // well.
        EXPECT_EQ("Motor_1", seen[0].Control(6706).text);
        EXPECT_EQ("", seen[0].Control(6707).text);

        const std::vector<qortest::LoggedCall> calls = m_calls.Of("K4QOR_ReplaceGlobVar");
        ASSERT_EQ(1u, calls.size());
        // The arguments are compared as one object, so a missing or an additional one fails too.
        const nlohmann::json expected = {
            {"objectId", 0x2a00000017ull}, {"oldName", c.oldName}, {"newName", "Motor_2"}, {"transId", c.transId}};
        EXPECT_EQ(expected, calls[0].Ins());
        EXPECT_EQ(c.oldName, dialog.m_strOldName.str());
        EXPECT_EQ("Motor_2", dialog.m_strNewName.str());

        if (!c.answer) {
            const DialogView& box = seen[1];
            EXPECT_EQ("Replace global variable (jres:1210)", box.caption);
            EXPECT_EQ(std::string("The global variable ") + c.oldName + " could not be replaced.",
                      box.Control(6601).text);
            EXPECT_EQ("The new name may be in use already or may not be a valid name.", box.Control(6602).text);
            EXPECT_EQ(LoadIconA(nullptr, IDI_HAND), box.Control(6625).icon);
            EXPECT_EQ(hTop, box.owner) << "the top-level owner of the dialog";
            EXPECT_TRUE(box.Shows(IDOK));
            EXPECT_FALSE(box.Shows(IDCANCEL));
        }
    }
}

TEST_F(ReplaceGlobVarTest, DialogTakesNoInputWhileItsRefusalIsOpen)
{
    K4CF_Control()->answers.replaceGlobVar = false;
    CDlgReplaceGlobVar dialog(hTop);
    dialog.SetObjectId(0x2a00000017ull);
    dialog.m_strOldName = "Motor_1";
    HWND hDialog = nullptr;
    // Both start values are the opposite of what is expected below, so the test fails if the check
    // inside the box never runs.
    bool dialogEnabledInBox = true;
    size_t callsInBox = 0;
    DialogWatcher watcher([&](const DialogView& view) {
        if (view.Has(6707)) {
            hDialog = view.hwnd;
            return qortest::Actions{qortest::Type(6707, "Motor_2"), qortest::Click(IDOK)};
        }
        // The check comes before the click, while the box is still open; hDialog was stored when
        // the first view arrived.
        return qortest::Actions{qortest::Check("the dialog below", [&](const DialogView&) {
                                    dialogEnabledInBox = IsWindowEnabled(hDialog) != FALSE;
                                    callsInBox = m_calls.Count("K4QOR_ReplaceGlobVar");
                                }),
                                qortest::Click(IDOK)};
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_TRUE(watcher.Problems().empty());
    ASSERT_EQ(2u, watcher.Seen().size());
    EXPECT_EQ("Replace global variable (jres:1210)", watcher.Seen()[1].caption);
    EXPECT_EQ(hTop, watcher.Seen()[1].owner);
    EXPECT_FALSE(dialogEnabledInBox) << "OK of the dialog could run again under its refusal";
    EXPECT_EQ(1u, callsInBox);
    EXPECT_EQ(1u, m_calls.Count("K4QOR_ReplaceGlobVar"));
    EXPECT_TRUE(IsWindowEnabled(hTop));
}

TEST_F(ReplaceGlobVarTest, CancelReplacesNothing)
{
    CDlgReplaceGlobVar dialog(hTop);
    dialog.SetObjectId(0x2a00000017ull);
    dialog.m_strOldName = "Motor_1";
    // A new name is typed first, so that Cancel and not an empty name is the reason why no call is
    // made.
    DialogWatcher watcher(qortest::Do({qortest::Type(6707, "Motor_2"), qortest::Click(IDCANCEL)}));
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    ASSERT_EQ(1u, watcher.Seen().size());
    EXPECT_EQ(0u, m_calls.Count("K4QOR_ReplaceGlobVar"));
}

} // namespace
