#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Modela {

class CIecConnection;

// An object that can be the sink end of a connection.
class IIecSink
{
public:
    typedef std::vector<CIecConnection*> TConnections;
    typedef std::vector<IIecSink*> TSinks;

    virtual ~IIecSink() = default;
    virtual const std::string& GetName() = 0;
    virtual std::unique_ptr<TConnections> GetSinkConnections() = 0;
    virtual std::unique_ptr<TSinks> GetSinks() = 0;
};

// Serves IIecSink with the object's own operations of the same names.
template <class Base>
class TIecSinkOf : public Base, public IIecSink
{
public:
    using Base::Base;
    const std::string& GetName() override { return Base::GetName(); }
    std::unique_ptr<std::vector<CIecConnection*>> GetSinkConnections() override
    {
        return Base::GetSinkConnections();
    }
    std::unique_ptr<std::vector<IIecSink*>> GetSinks() override { return Base::GetSinks(); }
};

} // namespace Modela
