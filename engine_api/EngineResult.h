// The one test of an engine call's result, and the one read of an object's kind.
#pragma once

#include <cstdint>

#include "EngineFunctions.h"

// What an engine call answered: its result and the error number in it, which
// gl_ErrorIdGet asks of the engine once. Number 0 is success, any other a
// failure unless the caller names it as tolerated.
class EngineResult
{
public:
    explicit EngineResult(EngineErrorId rc) : m_value(rc), m_number(gl_ErrorIdGet(rc)) {}

    bool Succeeded() const { return m_number == kEngineOk; }
    std::uint32_t Number() const { return m_number; }
    EngineErrorId Value() const { return m_value; }

private:
    EngineErrorId m_value;
    std::uint32_t m_number;
};

// Reads the kind of an object; kind holds kObjectTypePreset until the engine gives it.
inline EngineResult ReadObjectType(ObjectId objectId, IEC_OBJECT_TYPE& kind, unsigned short transId)
{
    kind = kObjectTypePreset;
    return EngineResult(iec_ObjectTypeGet(objectId, &kind, transId));
}
