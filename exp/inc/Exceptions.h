#pragma once
// The module's exception family in one include.

#include "ComException.h"
#include "Exception.h"
#include "IllegalStateException.h"
#include "InvalidArgException.h"
#include "MemoryException.h"
#include "ModuleException.h"
#include "QORException.h"
#include "SystemException.h"
#include "UnexpectedException.h"
