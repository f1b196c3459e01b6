/*
 * Holds what variables have in common: their connections, block id, value text and structure
 * elements. Source and sink ends are read from the engine into separate lists, from which the
 * connection and interface getters build new vectors. ResetConnectionCache drops both lists and
 * has to run before changed connections can be seen. Structure elements are read on each request
 * instead of being kept.
 */
#include "IecVarBase.h"

#include "IecBlockBase.h"
#include "IecSink.h"
#include "IecSource.h"
#include "ModelaImpl.h"

namespace Modela {

namespace {

const char kFile[] = "IecVarBase";
const char kEndsVector[] = "Cannot create TVectorOidAndTypes vector.";
const char kConnectionVector[] = "Cannot create CIecConnection* vector.";

} // namespace

CIecVarBase::CIecVarBase(ObjectId id, IEC_OBJECT_TYPE kind) : CIecObject(id, kind), m_blockId(0) {}

CIecVarBase::~CIecVarBase() = default;

std::unique_ptr<CIecObject::TObjects> CIecVarBase::GetChildren(const TKinds* pvectorFilter)
{
    std::unique_ptr<TObjects> children = Create<TObjects>(kFile, {"Cannot create CIecObject* vector.", __LINE__});
    // The temporary id list lives until the end of the full statement, long enough for
    // AppendObjects to use it.
    if (FilterSelects(pvectorFilter, IEC_OBJ_VAR_ELEMENT))
        AppendObjects(*children, *GetStructureElementIds_i(), "CIecObject", IEC_OBJ_VAR_ELEMENT);
    return children;
}

CIecBlockBase* CIecVarBase::GetBlock()
{
    // Null is the answer for a variable without a block; CIecVar overrides this with a lookup.
    // Callers holding a CIecVarBase must expect null.
    return nullptr;
}

std::unique_ptr<CIecVarBase::TConnections> CIecVarBase::GetSourceConnections()
{
    // True goes with the source ends, false with the sink ends in GetSinkConnections; the flag and
    // the list have to change together.
    return CollectConnections(GetSourceIds(), COid(GetId(), false), true, kFile, {kConnectionVector, __LINE__});
}

std::unique_ptr<std::vector<IIecSource*>> CIecVarBase::GetSources()
{
    return ToInterfaces<IIecSource>(GetSourceIds(), "IIecSource");
}

std::unique_ptr<CIecVarBase::TConnections> CIecVarBase::GetSinkConnections()
{
    return CollectConnections(GetSinkIds(), COid(GetId(), false), false, kFile, {kConnectionVector, __LINE__});
}

std::unique_ptr<std::vector<IIecSink*>> CIecVarBase::GetSinks()
{
    return ToInterfaces<IIecSink>(GetSinkIds(), "IIecSink");
}

void CIecVarBase::ResetConnectionCache()
{
    m_sources.reset();
    m_sinks.reset();
}

ObjectId CIecVarBase::GetBlockId()
{
    return CachedRelation(m_blockId, kFile, {"iec_VarBlockGet failed.", __LINE__},
                          [this](ObjectId* pId) { return iec_VarBlockGet(GetId(), pId, TransactionId()); });
}

const std::string& CIecVarBase::GetValueString()
{
    // An empty copy counts as unread: a value of "12" is copied once, an empty value is asked for
    // again on each call.
    if (m_valueText.empty())
        m_valueText = GetValue();
    return m_valueText;
}

const TVectorOidAndTypes& CIecVarBase::GetSourceIds()
{
    // GetType supplies the kind because different kinds of variable share this class; the
    // processing group passes a constant instead.
    if (!m_sources)
        m_sources = ReadSources(COidAndType(COid(GetId(), false), GetType()), kFile, {kEndsVector, __LINE__},
                                {"iec_SourcesGetV6_0 failed.", __LINE__});
    return *m_sources;
}

const TVectorOidAndTypes& CIecVarBase::GetSinkIds()
{
    if (!m_sinks)
        m_sinks = ReadSinks(COidAndType(COid(GetId(), false), GetType()), kFile, {kEndsVector, __LINE__},
                            {"iec_SinksGet failed.", __LINE__});
    return *m_sinks;
}

std::unique_ptr<TObjectIds> CIecVarBase::GetStructureElementIds_i()
{
    return ReadStructureElementIds(GetId(), kFile, __LINE__);
}

CIecBlockBase* CIecVarBase::FindBlock(const char* file, int line)
{
    // The kind is IEC_OBJ_NULL, as iec_VarBlockGet yields an id without a kind. File and line are
    // the caller's, so a failure names the place that asked.
    return FindAs<CIecBlockBase>(
        GetBlockId(), IEC_OBJ_NULL, file,
        {"CIecBlockBase-Object expected to be returned by CIecObjManager::FindIecObject.", line});
}

void CIecVarBase::Connect(ObjectId) { ThrowNotImplemented(kFile, __LINE__); }
void CIecVarBase::Disconnect(ObjectId) { ThrowNotImplemented(kFile, __LINE__); }
void CIecVarBase::ConnectTextualRef(const std::string&) { ThrowNotImplemented(kFile, __LINE__); }
void CIecVarBase::SetInitialValue(const std::string&) { ThrowNotImplemented(kFile, __LINE__); }
std::string CIecVarBase::GetInitialValue() { ThrowNotImplemented(kFile, __LINE__); }
std::string CIecVarBase::GetUnit() { ThrowNotImplemented(kFile, __LINE__); }
void CIecVarBase::SetUnit(const std::string&) { ThrowNotImplemented(kFile, __LINE__); }
bool CIecVarBase::IsNegated() { ThrowNotImplemented(kFile, __LINE__); }
void CIecVarBase::SetNegated(bool) { ThrowNotImplemented(kFile, __LINE__); }

} // namespace Modela
