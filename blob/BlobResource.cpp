/*
 * Keeps a table of library elements as parallel columns, where one index stands for one row. Read
 * fills the columns straight from a version 2 blob, or takes apart the element list of version 1,
 * and then evens out their lengths. m_lstLibElements is only a carrier: it receives the old format
 * during a read and holds the elements that GetLibElements builds from the rows. Keys names the
 * columns and not the list, so only changes to the columns reach the blob.
 */
#include "BlobResource.h"

#include "GuidString.h"
#include "TraceLocation.h"

#include <memory>

namespace {

std::string GuidText(const GUID& guid)
{
    CGuidString text(guid);
    text.UpdateText();
    return text.GetAnsiText();
}

} // namespace

CBlobResource::CBlobResource() : m_lstLibElements(10), m_bVekOnlineState(false)
{
    Clear_i();
}

CBlobResource::CBlobResource(ObjectId objectId, unsigned short transId) : CBlobResource()
{
    ReadOnConstruction(objectId, transId);
}

CBlobResource::~CBlobResource()
{
    // The list holds plain pointers and does not delete their targets itself.
    DeleteListElements();
}

// Replaces the template's Read because two versions are accepted here. Write is still the
// template's and stores kVersion, so a record read from version 1 goes back as version 2.
void CBlobResource::Read(ObjectId objectId, unsigned short transId)
{
    CBlobMap map;
    // Must come before the keys are read: vectors and object lists are appended to, so a second
    // Read would otherwise double the rows, and an absent key would keep its old value.
    Clear_i();
    const EReadOutcome outcome = ReadMap(map, objectId, transId, {kVersionElementList, kVersion});
    if (outcome == kReadFields) {
        if (map.GetVersion() == kVersionElementList) {
            ReadElementList(map);
            map.GetAttribute<BLOBATTR_STRING>("version", &m_strVersion);
            map.GetAttribute<BLOBATTR_STRING>("buildVersion", &m_strBuildVersion);
        } else {
            CBlobKeyReader reader(map);
            Keys(reader);
        }
        // A key that is absent or damaged leaves its column shorter than the others, while the row
        // functions use one index for all of them.
        EvenColumns();
    }
    if (outcome != kReadStopped && IsDumpEnabled())
        Dump_i(ReadName());
}

void CBlobResource::ReadElementList(CBlobMap& map)
{
    map.GetAttribute<BLOBATTR_OBJECT_LIST>("elements", &m_lstLibElements);
    while (!m_lstLibElements.IsEmpty()) {
        // The pointer is owned from the moment it leaves the list, so a throwing push_back does
        // not leak the element. Only three columns are filled here; EvenColumns gives the others
        // their defaults.
        std::unique_ptr<CTPAttribs> pElement(static_cast<CTPAttribs*>(m_lstLibElements.RemoveHead()));
        m_vectNames.push_back(pElement->GetName());
        m_vectTPVersions.push_back(pElement->GetTPVersion());
        m_vectLanguageIds.push_back(pElement->GetLanguageId());
    }
}

// Every column takes the length of the names column.
void CBlobResource::EvenColumns()
{
    // With 3 names, a languageIds column of 2 gains a 0 and one of 5 loses its last two entries.
    const size_t n = m_vectNames.size();
    m_vectTPVersions.resize(n);
    m_vectLanguageIds.resize(n, 0);
    m_vectRtTypeGuids.resize(n, GUID_NULL);
    m_vectInterfaceGuids.resize(n, GUID_NULL);
    m_vectAreLibs.resize(n, 0);
    m_vectTypeIDMappedTPs.resize(n);
}

void CBlobResource::DeleteListElements()
{
    while (!m_lstLibElements.IsEmpty())
        delete m_lstLibElements.RemoveHead();
}

void CBlobResource::ClearColumns()
{
    m_vectNames.clear();
    m_vectTPVersions.clear();
    m_vectLanguageIds.clear();
    m_vectRtTypeGuids.clear();
    m_vectInterfaceGuids.clear();
    m_vectAreLibs.clear();
    m_vectTypeIDMappedTPs.clear();
}

void CBlobResource::Clear_i()
{
    ClearGuarded("CBlobResource::Clear_i", kUnexpectedException, [this] {
        DeleteListElements();
        ClearColumns();
        m_strVersion.Empty();
        m_strBuildVersion.Empty();
        m_bVekOnlineState = false;
        ResetFlags();
    });
}

// Unlike Clear_i, keeps the version texts, the online flag and the state flags, so a loaded record
// stays loaded and its next write stores an empty table.
void CBlobResource::DeleteAllLibElements()
{
    ClearGuarded("CBlobResource::DeleteAllLibElements", kUnexpectedException, [this] {
        DeleteListElements();
        ClearColumns();
    });
}

