#include "QORAliasList.h"

#include <mbstring.h>

#include <algorithm>
#include <string>

namespace {

// The history keeps this many aliases.
const size_t kHistorySize = 10;

int MbsCompare(const CString& a, const CString& b)
{
    return ::_mbscmp(reinterpret_cast<const unsigned char*>(a.GetString()),
                     reinterpret_cast<const unsigned char*>(b.GetString()));
}

std::string UpperCased(const CString& str)
{
    std::string text = str.str();
    if (!text.empty())
        ::_mbsupr(reinterpret_cast<unsigned char*>(&text[0]));
    return text;
}

} // namespace

bool CQORAliasList::CMbsLess::operator()(const CString& a, const CString& b) const
{
    return MbsCompare(a, b) < 0;
}

void CQORAliasList::SetAlias(const CString& strAlias, const CString& strSymbolPath)
{
    m_mapAliases[strAlias] = strSymbolPath;
    m_bMapChanged = true;
}

void CQORAliasList::RemoveAlias(const CString& strAlias)
{
    m_mapAliases.erase(strAlias);
    m_bMapChanged = true;
}

CString CQORAliasList::SymbolPathOf(const CString& strAlias) const
{
    const CAliasMap::const_iterator it = m_mapAliases.find(strAlias);
    return it == m_mapAliases.end() ? CString() : it->second;
}

std::vector<CString> CQORAliasList::AliasesOf(const CString& strSymbolPath) const
{
    std::vector<CString> aliases;
    if (strSymbolPath.IsEmpty())
        return aliases;
    for (const CAliasMap::value_type& entry : m_mapAliases)
        if (entry.second == strSymbolPath)
            aliases.push_back(entry.first);
    return aliases;
}

CQORAliasList::NameCheck CQORAliasList::CheckName(const CString& strAlias) const
{
    if (strAlias.GetLength() > m_nMaxNameLength)
        return NameCheck::TooLong;
    const CAliasMap::const_iterator it = m_mapAliases.find(strAlias);
    if (it != m_mapAliases.end() && !it->second.IsEmpty())
        return NameCheck::AliasExists;
    return NameCheck::Ok;
}

bool CQORAliasList::HistoryAdd(const CString& strAlias)
{
    const size_t nPos = static_cast<size_t>(m_nHistoryPos);
    if (m_nHistoryPos >= 0 && nPos < m_aHistory.size() && m_aHistory[nPos] == strAlias)
        return false;
    const size_t nKept = static_cast<size_t>(m_nHistoryPos + 1);
    if (nKept < m_aHistory.size())
        m_aHistory.erase(m_aHistory.begin() + static_cast<std::ptrdiff_t>(nKept), m_aHistory.end());
    m_aHistory.push_back(strAlias);
    if (m_aHistory.size() > kHistorySize)
        m_aHistory.erase(m_aHistory.begin());
    m_nHistoryPos = static_cast<int>(m_aHistory.size()) - 1;
    return true;
}

void CQORAliasList::HistoryRemove(const CString& strAlias)
{
    for (size_t i = m_aHistory.size(); i-- > 0;) {
        if (m_aHistory[i] != strAlias)
            continue;
        m_aHistory.erase(m_aHistory.begin() + static_cast<std::ptrdiff_t>(i));
        if (static_cast<int>(i) <= m_nHistoryPos)
            --m_nHistoryPos;
    }
}

void CQORAliasList::HistoryRename(const CString& strAlias)
{
    const size_t nPos = static_cast<size_t>(m_nHistoryPos);
    if (m_nHistoryPos >= 0 && nPos < m_aHistory.size() && m_aHistory[nPos] != strAlias)
        m_aHistory[nPos] = strAlias;
}

bool CQORAliasList::HistoryBack()
{
    if (!CanGoBack())
        return false;
    --m_nHistoryPos;
    return true;
}

bool CQORAliasList::HistoryForward()
{
    if (!CanGoForward())
        return false;
    ++m_nHistoryPos;
    return true;
}

CString CQORAliasList::HistoryCurrent() const
{
    const size_t nPos = static_cast<size_t>(m_nHistoryPos);
    return m_nHistoryPos >= 0 && nPos < m_aHistory.size() ? m_aHistory[nPos] : CString();
}

