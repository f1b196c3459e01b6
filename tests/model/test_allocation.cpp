#include "ModelTest.h"
