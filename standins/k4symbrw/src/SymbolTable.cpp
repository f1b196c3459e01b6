#include "SymbolTable.h"

#include <nlohmann/json.hpp>

#include <set>

#include "SymbolBrowser.h"

namespace k4sb {

namespace {

using Json = nlohmann::ordered_json;

const char FORMAT[] = "k4symbrw-symbols";

[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    throw TableError(where + ": " + what);
}

// A number, or a text "0x..." for flag words.
DWORD Number(const Json& value, const std::string& where)
{
    // Negative numbers and fractions are not unsigned in the parser's eyes, so they fall through
    // to the failure below.
    if (value.is_number_unsigned() && value.get<unsigned long long>() <= 0xFFFFFFFFull)
        return static_cast<DWORD>(value.get<unsigned long long>());
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        char* end = nullptr;
        // "0x01000000" is read from its third character on and gives 16777216. Without the prefix,
        // end stays null and the text is refused; "0x1g" is refused because end stops at the "g".
        const unsigned long long n = text.compare(0, 2, "0x") == 0 ? std::strtoull(text.c_str() + 2, &end, 16) : 0;
        if (end && *end == '\0' && text.size() > 2 && n <= 0xFFFFFFFFull)
            return static_cast<DWORD>(n);
    }
    Fail(where, "a number from 0 to 4294967295 or a text like \"0x01000000\" is expected");
}

// A text of the record: a JSON text, or null for a null pointer.
bool Text(const Json& symbol, const char* key, std::wstring& text, const std::string& where)
{
    auto it = symbol.find(key);
    if (it == symbol.end() || it->is_null())
        return false;
    if (!it->is_string())
        Fail(where + "/" + key, "a text or null is expected");
    text = WideFromUtf8(it->get<std::string>());
    return true;
}

} // namespace

std::vector<Symbol> ParseTable(const std::string& json)
{
    Json doc;
    try {
        doc = Json::parse(json);
    } catch (const Json::parse_error& e) {
        throw TableError(std::string("not JSON: ") + e.what());
    }
    if (!doc.is_object())
        Fail("/", "a symbol table is a JSON object");
    // Unknown keys are refused so that a misspelled one is reported instead of silently ignored.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "format" && it.key() != "version" && it.key() != "symbols")
            Fail("/", "\"" + it.key() + "\" is no key of a symbol table");
    if (doc.contains("format") && doc["format"] != FORMAT)
        Fail("/format", std::string("the format is \"") + FORMAT + "\"");
    if (doc.contains("version") && doc["version"] != 1)
        Fail("/version", "this control reads version 1");
    std::vector<Symbol> symbols;
    if (!doc.contains("symbols"))
        return symbols;
    const Json& list = doc["symbols"];
    if (!list.is_array())
        Fail("/symbols", "symbols are a JSON array");
    std::set<std::wstring> paths;
    std::set<DWORD> ids;
    static const std::set<std::string> keys = {"path", "name", "typeName", "flags", "accessFlags", "comment", "id"};
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string where = "/symbols/" + std::to_string(i);
        const Json& entry = list[i];
        if (!entry.is_object())
            Fail(where, "a symbol is a JSON object");
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (!keys.count(it.key()))
                Fail(where, "\"" + it.key() + "\" is no key of a symbol");
        Symbol symbol;
        if (!Text(entry, "path", symbol.path, where) || symbol.path.empty())
            Fail(where + "/path", "a symbol has a path");
        if (symbol.path.front() == L'.' || symbol.path.back() == L'.' || symbol.path.find(L"..") != std::wstring::npos)
            Fail(where + "/path", "the names of a path are not empty");
        // The set holds lowered paths, so "App.Main" and "app.main" count as the same path.
        if (!paths.insert(Lower(symbol.path)).second)
            Fail(where + "/path", "the path is listed twice");
        // An explicit null means no name, while an absent key takes the last part of the path:
        // "A.B.C" gives "C". Without a dot, rfind returns npos, npos + 1 wraps to 0, and the whole
        // path is the name.
        if (entry.contains("name")) {
            symbol.hasName = Text(entry, "name", symbol.name, where);
        } else {
            symbol.hasName = true;
            symbol.name = symbol.path.substr(symbol.path.rfind(L'.') + 1);
        }
        symbol.hasTypeName = Text(entry, "typeName", symbol.typeName, where);
        symbol.hasComment = Text(entry, "comment", symbol.comment, where);
        if (entry.contains("flags"))
            symbol.flags = Number(entry["flags"], where + "/flags");
        if (entry.contains("accessFlags"))
            symbol.accessFlags = Number(entry["accessFlags"], where + "/accessFlags");
        if (entry.contains("id"))
            symbol.id = Number(entry["id"], where + "/id");
        // Id 0 may repeat, since Shows hides each symbol that has it.
        if (symbol.id && !ids.insert(symbol.id).second)
            Fail(where + "/id", "the id is listed twice");
        symbols.push_back(symbol);
    }
    return symbols;
}

