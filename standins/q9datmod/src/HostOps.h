// What the host does to the engine's objects besides the engine functions:
// copies of charts and blocks, and moves between resources.
#pragma once

#include <string>

#include "Engine.h"

namespace q9 {

enum CopyFlags : unsigned {
    kCopyBlobs = 1,   // the copies get the blobs of their originals
    kCopyRunSeq = 2,  // the copies are installed beside their originals
};

// Copies object and everything below it under newParent; answers the copy's id. An empty
// name takes the original's, with "(n)" behind it where newParent has that name already.
// Connections into the copy from outside stay with their sources in the same resource and
// become textual references across resources.
Id CopyObject(Engine& engine, Object& object, Object& newParent, const std::string& name, unsigned flags);

// Moves object under newParent: in the same resource with its id, run-sequence places and
// connections; into another resource as a copy (with its blobs) that replaces the original.
Id MoveObject(Engine& engine, Object& object, Object& newParent);

} // namespace q9
