/*
 * Registers the progress bar window class on construction and steps the bar by window message.
 */
#include "classlib/progressctrl.h"

#include <commctrl.h>

CProgressCtrl::CProgressCtrl()
{
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_PROGRESS_CLASS};
    ::InitCommonControlsEx(&controls);
}

int CProgressCtrl::StepIt()
{
    return static_cast<int>(SendMessage(PBM_STEPIT));
}
