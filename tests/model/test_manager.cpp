// The object manager: one per thread, its caches, connections, transaction ids
// and the outermost chart of an object.
#include <atomic>
#include <set>
#include <thread>

#include "IecConnection.h"
#include "IecFunction.h"
#include "IecGlobalVar.h"
#include "IecResource.h"
#include "IecVek.h"
#include "IllegalStateException.h"
#include "InvalidArgException.h"
#include "ModelTest.h"

using namespace Modela;

namespace {

const COid kNone(0, false);

// Builds one end of a connection for an object the engine already holds: the false in the COid
// means "not new". A test that needs a new end builds its COid by hand with true.
COidAndType End(ObjectId id, IEC_OBJECT_TYPE kind)
{
    return COidAndType(COid(id, false), kind);
}

} // namespace

TEST_F(ModelTest, SameIdAndKindGiveTheSameObjectUntilTheManagerIsCleared)
{
    const ObjectId tank = Id("CPU1/Tank");
    CIecObject* pFirst = Manager()->FindIecObject(COid(tank, false), IEC_OBJ_VEK);
    EXPECT_EQ("Tank", pFirst->GetName());
    EXPECT_EQ(pFirst, Manager()->FindIecObject(COid(tank, false), IEC_OBJ_VEK));
    // IEC_OBJ_NULL leaves the kind open. The lookup still has to end at the object cached as
    // IEC_OBJ_VEK and must not add a second one, which the count of 1 below confirms.
    EXPECT_EQ(pFirst, Manager()->FindIecObject(COid(tank, false), IEC_OBJ_NULL));
    EXPECT_EQ(1u, Manager()->GetObjectCount(IEC_OBJ_VEK));
    // Three lookups and one GetName cost a single record read, because the record stays with the
    // cached object.
    EXPECT_EQ(1u, Calls("iec_VekRead"));

    Manager()->Clear();
    EXPECT_EQ(0u, Manager()->GetObjectCount(IEC_OBJ_VEK));
    // pFirst is not touched once the manager is cleared. The second iec_VekRead shows that this
    // object was built anew; comparing addresses would prove nothing, since memory can be handed
    // out again.
    CIecObject* pAgain = Manager()->FindIecObject(COid(tank, false), IEC_OBJ_VEK);
    EXPECT_EQ("Tank", pAgain->GetName());
    EXPECT_EQ(2u, Calls("iec_VekRead"));
}

TEST_F(ModelTest, KindNullIsAskedOfTheEngine)
{
    CIecObject* p = Manager()->FindIecObject(COid(Id("CPU1/Tank/Mul1"), false), IEC_OBJ_NULL);
    EXPECT_EQ(IEC_OBJ_FUNCTION, p->GetType());
    // The kind the engine answered must also have picked the matching C++ class, not just filled
    // in the type number.
    EXPECT_NE(nullptr, dynamic_cast<CIecFunction*>(p));

    // A new object has no kind in the engine yet: refused before any engine call.
    ClearCalls();
    EXPECT_THROW_MESSAGE(Manager()->FindIecObject(COid(Id("CPU1"), true), IEC_OBJ_NULL), YAV::CIllegalStateException,
                         "Illegal state exception: Cannot determine the type of a persistent object, that doesn't "
                         "exist in the persistent storage.");
    EXPECT_EQ(0u, AllCalls());
}

TEST_F(ModelTest, KindsWithoutMapperAreRefused)
{
    // The id is a valid one, so the refusal can only come from the kind: 16 has no mapper.
    EXPECT_THROW_MESSAGE(Manager()->FindIecObject(COid(Id("CPU1"), false), static_cast<IEC_OBJECT_TYPE>(16)),
                         YAV::CIllegalStateException,
                         "Illegal state exception: No mapper available for IEC_OBJECT_TYPE = 16.");
    // The project is of an engine kind of its own.
    EXPECT_THROW_MESSAGE(Manager()->FindIecObject(COid(Id(""), false), IEC_OBJ_NULL), YAV::CIllegalStateException,
                         "Illegal state exception: No mapper available for IEC_OBJECT_TYPE = 96.");
    // Written as try and catch because the file name and line number carried by the exception are
    // checked here, not its message. ADD_FAILURE covers the case that nothing is thrown.
    try {
        Manager()->FindIecObject(COid(Id("CPU1"), false), static_cast<IEC_OBJECT_TYPE>(31));
        ADD_FAILURE();
    } catch (const YAV::CException& e) {
        EXPECT_EQ("IecObjManager", e.GetFile());
        // Compared literally, so a change of the line number the exception reports breaks this
        // test.
        EXPECT_EQ(650, e.GetLine());
    }
}

