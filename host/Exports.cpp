#include "Exports.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sstream>

#include "classlib/exception.h"
#include "standinkit/Text.h"

namespace qorhost {

namespace {

// One export as text. ParseEntry splits the parameters at commas and ParseParam splits type from
// name at the last blank, so neither a type nor a name may hold a comma.
struct TableEntry
{
    const char* name;
    const char* signature;
};

// The exports the host calls. A new export is one entry: its name and its
// parameters in the order of the export, with the types of Exports.h.
const TableEntry kExportTable[] = {
    {"UVX_Initialize", "int ()"},
    {"UVX_Uninitialize", "int ()"},
    {"SpecButtonFunc", "void ()"},
    {"UVX_ObjectCreate", "int (HWND hParentWindow, id cpuId, id parentId, id objectId, tid transId)"},
    {"UVX_ObjectDelete", "int (HWND hParentWindow, id cpuId, id objectId, tid transId)"},
    {"UVX_BlockDialog", "int (HWND hParentWindow, id cpuId, id objectId, u16 sizeSelect, u16[12] pOffline, "
                        "u16[12] pOnline, tid transId)"},
    {"UVX_ChartHelp", "int (HWND hParentWindow, id cpuId, id chartId)"},
    {"UVX_IsConnectable", "int (HWND hParentWindow, id cpuId, id idA, u32 a, id idB, u32 b, u16* pResult, "
                          "tid transId)"},
    {"UVX_IsAssignable", "int (HWND hParentWindow, id cpuId, id idA, u32 a, id idB, u32 b, u16* pResult, "
                         "tid transId)"},
    {"UVX_PostConnect", "int (HWND hParentWindow)"},
    {"UVX_PostAssign", "int (HWND hParentWindow, id cpuId, id varId, id vekVarId, tid transId)"},
    {"UVX_GlobalVarConnect", "int (HWND hParentWindow, id cpuId, id parameterId, int parameterType, char[50] name, "
                             "u32 maxLen)"},
    {"UVX_ChartContainerInit", "int (HWND hParentWindow, id cpuId, tid transId)"},
    {"UVX_EditMenuItemGetV6_1", "int (HWND hParentWindow, id cpuId, u16 application, u16 index, u32* available, "
                                "char[50] text, u32* id, u32* flag)"},
    {"UVX_EditMenuItemContextCheck", "int (HWND hParentWindow, id cpuId, u16 application, u16 index, id objectId, "
                                     "u32* active, tid transId)"},
    {"UVX_OnEditMenuItem", "int (HWND hParentWindow, id cpuId, u16 application, u16 index, id objectId, "
                           "u32* update, tid transId)"},
    {"UVX_ExtrasMenuItemGetV6_1", "int (HWND hParentWindow, id cpuId, u16 application, u16 index, u32* available, "
                                  "char[50] text, u32* id)"},
    {"UVX_OnExtrasMenuItem", "int (HWND hParentWindow, id cpuId, u16 application, u16 index, u32* update, "
                             "tid transId)"},
    {"UVX_ChartMenuItemGet", "int (HWND hParentWindow, id cpuId, u16 application, u16 index, u32* available, "
                             "char[50] text, u32* id, u32* flag)"},
    {"UVX_ChartMenuItemContextCheck", "int (HWND hParentWindow, id cpuId, u16 application, u16 index, "
                                      "id objectId, u32 n, u32* active, tid transId)"},
    {"UVX_OnChartMenuItem", "int (HWND hParentWindow, id cpuId, u16 application, u16 index, id objectId, u32 n, "
                            "u32* update, tid transId)"},
    {"UVX_ObjectCopyPre", "int (HWND hParentWindow, id cpuId, id newParentId, id objectId, tid transId)"},
    {"UVX_ObjectCopyPost", "int (HWND hParentWindow, id cpuId, id oldParentId, id oldObjectId, id newObjectId, "
                           "tid transId)"},
    {"UVX_BlockTypeCopy", "int (HWND hParentWindow, id cpuId, id destinationCpuId, id blockTypeId, u16* pResult, "
                          "tid transId)"},
    {"UVX_TaskCopy", "int (HWND hParentWindow, id cpuId, id destinationCpuId, id taskId, u16* pResult, "
                     "tid transId)"},
    {"UVX_ObjectMovePre", "int (HWND hParentWindow, id cpuId, id newParentId, id objectId, tid transId)"},
    {"UVX_ObjectMovePost", "int (HWND hParentWindow, id cpuId, id oldParentId, id oldObjectId, id newObjectId, "
                           "tid transId)"},
};

// Argument words the host passes to every call (see Invoke).
const size_t kMaxWords = 20;
// Words of a 64-bit id: two stack words on x86 (low first), one slot on x64.
const size_t kIdWords = sizeof(unsigned long long) / sizeof(ArgWord);
// Bytes before and behind every buffer and array that the host watches for writes, and what it fills them with.
const size_t kGuardBytes = 256;
const unsigned char kGuardByte = 0xA5;
// The largest buffer a script can ask for.
const unsigned long kMaxBufferSize = 1 << 20;

// Strips blanks and tabs at both ends. A text of nothing else gives an empty string, which
// ParseEntry relies on to skip blank parameters.
std::string Trim(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Splits "u16[12] pOffline" at its last blank into the type "u16[12]" and the name "pOffline". The
// type is looked up among the plain ones first, then read as an array of char or u16.
Param ParseParam(const std::string& exportName, const std::string& text)
{
    size_t blank = text.find_last_of(" \t");
    if (blank == std::string::npos)
        throw ScriptError(exportName + ": parameter \"" + text + "\" has no name");
    std::string type = Trim(text.substr(0, blank));
    // Int is only a placeholder: both paths that return the parameter set its type first.
    Param param{ParamType::Int, Trim(text.substr(blank + 1))};
    static const std::map<std::string, ParamType> plain = {
        {"HWND", ParamType::Hwnd}, {"id", ParamType::Id},         {"tid", ParamType::Tid},
        {"u16", ParamType::U16},   {"u32", ParamType::U32},       {"int", ParamType::Int},
        {"u16*", ParamType::PtrU16}, {"u32*", ParamType::PtrU32}, {"int*", ParamType::PtrInt}};
    auto it = plain.find(type);
    if (it != plain.end()) {
        param.type = it->second;
        return param;
    }
    size_t open = type.find('[');
    if (open != std::string::npos && type.back() == ']') {
        std::string base = type.substr(0, open);
        // strtoul stops at the closing bracket, so "char[50]" gives 50. The count is in elements,
        // not bytes; the constructor doubles it for u16. A count of 0 or an unreadable one ends in
        // the error below.
        param.count = static_cast<unsigned>(std::strtoul(type.c_str() + open + 1, nullptr, 10));
        if (param.count > 0 && (base == "char" || base == "u16")) {
            param.type = base == "char" ? ParamType::Chars : ParamType::Words;
            return param;
        }
    }
    throw ScriptError(exportName + ": no host type \"" + type + "\"");
}

ExportInfo ParseEntry(const TableEntry& entry)
{
    ExportInfo info;
    info.name = entry.name;
    std::string text = entry.signature;
    size_t open = text.find('(');
    size_t close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        throw ScriptError(info.name + ": a signature is \"int (type name, ...)\"");
    std::string result = Trim(text.substr(0, open));
    if (result != "int" && result != "void")
        throw ScriptError(info.name + ": an export answers int or void");
    info.returnsVoid = result == "void";
    std::stringstream params(text.substr(open + 1, close - open - 1));
    std::string item;
    size_t words = 0;
    while (std::getline(params, item, ',')) {
        if (Trim(item).empty())
            continue;
        info.params.push_back(ParseParam(info.name, Trim(item)));
        words += info.params.back().type == ParamType::Id ? kIdWords : 1;
    }
    if (words > kMaxWords)
        throw ScriptError(info.name + ": more argument words than the host passes");
    return info;
}

// Reads a whole text as a number in decimal, 0x hexadecimal or leading-zero octal. The value is
// written only on success, so a caller's default survives a failure.
bool ParseNumber(const std::string& text, unsigned long long& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    bool negative = text[0] == '-';
    unsigned long long n = std::strtoull(text.c_str() + (negative ? 1 : 0), &end, 0);
    if (*end != '\0')
        return false;
    // A minus sign is taken off before the conversion and applied to the 64-bit result. "-1"
    // becomes all ones, which a u16 parameter later cuts to 0xFFFF and an int* reads back as -1.
    value = negative ? static_cast<unsigned long long>(-static_cast<long long>(n)) : n;
    return true;
}

unsigned long long Number(const Param& param, const std::string& text)
{
    unsigned long long value = 0;
    if (!ParseNumber(text, value))
        throw ScriptError("parameter " + param.name + ": \"" + text + "\" is no number");
    return value;
}

std::string TextOf(const Param& param, const unsigned char* storage, size_t size)
{
    switch (param.type) {
    case ParamType::PtrU16: {
        unsigned short v;
        std::memcpy(&v, storage, sizeof v);
        return std::to_string(v);
    }
    case ParamType::PtrU32: {
        UINT32 v;
        std::memcpy(&v, storage, sizeof v);
        return std::to_string(v);
    }
    case ParamType::PtrInt: {
        INT32 v;
        std::memcpy(&v, storage, sizeof v);
        return std::to_string(v);
    }
    case ParamType::Chars: {
        // The module's text, in the code page, as the host's UTF-8.
        const char* p = reinterpret_cast<const char*>(storage);
        return standinkit::Utf8FromAnsi(p, strnlen(p, size));
    }
    case ParamType::Words: {
        std::string text;
        for (size_t i = 0; i + 1 < size; i += 2) {
            unsigned short v;
            std::memcpy(&v, storage + i, sizeof v);
            text += (i ? "," : "") + std::to_string(v);
        }
        return text;
    }
    default:
        return std::string();
    }
}

// Puts a backslash before quotes and backslashes, so the end of the text stays recognisable: a"b
// is shown as "a\"b".
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\\\"") : c == '\\' ? std::string("\\\\") : std::string(1, c);
    return out + "\"";
}

// A path as the call line shows it: in quotes when it is empty or holds blanks.
std::string ShownPath(const std::string& path)
{
    return path.empty() || path.find_first_of(" \t\"") != std::string::npos ? Quoted(path) : path;
}

} // namespace

