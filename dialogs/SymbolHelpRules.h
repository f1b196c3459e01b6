#pragma once
// The rules of the symbol-help dialog that need no window: the name and the
// path of a symbol that the browser reports, the access text of its
// description, the search text of the symbol search, and OK's decisions (which
// name it takes, whether it refuses that name, and the messages of the engine's
// refusals).

#include <windows.h>

#include <cstdint>
#include <string>

#include "classlib/cstring.h"

namespace symbolhelp {

// Messages of the language library that the rules choose.
const UINT kIdsNameTooLong = 1007;
const UINT kIdsCreateFailed = 1011;
const UINT kIdsCreateRefused = 1012;
const UINT kIdsNothingChosen = 1013;
const UINT kIdsOtherSymbol = 1022;
const UINT kIdsWholeArray = 1206;

// A symbol as the dialog names it and as its path is stored.
struct SymbolNameAndPath
{
    CString name;
    CString path;
};

// The browser's record of a symbol (name and path as ANSI texts, its flags) as
// the dialog takes it: a range name "A[0..9]" as "A" (one with ".." but no "["
// as none); a named project or device symbol with its parent's last name in
// front ("Tank.Level"); the path from its first "." on behind "_project" or
// "_device", that "." a backslash for a device symbol ("_device\Rack.Valve3").
SymbolNameAndPath NameAndPathOf(const CString& strName, const CString& strPath, DWORD dwFlags);

// "R" for readable, "W" for writable access, both or neither.
CString AccessText(DWORD dwAccessFlags);

// The search text as the browser's search takes it: "A[3].B" as "A[].B",
// "A[1*" as "A[*", "1]x*" as "1]*".
CString ReduceSymbolSearchText(const CString& strText);

// "[]" after the first character: the symbol stands for a whole array.
bool IsWholeArray(const CString& strName);

// Which name OK takes: none before the browser reported a symbol (refused with
// kIdsNothingChosen); the browser's symbol or the grid's alias, whichever the
// user used last; nothing, and the dialog closes, before either was used.
enum class OkChoice { NoSymbol, Symbol, Alias, NoControlUsed };
OkChoice ChooseOk(DWORD dwSymbolId, int nLastFocus);

// OK's check of the name before the engine is asked; 0 when the name passes,
// else the message, with its insert. A symbol stands for no whole array and is
// trimmed on both sides (strName itself); symbols and aliases alike stay below
// the maximum name length, so that the host's buffer takes the name whole, and
// within the engine record's name field.
UINT RefuseName(CString& strName, bool bSymbol, int nMaxNameLength, std::string& strInsert);

// A global variable whose record holds another symbol path than the symbol's
// own (an empty one holds none).
bool BelongsToOtherSymbol(const CString& strFullPath, const CString& strSymbolPath);

// The message of a variable that the engine did not create, by its error number.
UINT CreateFailedMessage(std::uint32_t nErrorNumber);

} // namespace symbolhelp
