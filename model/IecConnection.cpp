/*
 * Holds the two ends of a link as ids with their kinds and resolves an end to a model object when
 * its getter is called, so building a connection looks nothing up. The connection type decides
 * which getter applies: GetSource answers null for a textual reference, and GetTextualRef throws
 * for the other types.
 */
#include "IecConnection.h"

#include "IecSink.h"
#include "IecSource.h"
#include "IllegalStateException.h"
#include "ModelaImpl.h"

namespace Modela {

namespace {
const char kFile[] = "IecConnection";
} // namespace

CIecConnection::CIecConnection(const COidAndType& source, const COidAndType& sink, DWORD connectionType,
                               bool connectionFlag, const std::string& textualRef)
    : m_source(source), m_sink(sink), m_connectionType(connectionType), m_connectionFlag(connectionFlag),
      m_textualRef(textualRef)
{
}

CIecConnection::~CIecConnection() = default;

IIecSource* CIecConnection::GetSource()
{
    // Null is a regular answer here, so callers must test for it before using the source.
    if (m_connectionType == IEC_TEXTUAL_REF)
        return nullptr;
    return FindAs<IIecSource>(m_source.GetOid(), m_source.GetType(), kFile,
                              {"IIecSource-Object expected to be returned by CIecObjManager::FindIecObject.",
                               __LINE__});
}

IIecSink* CIecConnection::GetSink()
{
    return FindAs<IIecSink>(m_sink.GetOid(), m_sink.GetType(), kFile,
                            {"IIecSink-Object expected to be returned by CIecObjManager::FindIecObject.",
                             __LINE__});
}

const std::string& CIecConnection::GetTextualRef() const
{
    // Callers check GetConnectionType first; an empty text is not the sign of a missing reference.
    if (m_connectionType != IEC_TEXTUAL_REF)
        throw YAV::CIllegalStateException("Connection Type must be IEC_TEXTUAL_REF.", kFile, __LINE__);
    return m_textualRef;
}

} // namespace Modela