TEST_F(ModelTest, ReservedKindsReachTheirMapperAndTheFactoryRefusesThem)
{
    // Unlike 16 and 31 above, kinds 1 and 25 get past the mapper check. The refusal therefore
    // comes a step later and with another exception class: CInvalidArgException in place of
    // CIllegalStateException.
    for (unsigned kind : {1u, 25u})
        EXPECT_THROW_MESSAGE(Manager()->FindIecObject(COid(Id("CPU1"), false), static_cast<IEC_OBJECT_TYPE>(kind)),
                             YAV::CInvalidArgException,
                             "Invalid argument exception: The object identified by <roid> is not of the type "
                             "specified in <iecObjectType>.");
}

TEST_F(ModelTest, FirstRegistrationOfAConnectionStands)
{
    const ObjectId level = Id("CPU1/Level"), pv = Id("CPU1/Tank/Ctrl/PV");
    Manager()->AddConnection(End(level, IEC_OBJ_GLOBAL_VAR), End(pv, IEC_OBJ_IN_VAR), IEC_CONNECTION, true, "");
    // Same two ids, but another source kind, connection type, flag and text. The call is accepted
    // without an exception and changes nothing: the count stays 1 and the checks below find the
    // values of the first call.
    Manager()->AddConnection(End(level, IEC_OBJ_NULL), End(pv, IEC_OBJ_IN_VAR), IEC_TEXTUAL_REF, false, "text");
    EXPECT_EQ(1u, Manager()->GetConnectionCount());
    // A connection is looked up by its two COids alone, without the kinds of the ends.
    CIecConnection* p = Manager()->GetConnection(COid(level, false), COid(pv, false));
    EXPECT_EQ(IEC_CONNECTION, p->GetConnectionType());
    EXPECT_TRUE(p->GetConnectionFlag());
    EXPECT_EQ(IEC_OBJ_GLOBAL_VAR, p->GetSourceEnd().GetType());

    // The key has a direction: with source and sink exchanged, the same pair is unknown.
    EXPECT_THROW_MESSAGE(Manager()->GetConnection(COid(pv, false), COid(level, false)), YAV::CInvalidArgException,
                         "Invalid argument exception: <A CIecConnection object with the given <rSourceId> and "
                         "<rSinkId> does not exist.");
    // A new end is another key.
    EXPECT_THROW(Manager()->GetConnection(COid(level, true), COid(pv, false)), YAV::CInvalidArgException);

    // Ends of kinds a connection cannot have are refused and nothing is kept.
    EXPECT_THROW(Manager()->AddConnection(End(pv, IEC_OBJ_IN_VAR), End(level, IEC_OBJ_GLOBAL_VAR), IEC_CONNECTION,
                                          true, ""),
                 YAV::CInvalidArgException);
    // Still the one connection from the start of the test, so the refused call left no
    // half-registered entry behind.
    EXPECT_EQ(1u, Manager()->GetConnectionCount());

    Manager()->Clear();
    EXPECT_EQ(0u, Manager()->GetConnectionCount());
}

TEST_F(ModelTest, TransactionIdIsNoneUntilSetAndAfterClear)
{
    // 0xFFFF stands for "no transaction id", both before one is set and again after Clear.
    EXPECT_EQ(0xFFFF, Manager()->GetTransactionId());
    Manager()->SetTransactionId(7);
    EXPECT_EQ(7, Manager()->GetTransactionId());

    // Every engine call of the model passes it.
    ClearCalls();
    // The objects come from the cache if they are there, so a fresh object and its name are needed
    // to cause engine calls at all.
    Object("CPU1/Level")->GetName();
    // Counts the calls that were really compared. Without it the loop would also pass if no call
    // carried the id.
    int passed = 0;
    for (const qortest::LoggedCall& call : qortest::CallLog::OfLibrary("engine")) {
        // Calls logged without this input are left out of the comparison and of the count.
        if (!call.In("prevTransactionId").is_null()) {
            EXPECT_EQ(7, call.In("prevTransactionId").get<int>()) << call.Entry().dump();
            ++passed;
        }
    }
    EXPECT_EQ(3, passed);  // the kind for the manager and for the factory, and the record

    Manager()->Clear();
    EXPECT_EQ(0xFFFF, Manager()->GetTransactionId());
}

