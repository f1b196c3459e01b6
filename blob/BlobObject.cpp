#include "BlobObject.h"

#include "EngineFunctions.h"
#include "IecObjManager.h"
#include "IecObject.h"
#include "IllegalStateException.h"
#include "ModelaException.h"

const char kUnexpectedException[] = "Unexpected exception occured.";
const char kUnexpectedError[] = "An unexpected error occured.";

namespace {

bool g_bDumpEnabled = false;

const char kNotWritten[] = "Blob not written: the stored blob could not be read.";
// The refusal has no engine result of its own.
const DWORD kNoEngineCode = 0xFFFFFFFF;

// The owning model object, or null without one.
Modela::CIecObject* OwnerOf(const Modela::CIecObjExtension& extension)
{
    try {
        return extension.GetSubject();
    } catch (const YAV::CIllegalStateException&) {
        return nullptr;
    }
}

} // namespace

bool VariantBitSet(COleVariant& var, LONG mask)
{
    var.ChangeType(VT_I4);
    return (var.lVal & mask) != 0;
}

namespace {

CString LanguageKey(LONG nLanguageId)
{
    // Both text functions build their key here, so language 1033 is stored and found as "1033".
    return CString(FormatString("%d", static_cast<int>(nLanguageId)));
}

} // namespace

CString GetLanguageText(const CMapStringToString& texts, LONG nLanguageId)
{
    CString text;
    texts.Lookup(LanguageKey(nLanguageId), text);
    return text;
}

void SetLanguageText(CMapStringToString& texts, LONG nLanguageId, const CString& text)
{
    texts.SetAt(LanguageKey(nLanguageId), text);
}

CBlobObject::CBlobObject() : m_bValid(true), m_bEmpty(true), m_bLoaded(false), m_bReadFailed(false)
{
}

CBlobObject::~CBlobObject() = default;

void CBlobObject::SetDumpEnabled(bool bEnabled)
{
    g_bDumpEnabled = bEnabled;
}

bool CBlobObject::IsDumpEnabled()
{
    return g_bDumpEnabled;
}

// Leaves m_bReadFailed alone: clearing a record does not lift the write block of a failed read.
void CBlobObject::ResetFlags()
{
    m_bValid = true;
    m_bEmpty = true;
    m_bLoaded = false;
}

CBlobObject::EReadOutcome CBlobObject::ReadMap(CBlobMap& map, ObjectId objectId, unsigned short transId,
                                               std::initializer_list<DWORD> versions)
{
    // Both flags are set before the engine is asked, because Read may throw. The record then
    // counts as loaded, which keeps EnsureLoaded from asking again at every access, and as failed,
    // which keeps MayWrite refusing.
    m_bLoaded = true;
    m_bReadFailed = true;
    if (!map.Read(objectId, &m_bEmpty, transId))
        return kReadBusy;
    m_bReadFailed = false;
    if (m_bEmpty)
        return kReadStopped;
    // With versions {5}, a stored version 4 ends here as not valid and not empty, the pair that
    // Read_i tests before deleting.
    if (std::find(versions.begin(), versions.end(), map.GetVersion()) == versions.end()) {
        m_bValid = false;
        return kReadStopped;
    }
    return kReadFields;
}

void CBlobObject::CheckMayWrite(const char* pszFunction) const
{
    if (!m_bReadFailed)
        return;
    YAV::Trace(YAV::TRACE_LEVEL_WARNING, pszFunction, "%s", kNotWritten);
    throw Modela::CModelaException(kNotWritten, kNoEngineCode, "BlobObject", __LINE__);
}

void CBlobObject::Read_i()
{
    Modela::CIecObject* pOwner = OwnerOf(*this);
    if (!pOwner) {
        // Without an owner the defaults stand, and later accesses do not search for one again.
        m_bLoaded = true;
        return;
    }
    const unsigned short transId = Modela::CIecObjManager::GetInstance()->GetTransactionId();
    const ObjectId objectId = pOwner->GetId();
    Read(objectId, transId);
    // A busy engine leaves m_bValid as the record's clearing set it, true, so a blob that could
    // not be read is not deleted.
    if (!m_bValid && !m_bEmpty) {
        iec_BlobDelete(objectId, transId);
        YAV::Trace(YAV::TRACE_LEVEL_WARNING, "CBlobObject::Read_i",
                   "Blob version incompatibility error occured. (Blob deleted");
    }
}

void CBlobObject::Write_i()
{
    Modela::CIecObject* pOwner = OwnerOf(*this);
    if (!pOwner) {
        m_bLoaded = true;
        return;
    }
    const ObjectId objectId = pOwner->GetId();
    if (objectId == 0)
        return;
    Write(objectId, Modela::CIecObjManager::GetInstance()->GetTransactionId());
}
