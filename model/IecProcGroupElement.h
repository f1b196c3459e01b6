#pragma once

namespace Modela {

// Marks what can sit in a processing group: the blocks.
class IIecProcGroupElement
{
public:
    virtual ~IIecProcGroupElement() = default;
};

} // namespace Modela
