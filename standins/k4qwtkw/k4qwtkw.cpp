// Stand-in of the compiler's key-word object: a word list with status words.
#include <windows.h>

#include <cctype>
#include <map>
#include <mutex>
#include <string>

#include "CompilerKeyWords.h"
#include "comkit/Registration.h"
#include "comkit/StandIn.h"
#include "k4qwtkw_control.h"

namespace {

using comkit::Json;

// Key words of the chart language that the list holds at the start.
const char* const DEFAULT_WORDS[] = {
    "AND",   "OR",       "XOR",     "NOT",     "MOD",       "IF",     "THEN",   "ELSE",   "ELSIF", "END_IF",
    "CASE",  "OF",       "END_CASE", "FOR",    "TO",        "BY",     "DO",     "END_FOR", "WHILE", "END_WHILE",
    "REPEAT", "UNTIL",   "END_REPEAT", "EXIT", "RETURN",    "TRUE",   "FALSE",  "VAR",    "END_VAR", "BOOL",
    "BYTE",  "WORD",     "DWORD",   "INT",     "DINT",      "UINT",   "UDINT",  "REAL",   "LREAL", "TIME",
    "DATE",  "STRING",   "FUNCTION", "FUNCTION_BLOCK", "PROGRAM", "TASK", "STRUCT", "END_STRUCT", "TYPE",
    "END_TYPE"};
const DWORD DEFAULT_STATUS = 1;

// The text must not be null. The cast to unsigned char matters because toupper is undefined for
// negative values, which a signed char gives for bytes from 0x80 up.
std::string Upper(const char* psz)
{
    std::string text(psz);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

struct State
{
    State() : standIn({"hresult isLangReservedName(text context, text name, u32* status)"}, {"QWTCompilerKeyWords"})
    {
        SetDefaultWords();
    }

    // Takes no lock itself: the constructor runs before anyone else can reach the state, and
    // k4qwtkw_Reset already holds the mutex.
    void SetDefaultWords()
    {
        words.clear();
        for (const char* word : DEFAULT_WORDS)
            words[word] = DEFAULT_STATUS;
    }

    comkit::StandIn standIn;
    std::mutex mutex;
    std::map<std::string, DWORD> words;   // by upper-case name
};

State& S()
{
    static State state;
    return state;
}

// Holds no words of its own. All objects answer from the one list in State, so a changed word
// shows at once in objects that already exist.
class KeyWords : public ATL::CComObjectRootEx<ATL::CComSingleThreadModel>, public IQWTCompilerKeyWords
{
public:
    BEGIN_COM_MAP(KeyWords)
        COM_INTERFACE_ENTRY(IQWTCompilerKeyWords)
    END_COM_MAP()

    COMKIT_UNUSED_SLOTS(3, 4)

    STDMETHOD(isLangReservedName)(const char* pszContext, const char* pszName, DWORD* pStatus) override
    {
        auto args = [&] { return Json{{"context", comkit::JsonText(pszContext)}, {"name", comkit::JsonText(pszName)}}; };
        return S().standIn.Call("isLangReservedName", args, pStatus, [&](Json&) {
            // Both pointers are checked before the list is touched; the context may be null, as it
            // plays no part in the answer.
            if (!pszName || !pStatus)
                return E_POINTER;
            std::lock_guard<std::mutex> lock(S().mutex);
            // Keys are stored in upper case, so "end_if" finds END_IF and gets its status 1. A
            // name not in the list gets 0, and the call still returns S_OK.
            auto it = S().words.find(Upper(pszName));
            *pStatus = it == S().words.end() ? 0 : it->second;
            return S_OK;
        });
    }
};

HRESULT GetKeyWordsClassObject(REFIID riid, void** ppv)
{
    return S().standIn.GetClassObject<KeyWords>("QWTCompilerKeyWords", riid, ppv);
}

const comkit::ServerClass CLASSES[] = {
    {&CLSID_QWTCompilerKeyWords, "Compiler key words", false, &GetKeyWordsClassObject},
};

} // namespace

COMKIT_SERVER_ENTRIES(CLASSES)

COMKIT_CONTROL_EXPORTS(k4qwtkw, S().standIn)

extern "C" {

void __cdecl k4qwtkw_Reset(void)
{
    S().standIn.Reset();
    std::lock_guard<std::mutex> lock(S().mutex);
    S().SetDefaultWords();
}

int __cdecl k4qwtkw_SetWord(const char* name, unsigned long status)
{
    // A null or empty name is refused with -1, and the list stays as it was.
    if (!name || !*name)
        return -1;
    return comkit::Guarded(-1, [&] {
        std::lock_guard<std::mutex> lock(S().mutex);
        // Status 0 removes the entry rather than storing it; a lookup answers 0 for a missing name
        // anyway.
        if (status)
            S().words[Upper(name)] = status;
        else
            S().words.erase(Upper(name));
        return 0;
    });
}

// Afterwards each name is answered with 0, the default key words too, until k4qwtkw_SetWord adds
// some or k4qwtkw_Reset restores the defaults.
int __cdecl k4qwtkw_ClearWords(void)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    S().words.clear();
    return 0;
}

} // extern "C"
