// The factory: kind checks against the engine, one class per kind, connection
// end checks; the mappers and the id-list templates.
#include "IecConnection.h"
#include "IecFunction.h"
#include "IecGlobalVar.h"
#include "IecObjMapper.h"
#include "IecObjectVisitor.h"
#include "IecSink.h"
#include "IecSource.h"
#include "IecVek.h"
#include "IllegalStateException.h"
#include "InvalidArgException.h"
#include "ModelTest.h"
#include "ModelaException.h"
#include "ModelaImpl.h"

using namespace Modela;

namespace {

// Names the visitor operation that Accept called.
class CNamingVisitor : public IIecObjectVisitor
{
public:
    // Holds the name of the last operation called and stays empty if Accept called none, which
    // then differs from each expected name.
    std::string visited;
// Turns the operation's name into the recorded text, so the two cannot drift apart. The override
// keyword makes the compiler reject a name or parameter class that the visitor interface does not
// declare.
#define QOR_VISIT(Name, Class) \
    void Name(Class*) override { visited = #Name; }
    // These twenty operations match the twenty rows of FactoryMakesTheClassOfEachKind; a new kind
    // needs an entry in both places.
    QOR_VISIT(VisitResource, CIecResource)
    QOR_VISIT(VisitInVarType, CIecInVarType)
    QOR_VISIT(VisitOutVarType, CIecOutVarType)
    QOR_VISIT(VisitInOutVarType, CIecInOutVarType)
    QOR_VISIT(VisitVarTypeElement, CIecVarTypeElement)
    QOR_VISIT(VisitFunctionBlockType, CIecFunctionBlockType)
    QOR_VISIT(VisitFunctionType, CIecFunctionType)
    QOR_VISIT(VisitVekInVar, CIecVekInVar)
    QOR_VISIT(VisitVekOutVar, CIecVekOutVar)
    QOR_VISIT(VisitVekInOutVar, CIecVekInOutVar)
    QOR_VISIT(VisitGlobalVar, CIecGlobalVar)
    QOR_VISIT(VisitInVar, CIecInVar)
    QOR_VISIT(VisitOutVar, CIecOutVar)
    QOR_VISIT(VisitInOutVar, CIecInOutVar)
    QOR_VISIT(VisitVarElement, CIecVarElement)
    QOR_VISIT(VisitTask, CIecTask)
    QOR_VISIT(VisitVek, CIecVek)
    QOR_VISIT(VisitFunctionBlock, CIecFunctionBlock)
    QOR_VISIT(VisitFunction, CIecFunction)
    QOR_VISIT(VisitProcessingGroup, CIecProcessingGroup)
#undef QOR_VISIT
};

// Takes the kind as a plain number and casts it, so that a table can also hold kinds for which a
// connection end is refused.
COidAndType End(ObjectId id, unsigned kind)
{
    return COidAndType(COid(id, false), static_cast<IEC_OBJECT_TYPE>(kind));
}

// Checks text, file and position of an exception through the common base class. The concrete class
// is not compared, but the prefix of the message, such as "Illegal state exception: ", tells the
// kinds of exception apart.
template <class F>
void ExpectFailure(F&& call, const std::string& message, const char* file, int line)
{
    try {
        call();
        ADD_FAILURE() << message;
    } catch (const YAV::CException& e) {
        EXPECT_EQ(message, e.GetMessage());
        EXPECT_EQ(file, e.GetFile());
        // The message is added because a failure is reported from inside this helper, where the
        // position alone does not show which caller expected it.
        EXPECT_EQ(line, e.GetLine()) << message;
    }
}

} // namespace

// Creates an object of each kind directly through the factory, without the manager and its caches,
// and lets Accept reveal the class that was made.
TEST_F(ModelTest, FactoryMakesTheClassOfEachKind)
{
    struct Case
    {
        const char* path;
        // Has to be the kind that the engine reports for the path, since the factory compares the
        // two before it makes anything.
        IEC_OBJECT_TYPE kind;
        const char* visit;
    };
    const Case cases[] = {
        {"CPU1", IEC_OBJ_RESOURCE, "VisitResource"},
        {"CPU1/PID", IEC_OBJ_FUNCTION_BLOCK_TYPE, "VisitFunctionBlockType"},
        {"CPU1/MUL", IEC_OBJ_FUNCTION_TYPE, "VisitFunctionType"},
        {"CPU1/PID/SP", IEC_OBJ_IN_VAR_TYPE, "VisitInVarType"},
        {"CPU1/PID/LMN", IEC_OBJ_OUT_VAR_TYPE, "VisitOutVarType"},
        {"CPU1/PID/PAR", IEC_OBJ_IN_OUT_VAR_TYPE, "VisitInOutVarType"},
        {"CPU1/Level", IEC_OBJ_GLOBAL_VAR, "VisitGlobalVar"},
        {"CPU1/OB1", IEC_OBJ_TASK, "VisitTask"},
        {"CPU1/OB1/Tank", IEC_OBJ_PROCESSING_GROUP, "VisitProcessingGroup"},
        {"CPU1/Tank", IEC_OBJ_VEK, "VisitVek"},
        {"CPU1/Tank/Sum", IEC_OBJ_FUNCTION_BLOCK, "VisitFunctionBlock"},
        {"CPU1/Tank/Mul1", IEC_OBJ_FUNCTION, "VisitFunction"},
        {"CPU1/Tank/Sum/IN1", IEC_OBJ_IN_VAR, "VisitInVar"},
        {"CPU1/Tank/Sum/OUT", IEC_OBJ_OUT_VAR, "VisitOutVar"},
        {"CPU1/Tank/Ctrl/PAR", IEC_OBJ_IN_OUT_VAR, "VisitInOutVar"},
        {"CPU1/PID/PAR/GAIN", IEC_OBJ_VAR_TYPE_ELEMENT, "VisitVarTypeElement"},
        {"CPU1/Tank/Setpoint", IEC_OBJ_VEK_IN_VAR, "VisitVekInVar"},
        {"CPU1/Tank/Out", IEC_OBJ_VEK_OUT_VAR, "VisitVekOutVar"},
        {"CPU1/Tank/Mode", IEC_OBJ_VEK_IN_OUT_VAR, "VisitVekInOutVar"},
        {"CPU1/Flags/Run", IEC_OBJ_VAR_ELEMENT, "VisitVarElement"},
    };
    CIecObjFactory* pFactory = CIecObjFactory::GetInstance();
    for (const Case& c : cases) {
        // The id is looked up after this reset and yet one call is expected in total, so Id adds
        // nothing to the counter.
        ClearCalls();
        CIecObjFactory::TObjectPtr p = pFactory->CreateIecObject(COid(Id(c.path), false), c.kind);
        EXPECT_EQ(1u, Calls("iec_ObjectTypeGet")) << c.path;
        // Together with the check above, this shows that the kind query is the one engine call of
        // a creation. The object's own record is not read until a getter needs it.
        EXPECT_EQ(1u, AllCalls()) << c.path;
        EXPECT_EQ(c.kind, p->GetType()) << c.path;
        EXPECT_EQ(Id(c.path), p->GetId());
        // A new visitor for each row, so that a name left from the row before cannot pass for an
        // answer when Accept does nothing.
        CNamingVisitor visitor;
        p->Accept(visitor);
        EXPECT_EQ(c.visit, visitor.visited) << c.path;
    }
}

TEST_F(ModelTest, FactoryChecksTheKindAgainstTheEngine)
{
    CIecObjFactory* pFactory = CIecObjFactory::GetInstance();
    // Mul1 is a function and not a function block. Both are blocks in a chart, which makes them a
    // good pair for a wrong kind that is close to the right one.
    const ObjectId mul = Id("CPU1/Tank/Mul1");
    const CIecObjFactory::TObjectPtr function = pFactory->CreateIecObject(COid(mul, false), IEC_OBJ_FUNCTION);
    EXPECT_NE(nullptr, dynamic_cast<CIecFunction*>(function.get()));

    const char* const kMismatch = "Invalid argument exception: The object identified by <roid> is not of the type "
                                  "specified in <iecObjectType>.";
    ExpectFailure([&] { pFactory->CreateIecObject(COid(mul, false), IEC_OBJ_FUNCTION_BLOCK); }, kMismatch,
                  "IecObjFactory", 109);
    ClearCalls();
    // IEC_OBJ_NULL is no wildcard here, unlike in the manager's FindIecObject, which resolves it
    // through the engine first. The factory compares it like another kind and refuses it.
    ExpectFailure([&] { pFactory->CreateIecObject(COid(mul, false), IEC_OBJ_NULL); }, kMismatch, "IecObjFactory",
                  109);
    // One call shows that the null kind was refused by the comparison with the engine's answer and
    // not by an earlier check of the argument.
    EXPECT_EQ(1u, Calls("iec_ObjectTypeGet"));

    ClearCalls();
    // The new flag is tested before the engine is asked, so the correct kind does not help and the
    // call count below stays at zero.
    ExpectFailure([&] { pFactory->CreateIecObject(COid(mul, true), IEC_OBJ_FUNCTION); },
                  "Illegal state exception: <roid> with IsNew() = true is currently not supported.", "IecObjFactory",
                  103);
    EXPECT_EQ(0u, AllCalls());

    // The kind query's failure passes through.
    Fault("iec_ObjectTypeGet", 0x20101);
    // File and position are those of CIecObject::GetObjectType, so the factory lets the exception
    // through without wrapping it in one of its own.
    ExpectFailure([&] { pFactory->CreateIecObject(COid(mul, false), IEC_OBJ_FUNCTION); },
                  "MODELA exception: iec_ObjectTypeGet failed.", "IecObject", 223);

    // The create methods of these two kinds are called directly and refuse in any case. Through
    // CreateIecObject the kind comparison would come first and raise the mismatch instead.
    ExpectFailure([&] { pFactory->CreateIecKind1(mul); }, "Illegal state exception: Object type not supported.",
                  "IecObjFactory", 250);
    ExpectFailure([&] { pFactory->CreateIecKind25(mul); }, "Illegal state exception: Object type not supported.",
                  "IecObjFactory", 481);
}

// Tries combinations of connection type and end kinds. The position expected for a refusal tells
// which of the three checks raised it, and so also their order.
TEST_F(ModelTest, FactoryChecksTheKindsOfConnectionEnds)
{
    const char* const kTextual = "Invalid argument exception: If connection Type is textual reference, then the "
                                 "object tpye must be IEC_OBJ_NULL.";
    const char* const kSource = "Invalid argument exception: Type of <source id> must be IEC_OBJ_GLOBAL_VAR, "
                                "IEC_OBJ_OUT_VAR, IEC_OBJ_VEK_IN_VAR, IEC_OBJ_VEK_OUT_VAR, or "
                                "IEC_OBJ_VEK_IN_OUT_VAR.";
    const char* const kSink = "Invalid argument exception: Type of <sink id> must be IEC_OBJ_GLOBAL_VAR, "
                              "IEC_OBJ_IN_VAR, IEC_OBJ_IN_OUT_VAR, IEC_OBJ_VEK_IN_VAR, IEC_OBJ_VEK_OUT_VAR, "
                              "IEC_OBJ_VEK_IN_OUT_VAR, or IEC_OBJ_PROCESSING_GROUP.";
    struct Case
    {
        DWORD type;
        unsigned source;
        unsigned sink;
        const char* message;  // nullptr: made
        int line;
    };
    // A row reads type, source kind, sink kind. For type 3, source 46 passes and source 7 is
    // refused at 184, before the sources are compared with the allowed list at 197. Kind 14 is
    // good as a source with sink 13, but refused as a sink at 212, and this holds for the types 1,
    // 2 and 3.
    const Case cases[] = {
        {3, 46, 13, nullptr, 0},  {3, 7, 13, kTextual, 184},  {3, 46, 14, kSink, 212},
        {1, 13, 13, kSource, 197}, {1, 14, 13, nullptr, 0},   {2, 7, 9, nullptr, 0},
        {1, 27, 28, nullptr, 0},  {1, 28, 29, nullptr, 0},    {1, 29, 15, nullptr, 0},
        {1, 46, 7, nullptr, 0},   {1, 14, 14, kSink, 212},    {2, 14, 14, kSink, 212},
        {1, 15, 13, kSource, 197}, {1, 9, 13, kSource, 197},  {1, 7, 30, kSink, 212},
    };
    CIecObjFactory* pFactory = CIecObjFactory::GetInstance();
    for (const Case& c : cases) {
        // The ids 1 and 2 are arbitrary: creation looks at the kinds and not at whether the
        // objects exist. They differ so that the source check below would notice exchanged ends.
        auto create = [&] { return pFactory->CreateConnection(End(1, c.source), End(2, c.sink), c.type, true, "t"); };
        if (!c.message) {
            CIecObjFactory::TConnectionPtr p = create();
            EXPECT_EQ(c.type, p->GetConnectionType());
            EXPECT_EQ(1u, p->GetSourceEnd().GetId());
            EXPECT_EQ(c.sink, p->GetSinkEnd().GetType());
        } else {
            ExpectFailure(create, c.message, "IecObjFactory", c.line);
        }
    }
}

TEST_F(ModelTest, MapperKeepsItsObjectsUntilCleared)
{
    CCountingFactory factory;
    CIecObjMapper mapper(IEC_OBJ_GLOBAL_VAR);
    const COid level(Id("CPU1/Level"), false);
    // The first lookup has the factory make the object, the second returns the same pointer from
    // the cache, so the factory's counter stays at 1.
    CIecObject* p = mapper.GetIecObject(level, &factory);
    EXPECT_EQ(p, mapper.GetIecObject(level, &factory));
    EXPECT_EQ(1, factory.made);
    EXPECT_EQ(1u, mapper.GetCount());
    mapper.Clear();
    EXPECT_EQ(0u, mapper.GetCount());
    mapper.GetIecObject(level, &factory);
    // The counter proves that a new object was made. Comparing pointers would not, because a new
    // object may be given the address of the deleted one.
    EXPECT_EQ(2, factory.made);
    // A refused object is not cached.
    EXPECT_THROW(mapper.GetIecObject(COid(Id("CPU1/Pump"), true), &factory), YAV::CIllegalStateException);
    // Pump was asked for as a new object, which the factory refuses by an exception. The count of
    // 1 is the Level object made just before.
    EXPECT_EQ(1u, mapper.GetCount());
}

TEST_F(ModelTest, TemplatesTurnIdListsIntoObjects)
{
    const ObjectId level = Id("CPU1/Level"), tank = Id("CPU1/Tank"), out = Id("CPU1/Tank/Sum/OUT");

    // Starts with one entry to show that AppendObjects adds behind what is there and does not
    // replace it.
    std::vector<CIecObject*> objects{nullptr};
    AppendObjects(objects, {}, "CIecObject", IEC_OBJ_VEK);
    EXPECT_EQ(1u, objects.size());
    AppendObjects(objects, {tank, tank}, "CIecObject", IEC_OBJ_VEK);
    // A null kind stands for no object here: the id is valid, yet a null pointer is appended to
    // keep the place in the list. That makes 1 + 2 + 1 = 4 entries.
    AppendObjects(objects, {level}, "CIecObject", IEC_OBJ_NULL);
    ASSERT_EQ(4u, objects.size());
    // A repeated id is not dropped. Both entries point to the one object that the manager holds
    // for it.
    EXPECT_EQ(objects[1], objects[2]);
    EXPECT_EQ(nullptr, objects[3]);

    const std::unique_ptr<std::vector<CIecVek*>> veks = ToObjects<CIecVek>({tank, tank}, "CIecVek", IEC_OBJ_VEK);
    EXPECT_EQ((std::vector<std::string>{"Tank", "Tank"}), Names(*veks));
    EXPECT_EQ(nullptr, ToObjects<CIecVek>({tank}, "CIecVek", IEC_OBJ_NULL)->at(0));
    // Level is found under its right kind, but it is no CIecVek, so the class check raises. The
    // name passed as second argument becomes part of the message.
    ExpectFailure([&] { ToObjects<CIecVek>({level}, "CIecVek", IEC_OBJ_GLOBAL_VAR); },
                  "Illegal state exception: CIecVek object expected to be returned by CIecObjManager::FindIecObject.",
                  "ModelaImpl", 215);

    const TVectorOidAndTypes ends{End(out, IEC_OBJ_OUT_VAR), End(0, IEC_OBJ_NULL), End(level, IEC_OBJ_GLOBAL_VAR)};
    // An output and a global variable both serve as sources, and the end of null kind in the
    // middle becomes a null entry, which Names shows as "(null)".
    const std::unique_ptr<std::vector<IIecSource*>> sources = ToInterfaces<IIecSource>(ends, "IIecSource");
    EXPECT_EQ((std::vector<std::string>{"OUT", "(null)", "Level"}), Names(*sources));
    // The same ends fail as sinks at the first one already, because an output variable does not
    // have the sink interface.
    ExpectFailure([&] { ToInterfaces<IIecSink>(ends, "IIecSink"); },
                  "Illegal state exception: IIecSink object expected to be returned by CIecObjManager::FindIecObject.",
                  "ModelaImpl", 281);
}

TEST_F(ModelTest, DefaultFactoryLivesUntilReleased)
{
    CIecObjFactory* pFactory = CIecObjFactory::GetInstance();
    EXPECT_EQ(pFactory, CIecObjFactory::GetInstance());
    Object("CPU1");
    // The manager goes first and takes the object made by this factory with it, so that nothing
    // from before is left when the last line asks for CPU1 again.
    CIecObjManager::DeleteInstance();
    CIecObjFactory::ReleaseInstance();
    // Releasing a second time finds no instance and must do nothing.
    CIecObjFactory::ReleaseInstance();
    // Manager and factory are both gone by now, so this works only because each is made again on
    // demand.
    EXPECT_EQ("CPU1", Object("CPU1")->GetName());
}