void CQORAliasList::BuildSearchIndex()
{
    if (!m_bMapChanged && !m_aIndexAliases.empty())
        return;
    m_bMapChanged = false;
    // The map runs in alias order: sorted stably by symbol path, the entries of
    // one symbol path keep that order.
    std::vector<const CAliasMap::value_type*> entries;
    entries.reserve(m_mapAliases.size());
    for (const CAliasMap::value_type& entry : m_mapAliases)
        entries.push_back(&entry);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CAliasMap::value_type* a, const CAliasMap::value_type* b) {
                         return MbsCompare(a->second, b->second) < 0;
                     });
    m_aIndexSymbols.clear();
    m_aIndexAliases.clear();
    m_aIndexSymbols.reserve(entries.size());
    m_aIndexAliases.reserve(entries.size());
    for (const CAliasMap::value_type* entry : entries) {
        m_aIndexSymbols.push_back(entry->second);
        m_aIndexAliases.push_back(entry->first);
    }
}

bool CQORAliasList::FindNext(const CString& strPattern, const CString* pCurrent, CFound& found)
{
    BuildSearchIndex();
    const size_t nEntries = m_aIndexAliases.size();
    if (nEntries == 0)
        return false;
    size_t nStart = 0;
    if (pCurrent) {
        const std::vector<CString>::const_iterator it =
            std::find(m_aIndexAliases.begin(), m_aIndexAliases.end(), *pCurrent);
        if (it != m_aIndexAliases.end())
            nStart = static_cast<size_t>(it - m_aIndexAliases.begin());
    }
    // From the one after the start to the end, then from the first to the start itself.
    for (size_t i = 1; i <= nEntries; ++i) {
        const size_t nEntry = (nStart + i) % nEntries;
        if (WildcardMatch(m_aIndexAliases[nEntry], strPattern)) {
            found = FoundAt(nEntry);
            return true;
        }
    }
    return false;
}

bool CQORAliasList::FindPrevious(const CString& strPattern, const CString* pCurrent, CFound& found)
{
    BuildSearchIndex();
    const size_t nEntries = m_aIndexAliases.size();
    if (nEntries == 0)
        return false;
    size_t nStart = nEntries;
    if (pCurrent) {
        const std::vector<CString>::const_reverse_iterator it =
            std::find(m_aIndexAliases.rbegin(), m_aIndexAliases.rend(), *pCurrent);
        if (it != m_aIndexAliases.rend())
            nStart = static_cast<size_t>(m_aIndexAliases.rend() - it) - 1;
    }
    // From the one before the start down to the first, then from the last down to the start.
    for (size_t i = 1; i <= nEntries; ++i) {
        const size_t nEntry = (nStart + nEntries - i) % nEntries;
        if (WildcardMatch(m_aIndexAliases[nEntry], strPattern)) {
            found = FoundAt(nEntry);
            return true;
        }
    }
    return false;
}

// Both upper-cased. Without "*" only the equal text matches. Otherwise the
// pattern's pieces between the "*" are looked for in turn: the first one at
// the text's start unless the pattern begins with "*", each further one
// before a "*" at or after the end of the match before it; a pattern that
// ends with "*" then matches, else its last piece must equal the end of the
// text, whatever the matches before.
bool CQORAliasList::WildcardMatch(const CString& strText, const CString& strPattern)
{
    const std::string text = UpperCased(strText);
    const std::string pattern = UpperCased(strPattern);
    std::string::size_type nStar = pattern.find('*');
    if (nStar == std::string::npos)
        return text == pattern;

    const std::string first = pattern.substr(0, nStar);
    if (text.compare(0, first.size(), first) != 0)
        return false;
    size_t nAt = first.size();
    for (std::string::size_type nNext = pattern.find('*', nStar + 1); nNext != std::string::npos;
         nStar = nNext, nNext = pattern.find('*', nStar + 1)) {
        const std::string piece = pattern.substr(nStar + 1, nNext - nStar - 1);
        if (piece.empty())
            continue;
        const unsigned char* pText = reinterpret_cast<const unsigned char*>(text.c_str());
        const unsigned char* pFound =
            ::_mbsstr(pText + nAt, reinterpret_cast<const unsigned char*>(piece.c_str()));
        if (!pFound)
            return false;
        nAt = static_cast<size_t>(pFound - pText) + piece.size();
    }
    const std::string last = pattern.substr(nStar + 1);
    if (last.empty())
        return true;
    return text.size() >= last.size() && text.compare(text.size() - last.size(), last.size(), last) == 0;
}
