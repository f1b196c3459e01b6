#include "SymbolHelpRules.h"

#include <algorithm>
#include <cstring>

#include "EngineRecords.h"
#include "EngineTypes.h"
#include "SymbolBrowser.h"
#include "IQORSymbolHelpDialog.h"

namespace symbolhelp {

namespace {

// Characters of a name that the record's name field holds with its NUL.
const int kRecordNameChars = static_cast<int>(sizeof(Iec_GlobalVar::name)) - 1;

} // namespace

SymbolNameAndPath NameAndPathOf(const CString& strName, const CString& strPath, DWORD dwFlags)
{
    CString name = strName;
    const int nRange = name.Find("..");
    if (nRange > 0) {
        name = name.Left(nRange);
        const int nBracket = name.ReverseFind('[');
        name = nBracket >= 0 ? name.Left(nBracket) : CString();
    }
    CString path = strPath;
    if (!path.IsEmpty()) {
        const bool bProject = (dwFlags & kSymbolFlagProject) != 0;
        const bool bDevice = (dwFlags & kSymbolFlagDevice) != 0;
        if ((bProject || bDevice) && !name.IsEmpty()) {
            // The name gets the last name of its parent in front.
            const CString parent = path.Left(path.GetLength() - (name.GetLength() + 1));
            name = parent.Mid(parent.ReverseFind('.') + 1) + "." + name;
        }
        const int nDot = path.Find('.');
        CString tail = nDot >= 0 ? path.Mid(nDot) : path;
        if (bProject) {
            path = "_project" + tail;
        } else {
            if (bDevice && nDot >= 0)
                tail.SetAt(0, '\\');
            path = "_device" + tail;
        }
    }
    return SymbolNameAndPath{name, path};
}

CString AccessText(DWORD dwAccessFlags)
{
    CString access;
    if (dwAccessFlags & kSymbolAccessRead)
        access += 'R';
    if (dwAccessFlags & kSymbolAccessWrite)
        access += 'W';
    return access;
}

CString ReduceSymbolSearchText(const CString& strText)
{
    // The characters between the two positions go.
    auto drop = [&strText](int nFrom, int nTo) { return strText.Left(nFrom + 1) + strText.Mid(nTo); };
    const int nOpen = strText.Find('[');
    if (nOpen >= 0) {
        const int nClose = strText.Find(']', nOpen + 1);
        if (nClose > 0)
            return drop(nOpen, nClose);
        const int nStar = strText.Find('*', nOpen + 1);
        if (nStar > 0)
            return drop(nOpen, nStar);
        return strText;
    }
    const int nClose = strText.Find(']');
    const int nStar = strText.Find('*');
    if (nClose >= 0 && nStar > nClose)
        return drop(nClose, nStar);
    return strText;
}

bool IsWholeArray(const CString& strName)
{
    return strName.Find("[]") > 0;
}

OkChoice ChooseOk(DWORD dwSymbolId, int nLastFocus)
{
    if (dwSymbolId == 0)
        return OkChoice::NoSymbol;
    if (nLastFocus == IDC_QOR_SYMBOL_BROWSER)
        return OkChoice::Symbol;
    if (nLastFocus == IDC_QOR_ALIAS_GRID)
        return OkChoice::Alias;
    return OkChoice::NoControlUsed;
}

UINT RefuseName(CString& strName, bool bSymbol, int nMaxNameLength, std::string& strInsert)
{
    if (bSymbol) {
        if (IsWholeArray(strName))
            return kIdsWholeArray;
        strName.Trim();
    }
    const int nLimit = std::min(nMaxNameLength - 1, kRecordNameChars);
    if (strName.GetLength() > nLimit) {
        strInsert = FormatString("%d", nLimit);
        return kIdsNameTooLong;
    }
    return 0;
}

bool BelongsToOtherSymbol(const CString& strFullPath, const CString& strSymbolPath)
{
    return !strFullPath.IsEmpty() && std::strcmp(strFullPath, strSymbolPath) != 0;
}

UINT CreateFailedMessage(std::uint32_t nErrorNumber)
{
    const bool bRefused = nErrorNumber == kEngineAlreadyExists || nErrorNumber == kEngineNameNotAllowed;
    return bRefused ? kIdsCreateRefused : kIdsCreateFailed;
}

} // namespace symbolhelp
