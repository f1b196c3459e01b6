/*
 * Keeps two lists of pin ids and two maps of texts by language, and resets and traces the record.
 * Each list or map accessor calls EnsureLoaded before it touches its member, so that callers need
 * no separate load step. The lists share AddUnique and RemoveFirst, the maps GetLanguageText and
 * SetLanguageText. Both constructors start from the state that Clear_i leaves, and the one with an
 * id then reads the record over it.
 */
#include "BlobTopLevelVek.h"

#include <algorithm>

namespace {

void AddUnique(CBlobTopLevelVek::TPinIds& pins, ObjectId pinId)
{
    // A linear search keeps the order of adding: with [3, 7], adding 3 changes nothing and adding
    // 5 gives [3, 7, 5].
    if (std::find(pins.begin(), pins.end(), pinId) == pins.end())
        pins.push_back(pinId);
}

void RemoveFirst(CBlobTopLevelVek::TPinIds& pins, ObjectId pinId)
{
    // One match is enough, since AddUnique adds no second one; an id that is not there leaves the
    // list unchanged.
    auto it = std::find(pins.begin(), pins.end(), pinId);
    if (it != pins.end())
        pins.erase(it);
}

} // namespace

CBlobTopLevelVek::CBlobTopLevelVek()
    : m_mapLibComment(10), m_mapLibHelpPath(10), m_bIsPlanCopied(false), m_bIsPlanProtected(false)
{
    Clear_i();
}

CBlobTopLevelVek::CBlobTopLevelVek(ObjectId objectId, unsigned short transId) : CBlobTopLevelVek()
{
    ReadOnConstruction(objectId, transId);
}

CBlobTopLevelVek::~CBlobTopLevelVek() = default;

void CBlobTopLevelVek::AddChangedPin(ObjectId pinId)
{
    EnsureLoaded();
    AddUnique(m_vectChangedPins, pinId);
}

// The reference is to the member itself, so adding or removing a pin while looping over it can
// invalidate the iterators; copy the list first.
const CBlobTopLevelVek::TPinIds& CBlobTopLevelVek::GetChangedPins()
{
    EnsureLoaded();
    return m_vectChangedPins;
}

void CBlobTopLevelVek::RemoveChangedPin(ObjectId pinId)
{
    EnsureLoaded();
    RemoveFirst(m_vectChangedPins, pinId);
}

void CBlobTopLevelVek::RemoveAllChangedPins()
{
    EnsureLoaded();
    m_vectChangedPins.clear();
}

void CBlobTopLevelVek::AddCodeGenPin(ObjectId pinId)
{
    EnsureLoaded();
    AddUnique(m_pidtCodeGen, pinId);
}

const CBlobTopLevelVek::TPinIds& CBlobTopLevelVek::GetCodeGenPins()
{
    EnsureLoaded();
    return m_pidtCodeGen;
}

void CBlobTopLevelVek::RemoveCodeGenPin(ObjectId pinId)
{
    EnsureLoaded();
    RemoveFirst(m_pidtCodeGen, pinId);
}

void CBlobTopLevelVek::RemoveAllCodeGenPins()
{
    EnsureLoaded();
    m_pidtCodeGen.clear();
}

CString CBlobTopLevelVek::GetLibComment(LONG nLanguageId)
{
    EnsureLoaded();
    return GetLanguageText(m_mapLibComment, nLanguageId);
}

void CBlobTopLevelVek::SetLibComment(LONG nLanguageId, const CString& text)
{
    EnsureLoaded();
    SetLanguageText(m_mapLibComment, nLanguageId, text);
}

const CMapStringToString& CBlobTopLevelVek::GetLibComments()
{
    EnsureLoaded();
    return m_mapLibComment;
}

CString CBlobTopLevelVek::GetLibHelpPath(LONG nLanguageId)
{
    EnsureLoaded();
    return GetLanguageText(m_mapLibHelpPath, nLanguageId);
}

void CBlobTopLevelVek::SetLibHelpPath(LONG nLanguageId, const CString& text)
{
    EnsureLoaded();
    SetLanguageText(m_mapLibHelpPath, nLanguageId, text);
}

const CMapStringToString& CBlobTopLevelVek::GetLibHelpPaths()
{
    EnsureLoaded();
    return m_mapLibHelpPath;
}

void CBlobTopLevelVek::Clear_i()
{
    ClearGuarded("CBlobTopLevelVek::Clear_i", kUnexpectedException, [this] {
        m_vectChangedPins.clear();
        m_pidtCodeGen.clear();
        m_strVersion.Empty();
        m_strBuildVersion.Empty();
        m_strLibIconPath.Empty();
        m_strLibFamily.Empty();
        m_mapLibComment.RemoveAll();
        m_mapLibHelpPath.RemoveAll();
        m_bIsPlanCopied = false;
        m_bIsPlanProtected = false;
        // Last, so the flags are reset only once the fields above have been emptied without an
        // exception.
        ResetFlags();
    });
}

void CBlobTopLevelVek::Dump_i(const char* pszFunction)
{
    std::string line = "m_pidtCodeGen: m_vectChangedPins = [ ";
    // The cast gives %I64d the 64-bit integer it expects; pins 3 and 7 come out as "3, 7, ".
    for (ObjectId pinId : m_vectChangedPins)
        line += FormatString("%I64d, ", static_cast<long long>(pinId));
    line += "]m_strVersion = '";
    line += m_strVersion.str();
    line += "m_strBuildVersion = '";
    line += m_strBuildVersion.str();
    line += "'.";
    YAV::Trace(kBlobDumpLevel, pszFunction, "%s", line.c_str());
}
