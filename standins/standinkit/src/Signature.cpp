/*
 * Splits a signature text into result type, name and parameters. ParseSignature cuts at the
 * parentheses and commas and hands each piece to ParseParam, which takes the last word as the name
 * and derives the pointer and out flags from the type's ending. The caller's Signature is written
 * only after every parameter has parsed.
 */
#include "standinkit/Signature.h"

#include <sstream>

namespace standinkit {

namespace {

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "type name": the name is the last word; the type may end in "*" or "&"
// without a blank before the name ("u16*pVerdict" does not occur, "u16* p" does).
bool ParseParam(const std::string& text, Param& param)
{
    // For "const u16* p" the last separator is the blank before p, so the type is "const u16*" and
    // the base "u16".
    const size_t split = text.find_last_of(" \t*&");
    if (split == std::string::npos || split + 1 >= text.size())
        return false;
    param.name = Trim(text.substr(split + 1));
    param.type = Trim(text.substr(0, split + 1));
    std::string base = param.type;
    const bool isConst = base.compare(0, 6, "const ") == 0;
    if (isConst)
        base = Trim(base.substr(6));
    if (!base.empty() && (base.back() == '*' || base.back() == '&')) {
        param.pointer = base.back() == '*';
        param.out = !isConst;
        base = Trim(base.substr(0, base.size() - 1));
    }
    param.base = base;
    // One ending mark is removed above, so a type such as "u16**" or one of two words is refused
    // here.
    return !param.name.empty() && !param.base.empty() && param.base.find_first_of(" \t*&") == std::string::npos;
}

} // namespace

// The pointer leads into params and holds only while that vector is unchanged.
const Param* Signature::Out(const std::string& name) const
{
    for (const Param& p : params)
        if (p.out && p.name == name)
            return &p;
    return nullptr;
}

bool ParseSignature(const std::string& text, Signature& signature)
{
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    const std::string head = Trim(text.substr(0, open));
    const size_t blank = head.find_last_of(" \t");
    if (blank == std::string::npos)
        return false;
    Signature parsed;
    parsed.result = Trim(head.substr(0, blank));
    parsed.name = head.substr(blank + 1);
    std::stringstream params(text.substr(open + 1, close - open - 1));
    std::string item;
    while (std::getline(params, item, ',')) {
        // Empty pieces are skipped, so "()" means no parameters; "(void)" is refused, as it has no
        // name.
        if (Trim(item).empty())
            continue;
        Param param;
        if (!ParseParam(Trim(item), param))
            return false;
        parsed.params.push_back(param);
    }
    signature = parsed;
    return !signature.result.empty() && !signature.name.empty();
}

} // namespace standinkit
