#pragma once
// What the alias grid knows of the chart's aliases without its window: the
// alias map (alias name to symbol path, in byte order), the checks of a new
// name that need no outside component, the history of visited aliases for the
// back and forward buttons (the ten latest), and the search index (by symbol
// path, then alias) with the wildcard match of the search.

#include <cstddef>
#include <map>
#include <vector>

#include "classlib/cstring.h"

class CQORAliasList
{
public:
    // An alias and its symbol (an alias of none has an empty symbol path).
    void SetAlias(const CString& strAlias, const CString& strSymbolPath);
    void RemoveAlias(const CString& strAlias);
    // The symbol path of an alias, empty when it is no alias (the map stays as it is).
    CString SymbolPathOf(const CString& strAlias) const;
    // The aliases of a symbol path, in alias order; none for an empty path.
    std::vector<CString> AliasesOf(const CString& strSymbolPath) const;

    // A new name: too long, an alias of a symbol already, or one that may be taken.
    enum class NameCheck { Ok, TooLong, AliasExists };
    void SetMaxNameLength(int nMaxNameLength) { m_nMaxNameLength = nMaxNameLength; }
    int GetMaxNameLength() const { return m_nMaxNameLength; }
    NameCheck CheckName(const CString& strAlias) const;

    // A visit: appended after the current entry (those after it are dropped),
    // the oldest dropped beyond ten; false, and no change, when the alias is
    // the current entry already.
    bool HistoryAdd(const CString& strAlias);
    // Every entry of the alias goes; the current entry stays where it was.
    void HistoryRemove(const CString& strAlias);
    // The current entry takes the new name of its alias.
    void HistoryRename(const CString& strAlias);
    // One entry back or forward; false when there is none.
    bool HistoryBack();
    bool HistoryForward();
    bool CanGoBack() const { return m_nHistoryPos > 0; }
    bool CanGoForward() const { return static_cast<size_t>(m_nHistoryPos + 1) < m_aHistory.size(); }
    // The current entry; empty when there is none.
    CString HistoryCurrent() const;

    // An alias that a search found, with its symbol path.
    struct CFound
    {
        CString strSymbolPath;
        CString strAlias;
    };
    // The next (previous) alias of the index that matches the pattern, from
    // the one after (before) the current alias (pCurrent, the first (last) of
    // that name; null or no alias: from the index's start (end)) round the end
    // to the current alias itself.
    bool FindNext(const CString& strPattern, const CString* pCurrent, CFound& found);
    bool FindPrevious(const CString& strPattern, const CString* pCurrent, CFound& found);
    // Upper-cased text and pattern; "*" stands for any characters (see the .cpp).
    static bool WildcardMatch(const CString& strText, const CString& strPattern);

private:
    // Byte-wise, multibyte-aware, case-sensitive order (_mbscmp).
    struct CMbsLess
    {
        bool operator()(const CString& a, const CString& b) const;
    };
    typedef std::map<CString, CString, CMbsLess> CAliasMap;

    // Built anew when the map changed since, or when it is empty.
    void BuildSearchIndex();
    CFound FoundAt(size_t nEntry) const { return CFound{m_aIndexSymbols[nEntry], m_aIndexAliases[nEntry]}; }

    CAliasMap m_mapAliases;
    std::vector<CString> m_aIndexSymbols;
    std::vector<CString> m_aIndexAliases;
    bool m_bMapChanged = true;
    int m_nMaxNameLength = -1;
    std::vector<CString> m_aHistory;
    int m_nHistoryPos = -1;
};
