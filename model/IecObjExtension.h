#pragma once

#include "Object.h"

namespace Modela {

class CIecObject;

// Data attached to a model object (the blob record among it); the object that
// it was added to owns it and is its subject.
class CIecObjExtension : public YAV::CObject
{
public:
    CIecObjExtension();
    CIecObjExtension(const CIecObjExtension&) = delete;
    CIecObjExtension& operator=(const CIecObjExtension&) = delete;
    ~CIecObjExtension() override;

    // The owning object; raises CIllegalStateException without one.
    CIecObject* GetSubject() const;
    // Sets the owning object, or clears it with null; a second owner is refused.
    void SetSubject(CIecObject* pSubject);

private:
    CIecObject* m_pSubject;
};

} // namespace Modela