bool Shows(const Symbol& symbol, const Filter& filter)
{
    if (symbol.id == 0)
        return false;
    if (!filter.browseType.empty() && !EqualNoCase(filter.browseType, L"ANY") &&
        !EqualNoCase(symbol.typeName, filter.browseType))
        return false;
    // All bits of the filter must be set in the symbol: filter 3 with access flags 1 leaves 1, not
    // 3, and hides it. Filter 0 hides nothing.
    if ((symbol.accessFlags & filter.accessFilter) != filter.accessFilter)
        return false;
    // The mask works the other way round, as a list of permitted bits: flags 5 with mask 4 leave
    // bit 1 over, which hides the symbol.
    if (symbol.flags & ~filter.typeMask)
        return false;
    if (filter.browseMode == 1 && !(symbol.accessFlags & kSymbolAccessWrite))
        return false;
    if (filter.browseMode == 2 && !(symbol.accessFlags & kSymbolAccessRead))
        return false;
    return true;
}

std::wstring DialogForm(const std::wstring& path, DWORD flags)
{
    const size_t dot = path.find(L'.');
    std::wstring rest = dot == std::wstring::npos ? path : path.substr(dot);
    // The project flag is tested first and wins when both are set. "App.Main.x" becomes
    // "_project.Main.x" with it, "_device\Main.x" with the device flag alone, and "_device.Main.x"
    // with neither.
    if (flags & kSymbolFlagProject)
        return L"_project" + rest;
    if ((flags & kSymbolFlagDevice) && dot != std::wstring::npos)
        rest[0] = L'\\';
    return L"_device" + rest;
}

std::wstring Lower(const std::wstring& text)
{
    std::wstring lower = text;
    if (!lower.empty())
        ::CharLowerBuffW(&lower[0], static_cast<DWORD>(lower.size()));
    return lower;
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    return Lower(a) == Lower(b);
}

bool WildcardMatch(const std::wstring& text, const std::wstring& pattern)
{
    const std::wstring t = Lower(text);
    const std::wstring p = Lower(pattern);
    // Greedy matching with one back-track point at the last "*".
    size_t ti = 0, pi = 0, star = std::wstring::npos, mark = 0;
    // Only "*" is special, and the pattern must cover the whole text. For "abcbd" and "a*bd", the
    // first "b" matches but "c" fails against "d"; the star then swallows "b" and "c" in turn, and
    // "bd" matches at the end.
    while (ti < t.size()) {
        if (pi < p.size() && p[pi] == L'*') {
            star = pi++;
            mark = ti;
        } else if (pi < p.size() && p[pi] == t[ti]) {
            ++pi;
            ++ti;
        } else if (star != std::wstring::npos) {
            pi = star + 1;
            ti = ++mark;
        } else {
            return false;
        }
    }
    // Stars left at the end match nothing, so "ab*" accepts "ab"; another leftover character means
    // no match.
    while (pi < p.size() && p[pi] == L'*')
        ++pi;
    return pi == p.size();
}

} // namespace k4sb
