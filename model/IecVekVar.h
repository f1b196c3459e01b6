#pragma once

#include "IecNamedRecord.h"
#include "IecSink.h"
#include "IecSource.h"
#include "IecVarBase.h"

namespace Modela {

// A variable of a chart's interface: its own input, output or in-out.
class CIecVekVar : public CIecVarBase
{
public:
    CIecVekVar(ObjectId id, IEC_OBJECT_TYPE kind);
    ~CIecVekVar() override;

    // The chart that owns the variable.
    CIecBlockBase* GetBlock() override;

    // Not implemented: raises CIllegalStateException.
    void SetPosition(int x, int y);
};

// A chart variable with its engine record R; it is the source and the sink
// end of connections.
template <class R>
using TIecVekVarOf = TIecNamedRecordOf<TIecSinkOf<TIecSourceOf<CIecVekVar>>, R>;

} // namespace Modela
