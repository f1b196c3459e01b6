#pragma once
// What the copy and move events share.

#include "EngineTypes.h"

#include "classlib/cstring.h"

// The parameter text of the events after the host copied or moved an object.
CString ObjectChangedParameters(ObjectId cpuId, ObjectId oldParentId, ObjectId oldObjectId, ObjectId newObjectId);
