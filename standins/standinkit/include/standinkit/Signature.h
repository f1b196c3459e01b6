#pragma once
// The signature of a stand-in function as the call log and scripts know it,
// written as in C with the call log's types:
//
//   bool K4QOR_RootPlanFromVarOrBlock(id objectId, id& rootChartId, tid transId)
//
// Types: id (a 64-bit object id), tid (a transaction id), bool, BOOL, u16,
// u32, int, long, hr (a 32-bit result code shown in hex), response
// (RESPONSE), text, wtext, blocks (MoveBlockInfoT records), HWND, HKEY, ptr
// (any other handle or pointer), guid (a 16-byte id), and types of a stand-in's
// own; hresult is the result of a COM stand-in's method, whose outcomes are an
// HRESULT and a status word (comkit/StandIn.h). A type
// ending in "*" shows what the pointer points to, one ending in "&" is a
// reference; either is an out parameter unless it starts
// with "const". The result type is one of these or void.

#include <string>
#include <vector>

namespace standinkit {

struct Param
{
    std::string type;   // as written ("u16*", "const silent*")
    std::string base;   // without "const", "*" and "&" ("u16")
    std::string name;
    bool pointer = false;   // shows its pointee
    bool out = false;       // the function may write it
};

struct Signature
{
    std::string result;
    std::string name;
    std::vector<Param> params;

    // The out parameter of that name, or null.
    const Param* Out(const std::string& name) const;
};

// False for a text that is no signature.
bool ParseSignature(const std::string& text, Signature& signature);

} // namespace standinkit
