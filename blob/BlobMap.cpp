// Exceptions name the source "BlobMap"; a raise whose line the error reports
// know keeps that fixed number, every other raise gives its own __LINE__.
#include "BlobMap.h"

#include "EngineFunctions.h"
#include "EngineRetry.h"
#include "MemoryException.h"
#include "ModelaException.h"
#include "Trace.h"

#include <memory>
#include <new>

namespace {

const char kFile[] = "BlobMap";
const char kReadFunction[] = "CBlobMap::Read";
const char kDamaged[] = "Deserialization error occured.(copied unknown Blob";

// The wait before a busy read is repeated.
const DWORD kBusyWaitMs = 500;

[[noreturn]] void ThrowBlobFailure(const char* text, EngineErrorId rc, int line)
{
    throw Modela::CModelaException(text, static_cast<DWORD>(rc), kFile, line);
}

// False when the engine stayed busy (its error handler has it); raises on other failures.
bool CheckRead(const EngineRetryOutcome& outcome, const char* text, int line)
{
    // Busy is tested first, because the general check below would raise for it as for other
    // failures.
    if (outcome.Number() == kEngineTransient) {
        gl_ErrorHandler(outcome.Value());
        return false;
    }
    if (!outcome.Succeeded())
        ThrowBlobFailure(text, outcome.Value(), line);
    return true;
}

} // namespace

CBlobMap::CBlobMap() : m_dwVersion(0), m_objectId(0)
{
}

// The map holds plain pointers, so its attributes are deleted here. Only the objects are freed
// during the loop; the entries stay, which keeps the position valid.
CBlobMap::~CBlobMap()
{
    CString key;
    CObject* pObject = nullptr;
    for (POSITION pos = m_attributes.GetStartPosition(); pos;) {
        m_attributes.GetNextAssoc(pos, key, pObject);
        delete pObject;
    }
}

// Gives null for an unknown key. The attribute found stays owned by the map.
CBlobAttribute* CBlobMap::Find(const CString& key) const
{
    CObject* pObject = nullptr;
    return m_attributes.Lookup(key, pObject) ? static_cast<CBlobAttribute*>(pObject) : nullptr;
}

void CBlobMap::SetAt(const CString& key, CBlobAttribute* pAttribute)
{
    // Ownership is taken at once, so the attribute is freed even if adding the key throws. A null
    // attribute leaves the existing entry as it was.
    std::unique_ptr<CBlobAttribute> attribute(pAttribute);
    if (!attribute)
        return;
    // A new key gets a null slot, for which the delete does nothing; for a known key the old
    // attribute is freed.
    CObject*& rSlot = m_attributes[key];
    delete rSlot;
    rSlot = attribute.release();
}

std::vector<BYTE> CBlobMap::Encode(ObjectId objectId)
{
    m_objectId = objectId;
    CMemFile file(1024);
    CQORArchive ar(&file, CArchive::store);
    ar << m_dwVersion << m_objectId;
    ar.WriteCount(static_cast<DWORD>(m_attributes.GetCount()));
    CString key;
    CObject* pObject = nullptr;
    for (POSITION pos = m_attributes.GetStartPosition(); pos;) {
        m_attributes.GetNextAssoc(pos, key, pObject);
        // The cast selects the base archive's operator for the key; Decode uses the same cast, so
        // both sides agree on the string form.
        static_cast<CArchive&>(ar) << key;
        ar.WriteObject(pObject);
    }
    // Closing flushes the archive, which must happen before the file's bytes are copied out.
    ar.Close();
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// Adds to what the map holds: entries already there stay unless the same key is read again.
void CBlobMap::Decode(const BYTE* pBytes, ULONGLONG nLength)
{
    CMemFile file(const_cast<BYTE*>(pBytes), static_cast<UINT>(nLength));
    CQORArchive ar(&file, CArchive::load);
    // An exception from the header reads leaves Decode. Damage in the entries below is only
    // traced, and the entries read before it are kept.
    ar.Extract(m_dwVersion);
    ar.Extract(m_objectId);
    try {
        // Every entry is taken once it was read whole; the count is not trusted.
        for (DWORD count = ar.ReadCount(); count > 0; --count) {
            CString key;
            static_cast<CArchive&>(ar) >> key;
            SetAt(key, static_cast<CBlobAttribute*>(ar.ReadObject(RUNTIME_CLASS(CBlobAttribute))));
        }
    } catch (CException* e) {
        // Exceptions of this family are thrown by pointer and must be released by whoever catches
        // them.
        e->Delete();
        YAV::Trace(YAV::TRACE_LEVEL_WARNING, kReadFunction, kDamaged);
    } catch (...) {
        YAV::Trace(YAV::TRACE_LEVEL_WARNING, kReadFunction, kDamaged);
    }
}

bool CBlobMap::Write(ObjectId objectId, unsigned short transId)
{
    const std::vector<BYTE> bytes = Encode(objectId);
    const EngineResult result(iec_BlobWrite(objectId, static_cast<long>(bytes.size()),
                                            reinterpret_cast<const char*>(bytes.data()), transId));
    // Unlike a read, a write is not repeated when the engine is busy; any failure raises.
    if (!result.Succeeded())
        ThrowBlobFailure("iec_BlobWrite failed.", result.Value(), 81);
    return true;
}

// False means the engine stayed busy. True with *pEmpty set means nothing is stored, and true with
// it cleared means the bytes went through Decode.
bool CBlobMap::Read(ObjectId objectId, bool* pEmpty, unsigned short transId)
{
    bool empty = true;
    if (!pEmpty)
        pEmpty = &empty;
    *pEmpty = true;
    long length = 0;
    EngineRetryOutcome outcome = CallRepeatingTransient(
        [&] {
            // Reset on each try, so that a value from a failed attempt cannot remain.
            length = 0;
            return iec_BlobLengthGet(objectId, &length, transId);
        },
        kBusyWaitMs);
    if (!CheckRead(outcome, "iec_BlobLengthGet failed", 115))
        return false;
    // Checked before the allocation, where a negative length would turn into a huge size.
    if (length < 0 || length > kMaxBlobLength)
        ThrowBlobFailure("iec_BlobLengthGet failed", outcome.Value(), 115);
    if (length == 0)
        return true;

    // This form of new returns null on failure, which is then raised as the library's own memory
    // exception.
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[static_cast<size_t>(length)]);
    if (!buffer)
        throw YAV::CMemoryException("Cannot create blob buffer.", kFile, __LINE__);
    long actual = 0;
    outcome = CallRepeatingTransient(
        [&] {
            actual = 0;
            return iec_BlobRead(objectId, length, &actual, reinterpret_cast<char*>(buffer.get()), transId);
        },
        kBusyWaitMs);
    if (!CheckRead(outcome, "iec_BlobRead failed", 144))
        return false;
    // Fewer bytes than asked for are accepted, but not more, as Decode takes this as the size of
    // the buffer. With a length of 300, 280 is decoded and 301 raises.
    if (actual < 0 || actual > length)
        ThrowBlobFailure("iec_BlobRead failed", outcome.Value(), 144);
    if (actual == 0)
        return true;

    *pEmpty = false;
    Decode(buffer.get(), static_cast<ULONGLONG>(actual));
    return true;
}
