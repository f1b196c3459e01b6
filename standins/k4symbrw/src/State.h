#pragma once
// The control stand-in's shared state: its control interface's faults, the
// symbol table, the control created last, and the keys the
// tree received.

#include <windows.h>

#include <map>
#include <mutex>
#include <vector>

#include "SymbolTable.h"
#include "comkit/StandIn.h"
#include "standinkit/ThreadTexts.h"

namespace k4sb {

class SymbolBrowser;

struct State
{
    State();

    comkit::StandIn standIn;
    standinkit::ThreadTexts texts;
    std::mutex mutex;
    std::vector<Symbol> table;
    SymbolBrowser* current = nullptr;   // the control created last, while it lives
    std::map<int, int> keys;            // key-downs that reached the tree, by virtual key
};

State& S();

HRESULT GetBrowserClassObject(REFIID riid, void** ppv);

} // namespace k4sb