// Splits "text[80]" into the name "text" and the size 80. The size is -1 when the word has no
// brackets and -2 when what stands in them is no number or exceeds kMaxBufferSize; the constructor
// tells these cases apart. A caller that needs only the name may pass null.
std::string ArgName(const Word& word, long* size)
{
    const size_t open = word.key.find('[');
    if (size)
        *size = -1;
    // The bracket test comes first, so back() is never called on an empty key.
    if (open == std::string::npos || word.key.back() != ']')
        return word.key;
    if (size) {
        const std::string digits = word.key.substr(open + 1, word.key.size() - open - 2);
        char* end = nullptr;
        const unsigned long n = std::strtoul(digits.c_str(), &end, 10);
        *size = !digits.empty() && *end == '\0' && n <= kMaxBufferSize ? static_cast<long>(n) : -2;
    }
    return word.key.substr(0, open);
}

const std::vector<ExportInfo>& Exports()
{
    static const std::vector<ExportInfo> exports = [] {
        std::vector<ExportInfo> all;
        for (const TableEntry& entry : kExportTable)
            all.push_back(ParseEntry(entry));
        return all;
    }();
    return exports;
}

// Compares names exactly, including case, and gives null for an unknown one. The result points
// into the list of Exports and is not the caller's to free.
const ExportInfo* FindExport(const std::string& name)
{
    for (const ExportInfo& info : Exports())
        if (info.name == name)
            return &info;
    return nullptr;
}

