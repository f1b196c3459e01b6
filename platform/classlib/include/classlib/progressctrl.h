#pragma once
// CProgressCtrl: the common controls' progress bar, bound to a dialog's control.

#include "classlib/window.h"

class CProgressCtrl : public CWnd
{
public:
    // Registers the progress bar's window class, so that a dialog template
    // created after it can hold one.
    CProgressCtrl();

    // Advances the bar by its step; the position before.
    int StepIt();
};
