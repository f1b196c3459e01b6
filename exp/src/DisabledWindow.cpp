#include "DisabledWindow.h"

namespace YAV {

void CDisabledWindow::Disable(HWND hWnd)
{
    Restore();
    // EnableWindow answers non-zero when the window was disabled already.
    if (hWnd && ::IsWindow(hWnd) && !::EnableWindow(hWnd, FALSE))
        m_hWnd = hWnd;
}

void CDisabledWindow::Restore()
{
    HWND hWnd = m_hWnd;
    m_hWnd = nullptr;
    if (hWnd && ::IsWindow(hWnd))
        ::EnableWindow(hWnd, TRUE);
}

} // namespace YAV