void CBlobResource::SetLibElement(const CString& strName, const CString& strTPVersion, LONG nLanguageId,
                                  const GUID& guidRtType, const GUID& guidInterface, BYTE bIsLib,
                                  const std::vector<GUID>& vectTypeIDMappedTPs)
{
    // Loading has to come first, since a later Read would clear the row set here.
    EnsureLoaded();
    size_t row = 0;
    // Name and version text together identify a row: the same name with versions "1.0" and "2.0"
    // takes two rows.
    while (row < m_vectNames.size() && !(m_vectNames[row] == strName && m_vectTPVersions[row] == strTPVersion))
        ++row;
    // Here row equals the old length, which is the index of the appended row: with 3 rows it is 3,
    // and EvenColumns brings the other columns to 4 before they are indexed.
    if (row == m_vectNames.size()) {
        m_vectNames.push_back(strName);
        m_vectTPVersions.push_back(strTPVersion);
        EvenColumns();
    }
    m_vectLanguageIds[row] = nLanguageId;
    m_vectRtTypeGuids[row] = guidRtType;
    m_vectInterfaceGuids[row] = guidInterface;
    m_vectAreLibs[row] = bIsLib;
    m_vectTypeIDMappedTPs[row] = vectTypeIDMappedTPs;
}

CTPAttribs CBlobResource::GetRow(int nRow) const
{
    // A negative nRow turns into a huge index, so at() throws std::out_of_range for it just as for
    // one past the end.
    const size_t row = static_cast<size_t>(nRow);
    return CTPAttribs(m_vectNames.at(row), m_vectTPVersions.at(row), m_vectLanguageIds.at(row),
                      m_vectRtTypeGuids.at(row), m_vectInterfaceGuids.at(row), m_vectAreLibs.at(row),
                      m_vectTypeIDMappedTPs.at(row));
}

// Each call deletes the elements of the call before, so callers must not keep pointers to them.
// Changes made to an element do not return to the columns.
CObList& CBlobResource::GetLibElements()
{
    EnsureLoaded();
    DeleteListElements();
    for (int row = 0; row < GetRowCount(); ++row) {
        std::unique_ptr<CTPAttribs> pElement(new CTPAttribs(GetRow(row)));
        // The element is released only once the list has it; if AddTail throws, it is still freed.
        m_lstLibElements.AddTail(pElement.get());
        pElement.release();
    }
    return m_lstLibElements;
}

// After a read the list part reports empty, because the rows are in the columns that follow. The
// function name passed in is not used.
void CBlobResource::Dump_i(const char*)
{
    std::string text = "m_lstLibElements: ";
    if (m_lstLibElements.IsEmpty())
        text += "m_lstLibElements is empty";
    for (POSITION pos = m_lstLibElements.GetHeadPosition(); pos;) {
        const CTPAttribs* pElement = static_cast<const CTPAttribs*>(m_lstLibElements.GetNext(pos));
        text += "(m_strName = '" + pElement->GetName().str() + "', m_strTPVersion = '" +
                pElement->GetTPVersion().str() +
                FormatString("', m_nLanguageId = %ld m_bIsLib = %d), ", static_cast<long>(pElement->GetLanguageId()),
                             pElement->GetIsLib());
    }
    text += ", m_strVersion = '" + m_strVersion.str() + ", m_strBuildVersion = '" + m_strBuildVersion.str() +
            FormatString(", m_bVekOnlineState= '%d'.", m_bVekOnlineState ? 1 : 0);
    for (const CString& name : m_vectNames)
        text += name.str() + "; ";
    for (const CString& version : m_vectTPVersions)
        text += version.str() + "; ";
    for (LONG languageId : m_vectLanguageIds)
        text += FormatString("%ld; ", static_cast<long>(languageId));
    for (const GUID& guid : m_vectRtTypeGuids)
        text += GuidText(guid) + "; ";
    for (const GUID& guid : m_vectInterfaceGuids)
        text += GuidText(guid) + "; ";
    for (BYTE bIsLib : m_vectAreLibs)
        text += FormatString("%d; ", bIsLib);
    for (const std::vector<GUID>& guids : m_vectTypeIDMappedTPs) {
        for (const GUID& guid : guids)
            text += GuidText(guid) + " ";
        text += "; ";
    }
    CTraceLocation location("BlobResource", "CBlobResource::Dump_i");
    location.level = 3;
    location.line = 496;
    location.Trace("%s", text.c_str());
}
