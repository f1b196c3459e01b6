/*
 * Supplies the defaults, the reset and the trace line of a record whose reading and writing come
 * from the CBlobRecord template, which moves the three fields through Keys.
 */
#include "BlobProcessingGroup.h"

CBlobProcessingGroup::CBlobProcessingGroup() : m_TaskId(0), m_nXMLid(kDefaultXMLid), m_ownerId(0)
{
    Clear_i();
}

CBlobProcessingGroup::CBlobProcessingGroup(ObjectId objectId, unsigned short transId) : CBlobProcessingGroup()
{
    // The delegated constructor has set the defaults by now; id 0 keeps them.
    ReadOnConstruction(objectId, transId);
}

CBlobProcessingGroup::~CBlobProcessingGroup() = default;

void CBlobProcessingGroup::Load()
{
    // From here on EnsureLoaded does nothing, so the getters answer the current fields.
    SetLoaded(true);
}

void CBlobProcessingGroup::Clear_i()
{
    ClearGuarded("CBlobProcessingGroup::Clear_i", kUnexpectedException, [this] {
        m_TaskId = 0;
        m_nXMLid = kDefaultXMLid;
        m_ownerId = 0;
        ResetFlags();
    });
}

void CBlobProcessingGroup::Dump_i(const char* pszFunction)
{
    const std::string line = FormatString("m_TaskId = %I64dm_nXMLid = %ld", static_cast<long long>(m_TaskId),
                                          static_cast<long>(m_nXMLid));
    YAV::Trace(kBlobDumpLevel, pszFunction, "%s", line.c_str());
}
