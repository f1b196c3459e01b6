#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Modela {

class CIecConnection;

// An object that can be the source end of a connection.
class IIecSource
{
public:
    typedef std::vector<CIecConnection*> TConnections;
    typedef std::vector<IIecSource*> TSources;

    virtual ~IIecSource() = default;
    virtual const std::string& GetName() = 0;
    virtual std::unique_ptr<TConnections> GetSourceConnections() = 0;
    virtual std::unique_ptr<TSources> GetSources() = 0;
};

// Serves IIecSource with the object's own operations of the same names.
template <class Base>
class TIecSourceOf : public Base, public IIecSource
{
public:
    using Base::Base;
    const std::string& GetName() override { return Base::GetName(); }
    std::unique_ptr<std::vector<CIecConnection*>> GetSourceConnections() override
    {
        return Base::GetSourceConnections();
    }
    std::unique_ptr<std::vector<IIecSource*>> GetSources() override { return Base::GetSources(); }
};

} // namespace Modela
