// An allocation that fails while a modeless dialog of the runtime library is
// being made leaves the owner window as it was: its own program, as it
// replaces the global allocation functions.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "AllocationSweep.h"
#include "DialogHost.h"
#include "ModelessDialogs.h"
#include "classlib/module.h"

namespace {

TEST(ModelessDialogAllocation, FailedCreationGivesTheOwnerBackTheStateItHad)
{
    qortest::DialogHost host;
    ASSERT_TRUE(host.Ready());
    // As the module's application does: the dialogs' templates are read for ActiveX controls.
    AfxEnableControlContainer();
    for (qortest::ModelessKind kind : {qortest::ModelessKind::Progress, qortest::ModelessKind::MessageBox}) {
        // The owner usable, or disabled by an outer modal dialog.
        for (bool ownerEnabled : {true, false}) {
            SCOPED_TRACE(std::string(qortest::NameOf(kind)) + (ownerEnabled ? "" : ", owner disabled"));
            qortest::ModelessDialog dialog(kind, host.hChild);
            qortest::SweepAllocations({qortest::NameOf(kind), [&] { EnableWindow(host.hTop, ownerEnabled); },
                                       [&] { dialog.Create(); }, [&] { dialog.Close(); }},
                                      [&](long nth) {
                                          EXPECT_EQ(ownerEnabled, IsWindowEnabled(host.hTop) != FALSE)
                                              << "allocation " << nth;
                                      });
            EnableWindow(host.hTop, TRUE);
        }
    }
}

} // namespace
