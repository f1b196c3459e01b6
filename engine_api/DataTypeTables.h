#pragma once
// The tables of the engine's data types (IEC_DATA_TYPE), side by side: the
// names that the engine trace writes, which types a parameter may connect to
// a global variable, and the type names that the symbol browser is given.
// Each is a table of its own: a code may stand in one and not in another, and
// one code may have other names in each.

#include <cstdint>
#include <string>

#include "EngineTypes.h"

// The enumeration's name of a code of the engine's own list (39 codes), as
// "IEC_BOOL"; null for any other code.
const char* EngineDataTypeName(std::uint32_t code);

// Whether a parameter of the data type may be connected to a global variable;
// name gets the type's name ("???" for a code of no row).
bool IsConnectableDataType(std::uint32_t code, std::string& name);

// The type name that the symbol browser is given for a parameter without a
// type name of the chart library; "" for the codes without one.
const char* BrowseTypeName(std::uint32_t code);
