// A small project in the simulated engine, and the engine's control interface.
// The control functions are looked up in the loaded library by name: a test does not
// link the engine, whose functions carry the names of the binding's own.
#pragma once

#include <string>

#include "EngineTypes.h"

// Loads the project anew; returns the engine's complaint, "" when it loaded.
std::string loadEngineProject();

namespace sim {

// The id of an object by its path below the project ("CPU1/Chart1/FB1").
ObjectId id(const char* path);
// The engine's own text of an id.
std::string idText(ObjectId id);
// Copies the engine's record of an object; false when it has none of that size.
bool recordGet(ObjectId id, void* buffer, unsigned size);
// function answers result on its nth call from now (0: every call); run 1 does the work first.
bool faultAdd(const char* function, unsigned long long result, unsigned nth, ObjectId objectId, int run);

}  // namespace sim
