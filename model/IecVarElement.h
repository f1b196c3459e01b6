#pragma once

#include <string>

#include "IecVarBase.h"

namespace Modela {

// One component of a structured variable; it can build its full name, such as
// v.x, v[2] or v[1].y.
class CIecVarElement : public CIecVarBase
{
public:
    CIecVarElement(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecVarElement() override;

    void Accept(IIecObjectVisitor& visitor) override;
    IEC_DATA_TYPE GetDataType() override;
    // The owning block or chart of the variable at the top of the element chain.
    CIecBlockBase* GetBlock() override;
    const char* GetValue() override;

    Iec_VarElement* GetRecord();
    // The variable or element directly above; null when the engine names none.
    CIecVarBase* GetParentVar();
    // The variable at the top of the element chain, or null.
    CIecVarBase* GetVar();
    const std::string& GetFullName();
    // Whether the name is of the index form, as I3I or I1II2I.
    bool IsIndexName();
    // The indexes of such a name in brackets, as [3] or [1][2]; empty otherwise.
    std::string GetIndexText();

private:
    CEngineRecord<Iec_VarElement> m_record;
    std::string m_fullName;
};

} // namespace Modela