TEST_F(ModelTest, FactoryIsTheDefaultUntilOneIsSet)
{
    EXPECT_THROW_MESSAGE(Manager()->SetFactory(nullptr), YAV::CInvalidArgException,
                         "Invalid argument exception: pFactory must be a valid pointer.");
    // Makes an object before a factory was set, so the default one has to do the work.
    Object("CPU1");
    CIecObjFactory* pDefault = CIecObjFactory::GetInstance();
    EXPECT_EQ(pDefault, CIecObjFactory::GetInstance());

    CCountingFactory factory;
    // From here on the manager asks this factory, which counts the objects it makes.
    Manager()->SetFactory(&factory);
    Object("CPU1/Tank");
    Object("CPU1/Tank");
    Manager()->Clear();
    Object("CPU1/Tank");
    // The first request makes an object, the second finds it in the cache, and after Clear the
    // third makes another: two in all. It also shows that Clear drops the objects but keeps the
    // factory that was set.
    EXPECT_EQ(2, factory.made);
    Manager()->Clear();
}

TEST_F(ModelTest, TopLevelChartOfChartsBlocksAndVariables)
{
    struct Case
    {
        const char* path;
        const char* expected;  // nullptr: no chart
    };
    // Charts nest here: Deep lies in Sub and Sub in Tank, so from Mul2 the climb has to go on to
    // Tank and not stop at Deep. A top-level chart is its own answer. The resource, a global
    // variable, a task, a block type, the chart's entry below a task and an element of a
    // structured parameter give no chart.
    const Case cases[] = {
        {"CPU1/Tank", "Tank"},
        {"CPU1/Tank/Sub/Deep", "Tank"},
        {"CPU1/Tank/Sub/Deep/Mul2", "Tank"},
        {"CPU1/Tank/Sum/IN1", "Tank"},
        {"CPU1/Tank/Setpoint", "Tank"},
        {"CPU1/Empty", "Empty"},
        {"CPU1/Level", nullptr},
        {"CPU1", nullptr},
        {"CPU1/OB1", nullptr},
        {"CPU1/OB1/Tank", nullptr},
        {"CPU1/Tank/Ctrl/PAR/GAIN", nullptr},
        {"CPU1/PID", nullptr},
    };
    for (const Case& c : cases) {
        CIecVek* pVek = CIecObjManager::GetTopLevelVek(Object(c.path));
        if (c.expected) {
            // The null check turns a missing chart into the text "(null)", so the failure is
            // reported with its path instead of ending the run in a null dereference.
            EXPECT_EQ(c.expected, pVek ? pVek->GetName() : "(null)") << c.path;
        } else {
            EXPECT_EQ(nullptr, pVek) << c.path;
        }
    }
}

TEST_F(ModelTest, TopLevelChartOfABlockInNoChartIsRefused)
{
    const ObjectId sum = Id("CPU1/Tank/Sum");
    // Makes the first iec_BlockVekGet call for Sum answer error 27. The block itself is still
    // found; only the question for its chart fails, and that must raise instead of passing as "no
    // chart".
    Fault("iec_BlockVekGet", 27, 1, sum);
    EXPECT_THROW_MESSAGE(CIecObjManager::GetTopLevelVek(Object("CPU1/Tank/Sum")), YAV::CIllegalStateException,
                         "Illegal state exception: pIecVek == NULL.");
}

