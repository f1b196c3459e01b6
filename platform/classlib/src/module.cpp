#include "classlib/module.h"

namespace {

struct ModuleState
{
    HINSTANCE hInstance = nullptr;
    HINSTANCE hResource = nullptr;
};

ModuleState& State()
{
    static ModuleState state;
    return state;
}

} // namespace

HINSTANCE AfxGetInstanceHandle() { return State().hInstance; }
HINSTANCE AfxGetResourceHandle() { return State().hResource; }
void AfxSetResourceHandle(HINSTANCE hResource) { State().hResource = hResource; }

void AfxInitModule(HINSTANCE hInstance)
{
    State().hInstance = hInstance;
    State().hResource = hInstance;
}
