#pragma once

#include <windows.h>

#include <string>

#include "Object.h"
#include "OidAndType.h"

namespace Modela {

class IIecSink;
class IIecSource;

// One link from a source end to a sink end as the engine reports it; owned by
// the object manager. A textual reference (type IEC_TEXTUAL_REF) has no source object.
class CIecConnection : public YAV::CObject
{
public:
    CIecConnection(const COidAndType& source, const COidAndType& sink, DWORD connectionType, bool connectionFlag,
                   const std::string& textualRef);
    ~CIecConnection() override;

    IIecSource* GetSource();
    IIecSink* GetSink();
    DWORD GetConnectionType() const { return m_connectionType; }
    bool GetConnectionFlag() const { return m_connectionFlag; }
    const std::string& GetTextualRef() const;

    const COidAndType& GetSourceEnd() const { return m_source; }
    const COidAndType& GetSinkEnd() const { return m_sink; }

private:
    COidAndType m_source;
    COidAndType m_sink;
    DWORD m_connectionType;
    bool m_connectionFlag;
    std::string m_textualRef;
};

} // namespace Modela
