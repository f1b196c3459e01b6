/*
 * Turns lists of button ids into actions and leaves the dialogs to a DialogDriver. A Handler is
 * wrapped as a Plan at construction, and results are copied from the driver's records on request.
 */
#include "DialogWatcher.h"

#include <gtest/gtest.h>

namespace qortest {

namespace {

Actions AsActions(const std::vector<int>& ids)
{
    Actions actions;
    // The pseudo ids are tested first; {kCloseBox, 1} becomes CloseBox() followed by Click(1).
    for (int id : ids)
        actions.push_back(id == kCloseBox ? CloseBox() : id == kEscapeKey ? Key(VK_ESCAPE) : Click(id));
    return actions;
}

DialogDriver::Plan PlanOf(DialogWatcher::Handler handler)
{
    // An empty handler gives no actions, so the dialog stays open until something else closes it
    // or the time-out passes.
    return [handler](const DialogView& view) { return handler ? AsActions(handler(view)) : Actions(); };
}

} // namespace

DialogWatcher::DialogWatcher(Handler handler, DWORD timeoutMs) : m_driver(PlanOf(std::move(handler)), timeoutMs)
{
}

DialogWatcher::DialogWatcher(Plan plan, DWORD timeoutMs) : m_driver(std::move(plan), timeoutMs)
{
}

const std::vector<DialogView>& DialogWatcher::Seen() const
{
    // Rebuilt on each call, which invalidates references to elements from an earlier call.
    m_seen.clear();
    for (const DialogDriver::Record& r : m_driver.Records())
        m_seen.push_back(r.opened);
    return m_seen;
}

const std::vector<std::string>& DialogWatcher::Problems() const
{
    m_problems = m_driver.Problems();
    return m_problems;
}

void DialogWatcher::Run(HWND hDialog, Actions actions)
{
    if (!m_driver.Run(hDialog, std::move(actions)))
        ADD_FAILURE() << "the actions in dialog \"" << Snapshot(hDialog).caption << "\" were not done in time";
}

DialogWatcher::Handler Press(std::vector<int> ids)
{
    return [ids](const DialogView&) { return ids; };
}

DialogWatcher::Plan Do(Actions actions)
{
    return [actions](const DialogView&) { return actions; };
}

} // namespace qortest
