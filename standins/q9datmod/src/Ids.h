// Object ids of the simulated engine.
//
// Layout of an id the engine gives out, as the module's trace "%.4x:%.4x:%.1x:%.7x"
// shows it: project number : kind : resource number : serial.
//   bits 48-63  project number (always 1)
//   bits 32-47  kind code of the object when it was created
//   bits 28-31  number of the resource (CPU) that holds it, 0 outside any resource
//   bits  0-27  serial number, unique in the engine
#pragma once

#include <cstdint>
#include <string>

namespace q9 {

using Id = std::uint64_t;

const std::uint32_t kProjectNumber = 1;
const std::uint32_t kMaxResourceNumber = 15;
const std::uint32_t kMaxSerial = 0x0FFFFFFF;

inline Id MakeId(std::uint32_t kind, std::uint32_t resourceNumber, std::uint32_t serial)
{
    return (static_cast<Id>(kProjectNumber) << 48) | (static_cast<Id>(kind & 0xFFFF) << 32) |
           (static_cast<Id>(resourceNumber & 0xF) << 28) | (serial & kMaxSerial);
}

inline std::uint32_t IdSerial(Id id) { return static_cast<std::uint32_t>(id & kMaxSerial); }

// "pppp:kkkk:r:sssssss".
std::string IdText(Id id);

// Parses the text form above; false when the text is not one.
bool ParseIdText(const std::string& text, Id& id);

} // namespace q9
