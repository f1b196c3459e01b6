#include "ObjectChangedParameters.h"

CString ObjectChangedParameters(ObjectId cpuId, ObjectId oldParentId, ObjectId oldObjectId, ObjectId newObjectId)
{
    CString strParameters;
    strParameters.Format("cpuId = %I64x, old parentId = %I64x, old objectId %I64x, new objectId %I64x", cpuId,
                         oldParentId, oldObjectId, newObjectId);
    return strParameters;
}
