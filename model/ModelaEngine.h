#pragma once
// The model's one way of calling the engine: the transaction id, result checks,
// record reads, the list protocol and the walks that several classes share.

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "EngineFunctions.h"
#include "EngineList.h"
#include "EngineResult.h"
#include "MemoryException.h"
#include "OidAndType.h"

namespace Modela {

class CIecConnection;

typedef std::vector<ObjectId> TObjectIds;

// A text that an operation raises and the source line it is raised at.
struct SFailure
{
    const char* text;
    int line;
};

// The calling thread's transaction id, passed last to the model's engine calls.
unsigned short TransactionId();

// Raises CModelaException with the text and the low word of rc.
[[noreturn]] void ThrowEngineFailure(const char* file, SFailure failure, EngineErrorId rc);

inline void CheckEngineResult(EngineErrorId rc, const char* file, SFailure failure)
{
    if (!EngineResult(rc).Succeeded())
        ThrowEngineFailure(file, failure, rc);
}

// Raises CIllegalStateException "Not implemented.".
[[noreturn]] void ThrowNotImplemented(const char* file, int line);

// A new T, or the exception E with the failure's text when it cannot be made.
template <class T, class E = YAV::CMemoryException, class... Args>
std::unique_ptr<T> Create(const char* file, SFailure failure, Args&&... args)
{
    T* p = new (std::nothrow) T(std::forward<Args>(args)...);
    if (!p)
        throw E(failure.text, file, failure.line);
    return std::unique_ptr<T>(p);
}

// How a record of type R is read: the engine function, the texts and lines of
// a failed creation and a failed read, and the reader's source file.
template <class R>
struct SRecordRead
{
    EngineErrorId(__cdecl* read)(ObjectId, R*, unsigned short);
    const char* file;
    SFailure create;
    SFailure fail;
};

// An engine record read on first request and kept; a failed read keeps nothing.
template <class R>
class CEngineRecord
{
public:
    R* Get(ObjectId id, const SRecordRead<R>& how)
    {
        if (!m_record) {
            std::unique_ptr<R> record = Create<R>(how.file, how.create);
            CheckEngineResult(how.read(id, record.get(), TransactionId()), how.file, how.fail);
            m_record = std::move(record);
        }
        return m_record.get();
    }

private:
    std::unique_ptr<R> m_record;
};

// An id that an engine relation gives, asked while cache is 0; read(&id) makes the call.
template <class Read>
ObjectId CachedRelation(ObjectId& cache, const char* file, SFailure failure, Read&& read)
{
    if (cache == 0) {
        ObjectId id = 0;
        CheckEngineResult(read(&id), file, failure);
        cache = id;
    }
    return cache;
}

// The list protocol of WalkEngineList, raising the failure where that walk
// answers it: step(mode) makes one call and answers its result, with M_FIRST
// first and M_NEXT afterwards; take() takes the element of a call that
// answered 0 or 166. 166 and 36 end the walk, any other number raises the
// failure. Answers the last number.
template <class Step, class Take>
std::uint32_t WalkEngineListOrThrow(const char* file, SFailure failure, Step&& step, Take&& take)
{
    EngineErrorId rc = 0;
    const std::uint32_t number = WalkEngineList([&](MODE mode) { return rc = step(mode); }, take);
    if (!EngineListComplete(number))
        ThrowEngineFailure(file, failure, rc);
    return number;
}

// An id list read by the list protocol; call(mode, id) makes one call with the
// id output preset to 0. E is raised when the list cannot be made.
template <class E = YAV::CMemoryException, class Call>
std::unique_ptr<TObjectIds> ReadIdList(const char* file, SFailure create, SFailure failure, Call&& call)
{
    std::unique_ptr<TObjectIds> ids = Create<TObjectIds, E>(file, create);
    ObjectId id = 0;
    WalkEngineListOrThrow(
        file, failure,
        [&](MODE mode) {
            id = 0;
            return call(mode, id);
        },
        [&] { ids->push_back(id); });
    return ids;
}

// An (id, kind) list read by the list protocol; call(mode, id, kind) makes one
// call with the outputs preset to 0 and 36.
template <class E = YAV::CMemoryException, class Call>
std::unique_ptr<TVectorOidAndTypes> ReadOidAndTypeList(const char* file, SFailure create, SFailure failure,
                                                       Call&& call)
{
    std::unique_ptr<TVectorOidAndTypes> list = Create<TVectorOidAndTypes, E>(file, create);
    ObjectId id = 0;
    IEC_OBJECT_TYPE kind = kObjectTypePreset;
    WalkEngineListOrThrow(
        file, failure,
        [&](MODE mode) {
            id = 0;
            kind = kObjectTypePreset;
            return call(mode, id, kind);
        },
        [&] { list->push_back(COidAndType(COid(id, false), kind)); });
    return list;
}

// The structure elements of a structured type or variable, read anew: any
// number but 0 and 166 simply ends the list.
std::unique_ptr<TObjectIds> ReadStructureElementIds(ObjectId id, const char* file, int createLine);

// The sources that feed sink, each registered as a connection with the
// calling thread's object manager.
std::unique_ptr<TVectorOidAndTypes> ReadSources(const COidAndType& sink, const char* file, SFailure create,
                                                SFailure failure);
// The sinks that source feeds, registered likewise.
std::unique_ptr<TVectorOidAndTypes> ReadSinks(const COidAndType& source, const char* file, SFailure create,
                                              SFailure failure);

// The object manager's connections between self and each end of the list:
// from the end to self when self is the sink, else from self to the end. A
// missing connection raises *pMissing when it is given.
std::unique_ptr<std::vector<CIecConnection*>> CollectConnections(const TVectorOidAndTypes& ends, const COid& self,
                                                                 bool selfIsSink, const char* file, SFailure create,
                                                                 const SFailure* pMissing = nullptr);

// Whether a children filter selects kind: a null filter selects every kind.
bool FilterSelects(const std::vector<IEC_OBJECT_TYPE>* pFilter, IEC_OBJECT_TYPE kind);

// A record's value text as a C string: the last byte of its field ends it.
template <std::size_t N>
const char* ValueText(char (&field)[N])
{
    field[N - 1] = 0;
    return field;
}

// Copies a value text into a record's value field: at most N - 1 characters,
// the rest of the field zero. The text may lie in the field itself.
template <std::size_t N>
void CopyValueText(char (&field)[N], const char* text)
{
    const std::size_t length = text ? strnlen(text, N - 1) : 0;
    if (length)
        std::memmove(field, text, length);
    std::memset(field + length, 0, N - length);
}

} // namespace Modela