TEST_F(ModelTest, EachThreadHasAManagerOfItsOwn)
{
    const ObjectId level = Id("CPU1/Level");
    const int kThreads = 24, kRounds = 5;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        CIecObjManager* pMain = Manager();
        EXPECT_EQ(pMain, Manager());
        CIecObject* pMainLevel = pMain->FindIecObject(COid(level, false), IEC_OBJ_GLOBAL_VAR);

        // Threads arriving at once each register a manager of their own.
        std::atomic<int> ready(0);
        // Sized before the threads start, so each thread writes only its own element and the
        // vectors need no lock.
        std::vector<CIecObjManager*> managers(kThreads), again(kThreads);
        std::vector<std::string> names(kThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                ++ready;
                // A start gate: no thread goes on before all 24 have arrived. This makes the
                // GetInstance calls collide, and since all threads are alive at that moment, no
                // two of them have the same thread id.
                while (ready < kThreads)
                    std::this_thread::yield();
                managers[i] = CIecObjManager::GetInstance();
                CIecObject* pLevel = managers[i]->FindIecObject(COid(level, false), IEC_OBJ_GLOBAL_VAR);
                // The suffix marks an object that is also the main thread's, so the comparison of
                // names below fails if managers share their objects.
                names[i] = pLevel->GetName() + (pLevel == pMainLevel ? " shared" : "");
                again[i] = CIecObjManager::GetInstance();
            });
        // The results are read only after the joins, which also order the threads' writes before
        // these reads.
        for (std::thread& t : threads)
            t.join();
        // A set drops duplicates: 24 threads and the main thread must leave 25 different managers.
        std::set<CIecObjManager*> distinct(managers.begin(), managers.end());
        distinct.insert(pMain);
        EXPECT_EQ(static_cast<std::size_t>(kThreads + 1), distinct.size());
        EXPECT_EQ(std::vector<std::string>(kThreads, "Level"), names);
        // The second request of each thread has to give the manager of its first one.
        EXPECT_EQ(managers, again);

        // The trace keeps growing over the rounds, so the counts are running totals: 25 after
        // round 1, 50 after round 2, 125 after round 5. The main thread is included, as its
        // manager was deleted at the end of the round before.
        const std::size_t expected = static_cast<std::size_t>(round * (kThreads + 1));
        EXPECT_EQ(expected, m_trace.Count("CIecObjManager.::GetInstance()"));
        // The 24 threads have ended by now, but their managers are still registered. One call from
        // the main thread clears them along with its own.
        CIecObjManager::ClearAllInstances();
        EXPECT_EQ(expected, m_trace.Count("CIecObjManager::Clear_i()"));
        // Despite the singular name, one call deletes the managers of all threads, as the count
        // shows.
        CIecObjManager::DeleteInstance();
        EXPECT_EQ(expected, m_trace.Count("CIecObjManager::DeleteInstance()"));
        // An empty registry: nothing to clear or delete.
        CIecObjManager::ClearAllInstances();
        CIecObjManager::DeleteInstance();
        EXPECT_EQ(expected, m_trace.Count("CIecObjManager::Clear_i()"));
        EXPECT_EQ(expected, m_trace.Count("CIecObjManager::DeleteInstance()"));
    }
}

TEST_F(ModelTest, ThreadsFindTheirManagerWhileOthersArrive)
{
    // Threads that look their manager up again and again while new threads register theirs.
    const int kReaders = 6, kArrivals = 400, kBatch = 16;
    // Written by the main thread and read by the readers, hence atomic; the two counters are
    // raised by several readers at once.
    std::atomic<bool> stop(false);
    std::atomic<int> lookups(0), wrong(0);
    std::vector<std::thread> readers;
    for (int i = 0; i < kReaders; ++i)
        readers.emplace_back([&] {
            // The reader's reference. It must stay valid while the registry grows under the other
            // threads.
            CIecObjManager* pOwn = CIecObjManager::GetInstance();
            while (!stop) {
                if (CIecObjManager::GetInstance() != pOwn)
                    ++wrong;
                ++lookups;
            }
        });
    // 400 arrivals in batches of 16 make 25 batches. Each batch is joined before the next starts,
    // so at most 16 new threads run beside the 6 readers.
    for (int done = 0; done < kArrivals; done += kBatch) {
        std::vector<std::thread> arrivals;
        for (int i = 0; i < kBatch; ++i)
            arrivals.emplace_back([] { CIecObjManager::GetInstance(); });
        for (std::thread& t : arrivals)
            t.join();
    }
    // Set only after the last batch, so the readers overlap with the arrivals; without it their
    // joins would not return.
    stop = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(0, wrong.load()) << "of " << lookups.load() << " lookups";
    // No wrong answer means something only if lookups took place.
    EXPECT_LT(0, lookups.load());
}

TEST_F(ModelTest, ManagerTracesWhatItDoesWithTheThreadId)
{
    // Makes sure the main thread has a manager, so that clearing and deleting have something to
    // trace.
    Manager();
    CIecObjManager::ClearAllInstances();
    CIecObjManager::DeleteInstance();
    const std::string thread = FormatString("%x", static_cast<unsigned>(::GetCurrentThreadId()));
    std::vector<std::string> lines;
    for (const CRecordingTrace::SLine& line : m_trace.Lines())
        lines.push_back(std::to_string(line.level) + " " + line.function + " " + line.text);
    // Comparing the whole list also fixes the order and the level of the lines and fails on an
    // additional one. The function names are matched as they are spelled, including the dot in the
    // first.
    EXPECT_EQ((std::vector<std::string>{
                  "2 CIecObjManager.::GetInstance() instance for thread " + thread + " created",
                  "2 CIecObjManager::Clear_i() instance for thread " + thread + " cleared",
                  "2 CIecObjManager::DeleteInstance() instance for thread " + thread + " deleted"}),
              lines);
}
