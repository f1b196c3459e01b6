// Exceptions name the source "IecObject"; a raise whose line the error reports
// know keeps that fixed number, every other raise gives its own __LINE__.
#include "IecObject.h"

#include <cstring>

#include "EngineRetry.h"
#include "IecObjManager.h"
#include "IecResource.h"
#include "IllegalStateException.h"
#include "InvalidArgException.h"
#include "MemoryException.h"
#include "ModelaEngine.h"
#include "ModelaException.h"
#include "ModelaImpl.h"

namespace Modela {

namespace {

const char kFile[] = "IecObject";
// Passed as the code when a time conversion fails, in place of the engine's own result.
const DWORD kNoEngineCode = 0xFFFFFFFF;
// UpdateUda hands this result number back to its caller instead of raising.
const std::uint32_t kUdaUnchanged = 223;

// Each entry pairs the engine call with two texts and fixed numbers, one for a record that cannot
// be created and one for a read that fails.
const SRecordRead<GlProperties> kPropertiesRead = {gl_ObjectPropertiesGet, kFile,
                                                   {"Cannot create GlProperties object.", 637},
                                                   {"iec_gl_ObjectPropertiesGet failed.", 647}};
const SRecordRead<IEC_DateAndTime> kTimeStampRead = {gl_TimeStampGet, kFile,
                                                     {"Cannot create IEC_DateAndTime object.", 591},
                                                     {"gl_TimeStampGet failed.", 599}};

// One byte of each field is kept for the terminating zero. The messages below spell out 24 and
// 254, so they must change together with the record's fields.
const unsigned kUdaNameMax = sizeof(GlUda::key) - 1;
const unsigned kUdaValueMax = sizeof(GlUda::value) - 1;

// A user-defined attribute's name and value must end inside their record fields.
void CheckUdaTexts(const std::string& name, const std::string* pValue, int line)
{
    // A name of 24 bytes passes and one of 25 raises. The line comes from the caller, so the
    // report points to the operation that was refused.
    if (name.size() > kUdaNameMax)
        throw YAV::CInvalidArgException("The name of a user-defined attribute has at most 24 characters.",
                                        kFile, line);
    // Reading and removing pass null, as they carry no value to check.
    if (pValue && pValue->size() > kUdaValueMax)
        throw YAV::CInvalidArgException("The value of a user-defined attribute has at most 254 characters.",
                                        kFile, line);
}

// A cleared attribute record holding the name (and value).
GlUda MakeUda(const std::string& name, const std::string* pValue = nullptr)
{
    GlUda uda;
    // Zeroes the whole record, so the engine sees no stray stack bytes behind the texts or in a
    // value that was not given.
    std::memset(&uda, 0, sizeof(uda));
    SetRecordText(uda.key, name.c_str());
    if (pValue)
        SetRecordText(uda.value, pValue->c_str());
    return uda;
}

} // namespace

// A CPU id of 0 marks it as not read yet; see GetCpuId.
CIecObject::CIecObject(ObjectId id, IEC_OBJECT_TYPE kind) : m_id(id), m_kind(kind), m_cpuId(0) {}

CIecObject::~CIecObject() = default;

CIecObjExtension* CIecObject::GetExtension(DWORD key)
{
    // An unknown key gives null. The object keeps ownership of what it returns, so callers must
    // not delete it.
    auto it = m_extensions.find(key);
    return it == m_extensions.end() ? nullptr : it->second.get();
}

void CIecObject::AddExtension(DWORD key, CIecObjExtension* pExtension)
{
    // Tested before the subject is set, so an extension refused for its key is left untouched.
    if (m_extensions.count(key))
        throw YAV::CIllegalStateException(
            "An Extension with the given key has already been added to this object.", kFile, 148);
    pExtension->SetSubject(this);
    try {
        // Inserts an empty slot first, because this is the step that can run out of memory. Were
        // the pointer already wrapped here, a failed insertion would delete an extension that the
        // caller still owns.
        m_extensions.emplace(key, std::unique_ptr<CIecObjExtension>());
    } catch (const std::bad_alloc&) {
        // Undoes SetSubject, so the caller can add the extension elsewhere.
        pExtension->SetSubject(nullptr);
        throw YAV::CMemoryException("Cannot add CIecObjExtension object to map.", kFile, 157);
    }
    // The slot exists by now, so this allocates nothing and cannot fail; ownership passes to the
    // object here.
    m_extensions[key].reset(pExtension);
}

void CIecObject::AddExtension(DWORD key, std::unique_ptr<CIecObjExtension> extension)
{
    // If this raises, the unique_ptr still owns the extension and deletes it. It is released only
    // once the object has taken over.
    AddExtension(key, extension.get());
    extension.release();
}

bool CIecObject::RemoveExtension(DWORD key)
{
    // Erasing the entry deletes the extension, so pointers from GetExtension become invalid. The
    // result is false if the key was not there.
    return m_extensions.erase(key) != 0;
}

const std::string& CIecObject::GetName()
{
    // The lambda runs only while the cached name is empty, so an object whose name really is empty
    // evaluates it on each call.
    return CacheName([this] { return RecordText(GetProperties()->name); });
}

const std::string& CIecObject::GetSecondText()
{
    return CacheSecondText([this] { return RecordText(GetProperties()->secondText); });
}

const IEC_DateAndTime* CIecObject::GetTimeStamp()
{
    // The base class has no time stamp to offer and asks the engine nothing; GetTimeStamp_i is the
    // call that reads one.
    return nullptr;
}

IEC_OBJECT_TYPE CIecObject::GetObjectType(ObjectId id)
{
    // Left unset until the engine fills it, and returned only after the result has been checked.
    IEC_OBJECT_TYPE kind;
    const EngineResult result = ReadObjectType(id, kind, TransactionId());
    if (!result.Succeeded())
        ThrowEngineFailure(kFile, {"iec_ObjectTypeGet failed.", 223}, result.Value());
    return kind;
}

GlProperties* CIecObject::GetProperties()
{
    return m_properties.Get(m_id, kPropertiesRead);
}

const IEC_DateAndTime* CIecObject::GetTimeStamp_i()
{
    return m_timeStamp.Get(m_id, kTimeStampRead);
}

ObjectId CIecObject::GetCpuId()
{
    // Zero means not read yet. The member is set only after success, so a failed call leaves it at
    // 0 and the next request asks the engine again.
    if (m_cpuId == 0) {
        OutCpu outCpu;
        std::memset(&outCpu, 0, sizeof(outCpu));
        ObjectId cpuId = 0;
        EngineErrorId rc = 0;
        // The lambda also stores each attempt's code in rc, so the exception can carry the code of
        // the last one.
        const EngineRetryOutcome outcome =
            CallRepeatingTransient([&] { return rc = gl_CpuIdGet(m_id, cpuId, outCpu, TransactionId()); });
        // The reported number tells the two cases apart: 676 after a repeated call, 681 otherwise.
        if (!outcome.Succeeded())
            ThrowEngineFailure(kFile, {"gl_CpuIdGet failed.", outcome.repeated ? 676 : 681}, rc);
        m_cpuId = cpuId;
    }
    return m_cpuId;
}

CIecResource* CIecObject::GetResource()
{
    // The CPU id doubles as the id of the resource object, which is looked up under the resource
    // kind and must turn out to be a CIecResource.
    return FindAs<CIecResource>(
        GetCpuId(), IEC_OBJ_RESOURCE, kFile,
        {"CIecResource-Object expected to be returned by CIecObjManager::FindIecObject.", 425});
}

unsigned long long CIecObject::ObjectIdToSurrogate()
{
    unsigned long long surrogate = 0;
    // The surrogate is not cached; each call goes to the engine.
    CheckEngineResult(gl_ObjectIdToSurrogate(m_id, &surrogate, TransactionId()), kFile,
                      {"gl_ObjectIdToSurrogate failed.", 198});
    return surrogate;
}

std::string CIecObject::GetProjectPath(std::string* pProjectFile)
{
    return GetProjectPath(m_id, pProjectFile);
}

std::string CIecObject::GetProjectPath(ObjectId id, std::string* pProjectFile)
{
    char projectPath[MAX_PATH] = {};
    char projectFile[MAX_PATH] = {};
    CheckEngineResult(gl_ProjectPathGet(id, projectPath, projectFile, TransactionId()), kFile,
                      {"gl_ProjectPathGet failed.", 918});
    // The caller's string is left as it was when the engine reports no project file, so it should
    // be initialised beforehand.
    if (pProjectFile && projectFile[0])
        *pProjectFile = RecordText(projectFile);
    return RecordText(projectPath);
}

CIecObject::CLogicalPath* CIecObject::GetLogicalPath(long selector, bool useFullTHPath)
{
    // The key is built before the engine call, which receives the address of the local selector
    // and may change it. The path is thus cached under the value the caller asked for.
    const std::pair<long, bool> key(selector, useFullTHPath);
    auto it = m_logicalPaths.find(key);
    if (it != m_logicalPaths.end())
        return it->second.get();

    char projectName[26] = {};
    char logicalPath[257] = {};
    char objectName[52] = {};
    // Starts as a dot and has room for one character and its terminator.
    char separator[2] = {'.', 0};
    CheckEngineResult(gl_LogicalPathGetV6_0(m_id, &selector, projectName, logicalPath, objectName, separator,
                                            useFullTHPath ? TRUE : FALSE, TransactionId()),
                      kFile, {"gl_LogicalPathGetV6_0 failed.", 466});
    const std::string path = RecordText(logicalPath);
    const std::string separatorText = RecordText(separator);
    // Text that was present but came out empty means a failed conversion, while a path the engine
    // left empty is accepted. The separator must not be empty, as its first character is used
    // below.
    if ((path.empty() && logicalPath[0]) || separatorText.empty())
        throw YAV::CMemoryException("Cannot convert strings.", kFile, 475);

    std::unique_ptr<CLogicalPath> holder =
        Create<CLogicalPath>(kFile, {"Cannot create CLogicalPath object.", 483}, path, separatorText[0]);
    try {
        // The object owns the path, and later insertions into the map do not move it, so the
        // returned pointer stays valid until the object is deleted.
        it = m_logicalPaths.emplace(key, std::move(holder)).first;
    } catch (const std::bad_alloc&) {
        throw YAV::CMemoryException("Cannot add CLogicalPath object to map.", kFile, 488);
    }
    return it->second.get();
}

CUda* CIecObject::CacheUda(const GlUda& uda, int createLine, int insertLine)
{
    // The key is the name in the engine's record. The two line parameters let each caller keep its
    // own fixed error numbers.
    const std::string name = RecordText(uda.key);
    std::unique_ptr<CUda> attribute =
        Create<CUda>(kFile, {"Cannot create CUda object.", createLine}, name, RecordText(uda.value));
    // Taken before the move, which leaves the unique_ptr empty.
    CUda* result = attribute.get();
    try {
        // Assigning replaces an entry of the same name and deletes its old CUda.
        m_udas[name] = std::move(attribute);
    } catch (const std::bad_alloc&) {
        throw YAV::CMemoryException("Cannot add CUda object to map.", kFile, insertLine);
    }
    return result;
}

CUda* CIecObject::GetUda(const std::string& name)
{
    CheckUdaTexts(name, nullptr, __LINE__);
    // A cached attribute is returned without asking the engine.
    auto it = m_udas.find(name);
    if (it != m_udas.end())
        return it->second.get();
    GlUda uda = MakeUda(name);
    const EngineResult result(gl_UdaGet(m_id, &uda, TransactionId()));
    // Tested ahead of the general check because a missing attribute is a normal answer. The null
    // is not cached, so the next call asks again.
    if (result.Number() == kEngineNoSuchUda)
        return nullptr;
    if (!result.Succeeded())
        ThrowEngineFailure(kFile, {"gl_UdaGet failed.", 308}, result.Value());
    return CacheUda(uda, 295, 300);
}

std::uint32_t CIecObject::UpdateUda(const std::string& name, const std::string& value, bool flag)
{
    CheckUdaTexts(name, &value, __LINE__);
    const GlUda uda = MakeUda(name, &value);
    // The engine's parameter is the inverse of the flag: true is passed as FALSE, false as TRUE.
    const EngineResult result(gl_UdaUpdate(m_id, flag ? FALSE : TRUE, &uda, TransactionId()));
    // An unchanged value is not treated as a failure; callers can recognise it by the returned
    // number 223.
    if (!result.Succeeded() && result.Number() != kUdaUnchanged)
        ThrowEngineFailure(kFile, {"gl_UdaUpdate failed.", 352}, result.Value());
    return result.Number();
}

bool CIecObject::RemoveUda(const std::string& name)
{
    CheckUdaTexts(name, nullptr, __LINE__);
    const GlUda uda = MakeUda(name);
    const EngineResult result(gl_UdaRemove(m_id, &uda, TransactionId()));
    // A missing attribute gives false, and other failures raise.
    if (result.Number() == kEngineNoSuchUda)
        return false;
    if (!result.Succeeded())
        ThrowEngineFailure(kFile, {"gl_UdaRemove failed.", 381}, result.Value());
    return true;
}

std::unique_ptr<CIecObject::TUdas> CIecObject::GetUdas()
{
    std::unique_ptr<TUdas> udas = Create<TUdas>(kFile, {"Cannot create CUda* vector.", 397});
    // Reads the whole list anew and deletes the CUda objects cached before, so pointers from
    // earlier GetUda or GetUdas calls become invalid. The new ones stay owned by this object and
    // are listed in name order.
    GetUdas_i(GL_UDA_SELECT_ALL);
    udas->reserve(m_udas.size());
    for (auto& entry : m_udas)
        udas->push_back(entry.second.get());
    return udas;
}

std::uint32_t CIecObject::GetUdas_i(std::uint32_t filter)
{
    // Checked before the cache is cleared, so an unsupported filter leaves the cached attributes
    // intact.
    if (filter != GL_UDA_SELECT_ALL)
        throw YAV::CInvalidArgException("Currently only filter == GL_UDA_SELECT_ALL ist supported.", kFile, 810);
    // Drops attributes that the engine no longer lists. If the walk then fails, the earlier
    // contents are not restored.
    m_udas.clear();
    unsigned long long iter = 0;
    GlUda uda;
    return WalkEngineListOrThrow(
        kFile, {"gl_UdasGet failed.", 851},
        [&](MODE mode) {
            // Resets the record before each step, so text from the previous attribute cannot
            // remain in a shorter one.
            std::memset(&uda, 0, sizeof(uda));
            return gl_UdasGet(mode, m_id, &iter, &uda, TransactionId());
        },
        [&] { CacheUda(uda, 837, 843); });
}

std::unique_ptr<IEC_DateAndTime> CIecObject::SystemTimeToIec(SYSTEMTIME systemTime)
{
    std::unique_ptr<IEC_DateAndTime> result =
        Create<IEC_DateAndTime>(kFile, {"Cannot create IEC_DateAndTime object.", 504});
    // Converts into a local record and copies it to the result only after success.
    IEC_DateAndTime converted;
    std::memset(&converted, 0, sizeof(converted));
    if (!EngineResult(gl_TimestampSYStoIEC(systemTime, &converted)).Succeeded())
        throw CModelaException("gl_TimestampSYStoIEC failed.", kNoEngineCode, kFile, 517);
    std::memcpy(result.get(), &converted, sizeof(converted));
    return result;
}

std::unique_ptr<SYSTEMTIME> CIecObject::IecToSystemTime(const IEC_DateAndTime* pDateAndTime)
{
    std::unique_ptr<SYSTEMTIME> result = Create<SYSTEMTIME>(kFile, {"Cannot create SYSTEMTIME object.", 534});
    // On failure the unique_ptr frees the result during the raise, so the caller receives nothing
    // to delete.
    if (!EngineResult(gl_TimestampIECtoSYS(pDateAndTime, result.get())).Succeeded())
        throw CModelaException("gl_TimestampIECtoSYS failed.", kNoEngineCode, kFile, 544);
    return result;
}

// None of the methods from here on has a return statement, even those that declare a result, so
// they depend on ThrowNotImplemented not returning. Each passes its own fixed number, which
// identifies the method in a report.
void CIecObject::WriteName(const std::string&) { ThrowNotImplemented(kFile, 699); }
void CIecObject::SetSecondText(const std::string&) { ThrowNotImplemented(kFile, 708); }
std::string CIecObject::GetComment() { ThrowNotImplemented(kFile, 715); }
void CIecObject::SetComment(const std::string&) { ThrowNotImplemented(kFile, 722); }
void CIecObject::Rename(const std::string&) { ThrowNotImplemented(kFile, 731); }
void CIecObject::Delete() { ThrowNotImplemented(kFile, 740); }
CIecObject* CIecObject::Copy(ObjectId) { ThrowNotImplemented(kFile, 747); }
void CIecObject::Move(ObjectId) { ThrowNotImplemented(kFile, 756); }
CIecObject* CIecObject::GetParent() { ThrowNotImplemented(kFile, 765); }
CIecObject* CIecObject::GetOwner() { ThrowNotImplemented(kFile, 772); }
bool CIecObject::IsLocked() { ThrowNotImplemented(kFile, 781); }
void CIecObject::Lock() { ThrowNotImplemented(kFile, 788); }
void CIecObject::Unlock() { ThrowNotImplemented(kFile, 797); }
const IEC_DateAndTime* CIecObject::GetCreationTimeStamp() { ThrowNotImplemented(kFile, 863); }
std::string CIecObject::GetAuthor() { ThrowNotImplemented(kFile, 872); }
std::string CIecObject::GetVersion() { ThrowNotImplemented(kFile, 881); }
void CIecObject::SetVersion(const std::string&) { ThrowNotImplemented(kFile, 890); }
bool CIecObject::Check() { ThrowNotImplemented(kFile, 899); }
void CIecObject::Compile() { ThrowNotImplemented(kFile, 945); }
void CIecObject::Export(const std::string&) { ThrowNotImplemented(kFile, 954); }
void CIecObject::Import(const std::string&) { ThrowNotImplemented(kFile, 964); }
std::string CIecObject::GetObjectPath() { ThrowNotImplemented(kFile, 973); }
void CIecObject::Refresh() { ThrowNotImplemented(kFile, 983); }
void CIecObject::Store() { ThrowNotImplemented(kFile, 992); }
bool CIecObject::Validate() { ThrowNotImplemented(kFile, 1004); }
DWORD CIecObject::GetAccessRights() { ThrowNotImplemented(kFile, 1013); }
void CIecObject::SetAccessRights(DWORD) { ThrowNotImplemented(kFile, 1023); }
// Attributes can be changed one at a time, through UpdateUda and RemoveUda; the two bulk forms
// only raise.
void CIecObject::SetUdas(const TUdas&) { ThrowNotImplemented(kFile, 1032); }
void CIecObject::RemoveUdas() { ThrowNotImplemented(kFile, 1039); }

} // namespace Modela
