#pragma once

#include "IecObject.h"

namespace Modela {

// What function block types and function types share; they have no children.
class CIecBlockType : public CIecObject
{
public:
    CIecBlockType(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecBlockType() override;

    // Always empty; the filter must be null.
    std::unique_ptr<TObjects> GetChildren(const TKinds* pvectorFilter) override;
    const IEC_DateAndTime* GetTimeStamp() override;

    // Not implemented: each raises CIllegalStateException.
    std::string GetLibraryName();
    std::string GetFamily();
    std::string GetAuthorName();
    std::string GetTypeVersion();
    bool IsUserDefined();
    bool IsProtected();
    std::unique_ptr<TObjects> GetVarTypes();
    std::unique_ptr<TObjects> GetInstances();
    void ImportFrom(ObjectId sourceId);
};

} // namespace Modela
