#pragma once
// The symbol table the control shows (docs/com-standins.md): device and
// project symbols by their dot-separated paths, and what ShowSymbols lets through.

#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "comkit/StandIn.h"
#include "standinkit/Text.h"

namespace k4sb {

using standinkit::Utf8;
using standinkit::WideFromUtf8;

struct Symbol
{
    std::wstring path;
    // Texts of the record; a missing one is a null pointer there.
    bool hasName = false;
    bool hasTypeName = false;
    bool hasComment = false;
    std::wstring name;
    std::wstring typeName;
    std::wstring comment;
    DWORD flags = 0;
    DWORD accessFlags = 0;
    DWORD id = 0;   // 0: a folder's entry, shown only above shown symbols
};

// A table that does not load; the text names the place as a JSON pointer.
class TableError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

std::vector<Symbol> ParseTable(const std::string& json);

// The ShowSymbols arguments the tree is filtered by.
struct Filter
{
    std::wstring browseType;
    long browse = 0;
    DWORD accessFilter = 0;
    DWORD typeMask = 0;
    long browseMode = 0;
};

// Whether a symbol (with an id) shows under the filter.
bool Shows(const Symbol& symbol, const Filter& filter);

// The path as the symbol-help dialog writes it: "_project.S.Var" for a project
// symbol, "_device\S.Var" for a device symbol, "_device.S.Var" for neither.
std::wstring DialogForm(const std::wstring& path, DWORD flags);

// The text lower-cased: the key under which letter case is ignored.
std::wstring Lower(const std::wstring& text);
bool EqualNoCase(const std::wstring& a, const std::wstring& b);
// "*" stands for any characters; letter case is ignored.
bool WildcardMatch(const std::wstring& text, const std::wstring& pattern);

} // namespace k4sb
