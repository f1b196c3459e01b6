/*
 * Turns the engine's step-by-step lists into vectors and its failures into exceptions for the
 * model classes. ReadSources and ReadSinks also register each end they read as a connection with
 * the object manager. CollectConnections looks connections up there, so the ends have to be read
 * before their connections are collected.
 */
#include "ModelaEngine.h"

#include <algorithm>

#include "IecObjManager.h"
#include "IllegalStateException.h"
#include "ModelaException.h"

namespace Modela {

unsigned short TransactionId()
{
    return CIecObjManager::GetInstance()->GetTransactionId();
}

void ThrowEngineFailure(const char* file, SFailure failure, EngineErrorId rc)
{
    // The engine's number is kept in the exception beside the text, so a handler can still tell
    // failures apart.
    throw CModelaException(failure.text, static_cast<DWORD>(rc), file, failure.line);
}

void ThrowNotImplemented(const char* file, int line)
{
    throw YAV::CIllegalStateException("Not implemented.", file, line);
}

std::unique_ptr<TObjectIds> ReadStructureElementIds(ObjectId id, const char* file, int createLine)
{
    // The exception type is named explicitly because Create would otherwise raise
    // CMemoryException.
    std::unique_ptr<TObjectIds> ids =
        Create<TObjectIds, YAV::CIllegalStateException>(file, {"Cannot create OBJECT ID vector.", createLine});
    unsigned long long iter = 0;
    ObjectId elementId = 0;
    // Any number but 0 and 166 simply ends this list.
    WalkEngineList(
        [&](MODE mode) {
            // Cleared before each step so that an id from the previous step cannot be taken again
            // when the engine writes none.
            elementId = 0;
            // Unlike the source and sink walks, this call passes kNoTransaction instead of the
            // calling thread's id.
            return iec_StructureElementsGet(mode, id, &iter, &elementId, kNoTransaction);
        },
        [&] { ids->push_back(elementId); });
    return ids;
}

namespace {

// A list of connection ends by the list protocol; end() registers the
// connection of a step with the object manager and answers its other end.
template <class Step, class End>
std::unique_ptr<TVectorOidAndTypes> ReadEnds(const char* file, SFailure create, SFailure failure, Step&& step,
                                             End&& end)
{
    std::unique_ptr<TVectorOidAndTypes> ends = Create<TVectorOidAndTypes>(file, create);
    // end() runs once for each element taken, in list order. Ends taken before a failing step are
    // therefore already registered when the exception leaves, although no list is returned.
    WalkEngineListOrThrow(file, failure, step, [&] { ends->push_back(end()); });
    return ends;
}

} // namespace

std::unique_ptr<TVectorOidAndTypes> ReadSources(const COidAndType& sink, const char* file, SFailure create,
                                                SFailure failure)
{
    // These variables are shared by both lambdas: a step fills them and the following take reads
    // them, so they must live outside the two.
    ObjectId sourceId = 0;
    IEC_OBJECT_TYPE kind = kObjectTypePreset;
    std::uint32_t connectionType = 0;
    Iec_TextualRef textualRef;
    return ReadEnds(
        file, create, failure,
        [&](MODE mode) {
            // Every output is preset again before each call, so nothing from the previous source
            // carries over. The flag starts at 1 and thus counts as set unless the engine writes
            // 0.
            sourceId = 0;
            kind = kObjectTypePreset;
            connectionType = 0;
            std::memset(&textualRef, 0, sizeof(textualRef));
            textualRef.connectionFlag = 1;
            return iec_SourcesGetV6_0(mode, sink.GetId(), &sourceId, &kind, &connectionType, &textualRef,
                                      TransactionId());
        },
        [&] {
            const COidAndType source(COid(sourceId, false), kind);
            // The source found is the starting end and the given sink the receiving end; ReadSinks
            // passes its pair in the same direction, from source to sink.
            CIecObjManager::GetInstance()->AddConnection(source, sink, connectionType,
                                                         textualRef.connectionFlag != 0,
                                                         RecordText(textualRef.text));
            return source;
        });
}

std::unique_ptr<TVectorOidAndTypes> ReadSinks(const COidAndType& source, const char* file, SFailure create,
                                              SFailure failure)
{
    ObjectId sinkId = 0;
    IEC_OBJECT_TYPE kind = kObjectTypePreset;
    BOOL isConnection = TRUE;
    std::int32_t connectionFlag = 1;
    return ReadEnds(
        file, create, failure,
        [&](MODE mode) {
            sinkId = 0;
            kind = kObjectTypePreset;
            isConnection = TRUE;
            connectionFlag = 1;
            return iec_SinksGet(mode, source.GetId(), &sinkId, &kind, &isConnection, &connectionFlag,
                                TransactionId());
        },
        [&] {
            const COidAndType sink(COid(sinkId, false), kind);
            // The sink call delivers only a yes or no, which is mapped to a connection type here,
            // and no reference text, so an empty one is passed.
            CIecObjManager::GetInstance()->AddConnection(source, sink,
                                                         isConnection ? IEC_CONNECTION : IEC_NO_CONNECTION,
                                                         connectionFlag != 0, std::string());
            return sink;
        });
}

std::unique_ptr<std::vector<CIecConnection*>> CollectConnections(const TVectorOidAndTypes& ends, const COid& self,
                                                                 bool selfIsSink, const char* file, SFailure create,
                                                                 const SFailure* pMissing)
{
    std::unique_ptr<std::vector<CIecConnection*>> connections = Create<std::vector<CIecConnection*>>(file, create);
    // The result has one entry for each end, in the same order, so both lists can be used with the
    // same index.
    connections->reserve(ends.size());
    CIecObjManager* pManager = CIecObjManager::GetInstance();
    for (const COidAndType& end : ends) {
        // The lookup depends on direction: with ends a and b and self as sink it asks for a to
        // self and b to self, otherwise for self to a and self to b.
        CIecConnection* pConnection =
            selfIsSink ? pManager->GetConnection(end.GetOid(), self) : pManager->GetConnection(self, end.GetOid());
        // Without pMissing a connection that is not found stays in the result as null, and the
        // caller has to check for it.
        if (!pConnection && pMissing)
            throw YAV::CIllegalStateException(pMissing->text, file, pMissing->line);
        connections->push_back(pConnection);
    }
    return connections;
}

bool FilterSelects(const std::vector<IEC_OBJECT_TYPE>* pFilter, IEC_OBJECT_TYPE kind)
{
    // A filter that is present but empty selects nothing, in contrast to a null filter.
    return !pFilter || std::find(pFilter->begin(), pFilter->end(), kind) != pFilter->end();
}

} // namespace Modela
