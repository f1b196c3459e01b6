// The class-library layer: module state guard, dialogs and their dispatcher.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>

#include "DialogWatcher.h"
#include "classlib/dialog.h"
#include "classlib/module.h"

namespace {

class ProbeDialog : public CDialog
{
public:
    explicit ProbeDialog(int nMissingControl = 0) : CDialog(100), m_nMissingControl(nMissingControl) {}

    int throws = 0;
    BOOL initData = TRUE;
    CWnd edit;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnInitDialog() override
    {
        initData = UpdateData(FALSE);
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 1002, edit);
        if (m_nMissingControl)
            DDX_Control(pDX, m_nMissingControl, m_missing);
    }
    void OnThrow()
    {
        ++throws;
        throw std::runtime_error("handler failed");
    }

private:
    int m_nMissingControl;
    CWnd m_missing;
};

BEGIN_MESSAGE_MAP(ProbeDialog, CDialog)
    ON_COMMAND(1001, OnThrow)
END_MESSAGE_MAP()

TEST(ModuleState, GuardSwitchesTheThreadStateForItsLifetime)
{
    AFX_MODULE_STATE other;
    other.m_hCurrentResourceHandle = reinterpret_cast<HINSTANCE>(0x1000);
    HINSTANCE hOwn = AfxGetResourceHandle();
    EXPECT_EQ(AfxGetStaticModuleState(), AfxGetModuleState());
    {
        AFX_MANAGE_STATE(&other);
        EXPECT_EQ(&other, AfxGetModuleState());
        EXPECT_EQ(reinterpret_cast<HINSTANCE>(0x1000), AfxGetResourceHandle());
        {
            AFX_MANAGE_STATE(AfxGetStaticModuleState());
            EXPECT_EQ(hOwn, AfxGetResourceHandle());
        }
        EXPECT_EQ(&other, AfxGetModuleState());
    }
    EXPECT_EQ(AfxGetStaticModuleState(), AfxGetModuleState());
    EXPECT_EQ(GetModuleHandleA(nullptr), AfxGetInstanceHandle());
}

TEST(Dialog, ExceptionsStopInTheDispatcherAndTheDialogGoesOn)
{
    ProbeDialog dialog;
    qortest::DialogWatcher watcher(qortest::Press({1001, 1001, IDOK}));
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(2, dialog.throws);
    EXPECT_TRUE(dialog.initData);
    EXPECT_EQ(nullptr, dialog.edit.m_hWnd) << "bound controls are let go with the dialog";
    EXPECT_EQ(nullptr, dialog.m_hWnd);
    EXPECT_TRUE(watcher.Problems().empty());
}

TEST(Dialog, DataExchangeWithAMissingControlFails)
{
    ProbeDialog dialog(4711);
    // OK runs UpdateData(TRUE), which fails as well: only Escape ends the dialog.
    qortest::DialogWatcher watcher(qortest::Press({IDOK, qortest::kEscapeKey}));
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_FALSE(dialog.initData);
    EXPECT_TRUE(watcher.Problems().empty());
}

TEST(Dialog, MissingTemplateGivesMinusOne)
{
    CDialog dialog(4242);
    EXPECT_EQ(-1, dialog.DoModal());
    EXPECT_FALSE(dialog.Create(4242, nullptr));
}

} // namespace