unsigned char* ExportCall::Slot::Value()
{
    return storage.data() + kGuardBytes;
}

ExportCall::ExportCall(const ExportInfo& info, const std::vector<Word>& args, const ArgumentContext& context)
    : m_info(info)
{
    std::map<std::string, const Word*> given;
    std::map<std::string, long> sizes;
    for (const Word& word : args) {
        long size = -1;
        const std::string name = ArgName(word, &size);
        const Param* known = nullptr;
        for (const Param& p : info.params)
            if (p.name == name)
                known = &p;
        if (!word.HasOp() || word.op != "=" || !known) {
            std::string names;
            for (const Param& p : info.params)
                names += " " + p.name;
            throw ScriptError(info.name + ": \"" + word.text + "\" is no argument; the parameters are" +
                              (names.empty() ? " none" : names));
        }
        if (size != -1 && (size < 0 || (known->type != ParamType::Chars && known->type != ParamType::Words)))
            throw ScriptError(info.name + ": \"" + word.key + "\": only a char[N] or u16[N] parameter takes a "
                              "size, a number up to " + std::to_string(kMaxBufferSize));
        given[name] = &word;
        sizes[name] = size;
    }

    for (const Param& param : info.params) {
        auto it = given.find(param.name);
        const Word* word = it == given.end() ? nullptr : it->second;
        const std::string value = word ? word->value : std::string();
        const long scriptSize = word ? sizes[param.name] : -1;
        const size_t count = scriptSize >= 0 ? static_cast<size_t>(scriptSize) : param.count;
        Slot slot{&param, value, {}, 0, false, word != nullptr};
        bool isNull = word && !word->quoted && value == "null";
        switch (param.type) {
        case ParamType::Hwnd: {
            HWND h = context.hMainWindow;
            if (word && value != "main")
                h = isNull ? nullptr : reinterpret_cast<HWND>(static_cast<UINT_PTR>(Number(param, value)));
            m_words.push_back(reinterpret_cast<ArgWord>(h));
            break;
        }
        case ParamType::Id: {
            unsigned long long id = 0;
            bool isNumber = word && !word->quoted && ParseNumber(value, id);
            if (word && !isNumber)
                id = context.resolveId(value);
            if (!isNumber)
                slot.shown = ShownPath(value);
            for (size_t i = 0; i < kIdWords; ++i)
                m_words.push_back(static_cast<ArgWord>(id >> (8 * sizeof(ArgWord) * i)));
            break;
        }
        case ParamType::Tid:
        case ParamType::U16:
        case ParamType::U32:
        case ParamType::Int: {
            unsigned long long n = word ? Number(param, value) : param.type == ParamType::Tid ? 0xFFFF : 0;
            m_words.push_back(static_cast<ArgWord>(param.type == ParamType::U16 || param.type == ParamType::Tid
                                                       ? n & 0xFFFF
                                                       : n));
            break;
        }
        case ParamType::PtrU16:
        case ParamType::PtrU32:
        case ParamType::PtrInt:
        case ParamType::Chars:
        case ParamType::Words: {
            if (isNull) {
                slot.isNull = true;
                m_words.push_back(0);
                break;
            }
            slot.size = param.type == ParamType::Chars    ? count
                        : param.type == ParamType::Words  ? 2 * count
                        : param.type == ParamType::PtrU16 ? 2
                                                          : 4;
            slot.storage.assign(kGuardBytes + slot.size + kGuardBytes, kGuardByte);
            unsigned char* pValue = slot.Value();
            std::fill_n(pValue, slot.size, 0);
            if (param.type == ParamType::Chars) {
                const std::string preset = standinkit::AnsiFromUtf8(value);
                std::memcpy(pValue, preset.data(), std::min(preset.size(), count));
                slot.shown = Quoted(value);
            } else if (param.type == ParamType::Words) {
                std::stringstream items(value);
                std::string item;
                for (size_t i = 0; std::getline(items, item, ','); ++i) {
                    if (i >= count)
                        throw ScriptError("parameter " + param.name + ": more than " + std::to_string(count) +
                                          " words");
                    unsigned short v = static_cast<unsigned short>(Number(param, Trim(item)));
                    std::memcpy(pValue + 2 * i, &v, sizeof v);
                }
            } else {
                UINT32 v = static_cast<UINT32>(word ? Number(param, value) : 0);
                std::memcpy(pValue, &v, slot.size);
            }
            m_words.push_back(reinterpret_cast<ArgWord>(pValue));
            break;
        }
        }
        m_slots.push_back(std::move(slot));
    }
}

