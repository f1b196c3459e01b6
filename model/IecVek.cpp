/*
 * Presents a chart and what lies directly in it as objects. Ids of nested charts, function blocks
 * and functions come from the engine through GetBlockIds, which keeps one list for each of the
 * three filters; ids of the chart's own variables come from GetVarIds. GetChildren and the typed
 * getters build a new vector on every call, pairing each id list with the object kind it must be
 * looked up under. The methods that would change the chart's contents raise an exception.
 */
#include "IecVek.h"

#include "IecBlock.h"
#include "IecFunction.h"
#include "IecFunctionBlock.h"
#include "IecObjectVisitor.h"
#include "IecVekInOutVar.h"
#include "IecVekInVar.h"
#include "IecVekOutVar.h"
#include "InvalidArgException.h"
#include "ModelaImpl.h"

namespace Modela {

namespace {

const char kFile[] = "IecVek";

// The line numbers are fixed where this table stands, so a failed read is reported at the table
// and not at the GetRecord call that caused it.
const SRecordRead<Iec_Vek> kRecordRead = {iec_VekRead, kFile, {"Cannot create Iec_Vek object.", __LINE__},
                                          {"iec_VekRead failed.", __LINE__}};

// The chart's children: the kind of each and the list and filter it comes from.
struct SChildList
{
    IEC_OBJECT_TYPE kind;
    bool blocks;
    std::uint32_t filter;
};
// The order of the rows is the order of the children: variables first, then nested charts,
// function blocks and functions. Each filter must match its kind, because the ids it selects are
// looked up under that kind. A row with blocks set may only use a filter that GetBlockIds accepts,
// or GetChildren raises an exception.
const SChildList kChildLists[] = {
    {IEC_OBJ_VEK_IN_VAR, false, IEC_SELECT_IS_IN_VAR},
    {IEC_OBJ_VEK_OUT_VAR, false, IEC_SELECT_IS_OUT_VAR},
    {IEC_OBJ_VEK_IN_OUT_VAR, false, IEC_SELECT_IS_IN_OUT_VAR},
    {IEC_OBJ_VEK, true, IEC_SELECT_IS_VEK},
    {IEC_OBJ_FUNCTION_BLOCK, true, IEC_SELECT_IS_FUNCTION_BLOCK},
    {IEC_OBJ_FUNCTION, true, IEC_SELECT_IS_FUNCTION},
};

} // namespace

CIecVek::CIecVek(ObjectId id, IEC_OBJECT_TYPE kind) : CIecBlockBase(id, kind) {}

CIecVek::~CIecVek() = default;

void CIecVek::Accept(IIecObjectVisitor& visitor)
{
    visitor.VisitVek(this);
}

std::unique_ptr<CIecObject::TObjects> CIecVek::GetChildren(const TKinds* pvectorFilter)
{
    std::unique_ptr<TObjects> children = Create<TObjects>(kFile, {"Cannot create CIecObject* vector.", __LINE__});
    // Kinds the filter leaves out are skipped before their ids are requested, so a narrow filter
    // also saves engine reads. A null filter takes every row.
    for (const SChildList& list : kChildLists)
        if (FilterSelects(pvectorFilter, list.kind))
            AppendObjects(*children, list.blocks ? GetBlockIds(list.filter) : GetVarIds(list.filter), "CIecObject",
                          list.kind);
    return children;
}

const std::string& CIecVek::GetName()
{
    // The record is only touched inside the lambda, so it is not read before CacheName asks for
    // the text.
    return CacheName([this] { return RecordText(GetRecord()->name); });
}

const IEC_DateAndTime* CIecVek::GetTimeStamp()
{
    return GetTimeStamp_i();
}

Iec_Vek* CIecVek::GetRecord()
{
    // Read once and then kept for the life of the chart object; after a failed read the next call
    // tries again.
    return m_record.Get(GetId(), kRecordRead);
}

const TObjectIds& CIecVek::GetBlockIds(std::uint32_t filter)
{
    // Points at the member that belongs to the filter, so the test and the fill below work on the
    // same list for all three cases.
    std::unique_ptr<TObjectIds>* pList = nullptr;
    switch (filter) {
    case IEC_SELECT_IS_VEK: pList = &m_vekIds; break;
    case IEC_SELECT_IS_FUNCTION_BLOCK: pList = &m_functionBlockIds; break;
    case IEC_SELECT_IS_FUNCTION: pList = &m_functionIds; break;
    default:
        // Variable filters such as IEC_SELECT_IS_IN_VAR end here too; they belong to GetVarIds.
        throw YAV::CInvalidArgException(
            "<Filter> must be IEC_SELECT_IS_FUNCTION_BLOCK, IEC_SELECT_IS_FUNCTION or IEC_SELECT_IS_VEK.", kFile,
            __LINE__);
    }
    // The pointer, not the size, tells whether the list was read, so an empty list is kept as
    // well. If the read raises, the pointer stays null and a later call reads again. The reference
    // returned stays valid as long as the chart object, and the list is not refreshed.
    if (!*pList)
        *pList = GetBlockIds_i(filter);
    return **pList;
}

std::unique_ptr<TObjectIds> CIecVek::GetBlockIds_i(std::uint32_t filter)
{
    // One iterator serves the whole walk and must outlive the single calls, which is why the
    // lambda captures it by reference.
    unsigned long long iter = 0;
    return ReadIdList(kFile, {"Cannot create OBJECT ID vector.", __LINE__}, {"iec_VekBlocksGet failed.", __LINE__},
                      [this, filter, &iter](MODE mode, ObjectId& id) {
                          // The engine call needs a place for the kind, but the answer is dropped:
                          // the filter already determines the kind that callers use.
                          IEC_OBJECT_TYPE kind = kObjectTypePreset;
                          return iec_VekBlocksGet(mode, static_cast<IEC_SELECT>(filter), GetId(), &iter, &id,
                                                  &kind, TransactionId());
                      });
}

std::unique_ptr<std::vector<CIecVekInVar*>> CIecVek::GetVekInVars()
{
    // Filter, class and kind belong together in this and the following getters; changing one alone
    // would look ids up as the wrong sort of object.
    return ToObjects<CIecVekInVar>(GetVarIds(IEC_SELECT_IS_IN_VAR), "CIecVekInVar", IEC_OBJ_VEK_IN_VAR);
}

std::unique_ptr<std::vector<CIecVekOutVar*>> CIecVek::GetVekOutVars()
{
    return ToObjects<CIecVekOutVar>(GetVarIds(IEC_SELECT_IS_OUT_VAR), "CIecVekOutVar", IEC_OBJ_VEK_OUT_VAR);
}

std::unique_ptr<std::vector<CIecVekInOutVar*>> CIecVek::GetVekInOutVars()
{
    return ToObjects<CIecVekInOutVar>(GetVarIds(IEC_SELECT_IS_IN_OUT_VAR), "CIecVekInOutVar",
                                      IEC_OBJ_VEK_IN_OUT_VAR);
}

std::unique_ptr<std::vector<CIecVek*>> CIecVek::GetVeks()
{
    return ToObjects<CIecVek>(GetBlockIds(IEC_SELECT_IS_VEK), "CIecVek", IEC_OBJ_VEK);
}

std::unique_ptr<std::vector<CIecFunctionBlock*>> CIecVek::GetFunctionBlocks()
{
    return ToObjects<CIecFunctionBlock>(GetBlockIds(IEC_SELECT_IS_FUNCTION_BLOCK), "CIecFunctionBlock",
                                        IEC_OBJ_FUNCTION_BLOCK);
}

std::unique_ptr<std::vector<CIecFunction*>> CIecVek::GetFunctions()
{
    return ToObjects<CIecFunction>(GetBlockIds(IEC_SELECT_IS_FUNCTION), "CIecFunction", IEC_OBJ_FUNCTION);
}

std::unique_ptr<std::vector<CIecBlock*>> CIecVek::GetBlocks()
{
    std::unique_ptr<std::vector<CIecBlock*>> blocks =
        Create<std::vector<CIecBlock*>>(kFile, {"Cannot create CIecBlock* vector.", __LINE__});
    // Both loops share this failure, so an object that is not a CIecBlock is reported at this line
    // for functions and function blocks alike.
    const SFailure notBlock = {"CIecBlock object expected to be returned by CIecObjManager::FindIecObject.",
                               __LINE__};
    // Each id must be looked up under its own kind, hence two loops instead of one over a joined
    // list. Nested charts are left out.
    for (ObjectId id : GetBlockIds(IEC_SELECT_IS_FUNCTION))
        blocks->push_back(FindAs<CIecBlock>(id, IEC_OBJ_FUNCTION, kFile, notBlock));
    for (ObjectId id : GetBlockIds(IEC_SELECT_IS_FUNCTION_BLOCK))
        blocks->push_back(FindAs<CIecBlock>(id, IEC_OBJ_FUNCTION_BLOCK, kFile, notBlock));
    return blocks;
}

// ThrowNotImplemented never returns, so these bodies need no return value; the parameters are
// unnamed because nothing reads them.
CIecVek* CIecVek::CreateVek(const std::string&) { ThrowNotImplemented(kFile, __LINE__); }
CIecFunctionBlock* CIecVek::CreateFunctionBlock(ObjectId, const std::string&) { ThrowNotImplemented(kFile, __LINE__); }
CIecFunction* CIecVek::CreateFunction(ObjectId) { ThrowNotImplemented(kFile, __LINE__); }
void CIecVek::DeleteBlock(ObjectId) { ThrowNotImplemented(kFile, __LINE__); }
CIecVekInVar* CIecVek::CreateVekInVar(const std::string&, IEC_DATA_TYPE) { ThrowNotImplemented(kFile, __LINE__); }
CIecVekOutVar* CIecVek::CreateVekOutVar(const std::string&, IEC_DATA_TYPE) { ThrowNotImplemented(kFile, __LINE__); }
CIecVekInOutVar* CIecVek::CreateVekInOutVar(const std::string&, IEC_DATA_TYPE) { ThrowNotImplemented(kFile, __LINE__); }
void CIecVek::DeleteVar(ObjectId) { ThrowNotImplemented(kFile, __LINE__); }
void CIecVek::Connect(ObjectId, ObjectId) { ThrowNotImplemented(kFile, __LINE__); }
void CIecVek::Disconnect(ObjectId, ObjectId) { ThrowNotImplemented(kFile, __LINE__); }
void CIecVek::UpdateRecord() { ThrowNotImplemented(kFile, __LINE__); }
std::string CIecVek::GetProductVersion() { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
