#pragma once

namespace YAV {

// Root of the module's polymorphic classes.
class CObject
{
public:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
    virtual ~CObject();
};

} // namespace YAV