int ExportCall::Invoke(FARPROC entry)
{
    // Every export is cdecl (on x64 the one calling convention): the caller
    // removes the arguments, so passing more words than an export reads is
    // harmless. The host passes kMaxWords words, the export's own first and
    // zeros after them.
    typedef int(__cdecl * AnyExport)(ArgWord, ArgWord, ArgWord, ArgWord, ArgWord, ArgWord, ArgWord, ArgWord, ArgWord,
                                     ArgWord, ArgWord, ArgWord, ArgWord, ArgWord, ArgWord, ArgWord, ArgWord, ArgWord,
                                     ArgWord, ArgWord);
    static_assert(kMaxWords == 20, "AnyExport takes kMaxWords words");
    std::vector<ArgWord> w = m_words;
    w.resize(kMaxWords, 0);
    AnyExport call = reinterpret_cast<AnyExport>(reinterpret_cast<void*>(entry));
    int status = 1;
    // An exception that a stand-in threw may pass through the export.
    try {
        status = call(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12], w[13], w[14],
                      w[15], w[16], w[17], w[18], w[19]);
    } catch (const std::exception& e) {
        m_escaped = "std::exception \"" + standinkit::Utf8FromAnsi(e.what()) + "\"";
    } catch (CException* e) {
        char text[256] = "";
        e->GetErrorMessage(text, sizeof text);
        m_escaped = "class library exception \"" + standinkit::Utf8FromAnsi(text) + "\"";
        e->Delete();
    } catch (...) {
        m_escaped = "an exception of no known class";
    }
    for (Slot& slot : m_slots) {
        if (slot.storage.empty())
            continue;
        m_outputs[slot.param->name] = TextOf(*slot.param, slot.Value(), slot.size);
        // How far the export wrote beyond each end of the value: to the farthest changed guard byte.
        size_t underrun = kGuardBytes;
        while (underrun > 0 && slot.storage[kGuardBytes - underrun] == kGuardByte)
            --underrun;
        size_t overrun = kGuardBytes;
        while (overrun > 0 && slot.storage[kGuardBytes + slot.size + overrun - 1] == kGuardByte)
            --overrun;
        m_outputs[slot.param->name + ".underrun"] = std::to_string(underrun);
        m_outputs[slot.param->name + ".overrun"] = std::to_string(overrun);
    }
    if (!m_escaped.empty())
        return 1;
    return m_info.returnsVoid ? 0 : status;
}

