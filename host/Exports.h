#pragma once
// The exports of ExtFuncs.dll that the host can call: one table entry per
// export, its parameters written as in C with the host's types.

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Script.h"

namespace qorhost {

// Parameter types of the table:
//   HWND    a window: "main" (the host's window, the default), "null" or a number
//   id      a 64-bit object id: a path of the project ("CPU1/Line") or a number
//   tid     a 16-bit transaction id, 0xFFFF (none) by default
//   u16 u32 int  numbers
//   u16* u32* int*  a pointer to a value the host keeps (preset 0, or the given
//           number); "null" passes a null pointer
//   char[N] a text buffer of N bytes (preset with the given text, zero-filled)
//   u16[N]  an array of N words (preset with the given comma-separated numbers)
// A script gives a buffer or array another size as name[SIZE]=value (0 too).
enum class ParamType { Hwnd, Id, Tid, U16, U32, Int, PtrU16, PtrU32, PtrInt, Chars, Words };

struct Param
{
    ParamType type;
    std::string name;
    unsigned count = 0;   // bytes of char[N], words of u16[N]: the size the host passes by default
};

// The parameter that an argument word names: "text" of "text=..." and of
// "text[0]=..."; size gets the size in brackets, -1 when there is none.
std::string ArgName(const Word& word, long* size = nullptr);

struct ExportInfo
{
    std::string name;
    bool returnsVoid = false;
    std::vector<Param> params;
};

// Every export the host knows, from the table.
const std::vector<ExportInfo>& Exports();
const ExportInfo* FindExport(const std::string& name);

// What the host needs from the outside to turn script values into arguments.
struct ArgumentContext
{
    HWND hMainWindow = nullptr;
    std::function<unsigned long long(const std::string& path)> resolveId;  // throws ScriptError
};

// One argument word of a call as the ABI passes it: a 32-bit stack word on x86,
// a 64-bit register or stack slot on x64 (one per parameter).
typedef UINT_PTR ArgWord;

// One call of an export: arguments built from the script's words, the values
// the export left in the host's storage afterwards.
class ExportCall
{
public:
    ExportCall(const ExportInfo& info, const std::vector<Word>& args, const ArgumentContext& context);

    // Calls the export at entry; the export status (0 for a void export, 1
    // when an exception left it).
    int Invoke(FARPROC entry);
    // The exception that left the export, "" when none did.
    const std::string& Escaped() const { return m_escaped; }

    // "name=value, ..." of the arguments that the script gave.
    std::string ArgumentText() const;
    // Values of the pointer and buffer arguments after the call, by name:
    // numbers in decimal, texts as they are, word arrays comma-separated; and
    // NAME.underrun and NAME.overrun, how many bytes before the start and
    // behind the end of the value the export wrote into (0 for none).
    const std::map<std::string, std::string>& Outputs() const { return m_outputs; }
    // The same as printed, in parameter order ("name=value ..."; an underrun or overrun only when not 0).
    std::string OutputText() const;

private:
    struct Slot
    {
        const Param* param;
        std::string shown;
        std::vector<unsigned char> storage;  // a guard zone, the value, a guard zone; empty: by value or null
        size_t size = 0;                     // bytes of the value
        bool isNull = false;
        bool given = false;                  // by the script (else the default)

        unsigned char* Value();              // the value in storage
    };

    const ExportInfo& m_info;
    std::vector<Slot> m_slots;
    std::vector<ArgWord> m_words;
    std::map<std::string, std::string> m_outputs;
    std::string m_escaped;
};

} // namespace qorhost
