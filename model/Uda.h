#pragma once

#include <string>

#include "Object.h"

namespace Modela {

// A user-defined attribute of an engine object: its name and value.
class CUda : public YAV::CObject
{
public:
    CUda(const std::string& name, const std::string& value);
    ~CUda() override;

    const std::string& GetName() const { return m_name; }
    const std::string& GetValue() const { return m_value; }

private:
    std::string m_name;
    std::string m_value;
};

} // namespace Modela