// Shows only what the script gave, in the order of the parameters and not of the script's words.
std::string ExportCall::ArgumentText() const
{
    std::string text;
    for (const Slot& slot : m_slots) {
        if (!slot.given)
            continue;
        // A size is shown only when it differs from the declared one: a char[50] called with 80
        // bytes appears as name[80]. The comparison is in bytes, hence the factor 2 for u16. A
        // null array has size 0 and would look resized without the test for it.
        const bool sized = (slot.param->type == ParamType::Chars || slot.param->type == ParamType::Words) &&
                           !slot.isNull &&
                           slot.size != slot.param->count * (slot.param->type == ParamType::Words ? 2 : 1);
        const size_t count = slot.param->type == ParamType::Words ? slot.size / 2 : slot.size;
        text += (text.empty() ? "" : ", ") + slot.param->name + (sized ? "[" + std::to_string(count) + "]" : "") +
                "=" + (slot.isNull ? "null" : slot.shown);
    }
    return text;
}

std::string ExportCall::OutputText() const
{
    std::string text;
    for (const Slot& slot : m_slots) {
        auto it = m_outputs.find(slot.param->name);
        if (it == m_outputs.end())
            continue;
        text += (text.empty() ? "" : " ") + slot.param->name + "=" +
                (slot.param->type == ParamType::Chars ? Quoted(it->second) : it->second);
        // Writes beyond the value, shown where there were any.
        for (const char* guard : {".underrun", ".overrun"}) {
            auto written = m_outputs.find(slot.param->name + guard);
            if (written != m_outputs.end() && written->second != "0")
                text += " " + written->first + "=" + written->second;
        }
    }
    return text;
}

} // namespace qorhost
