#pragma once

namespace Modela {

// Marks what can be installed in a task: processing groups and blocks.
class IIecTaskElement
{
public:
    virtual ~IIecTaskElement() = default;
};

} // namespace Modela
