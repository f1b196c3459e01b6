// Single relations, global declarations and units, time stamps and the object descriptor.
#include <cstdio>
#include <cstring>

#include "EngineTest.h"

// Checks the calls that answer about one object: what it belongs to, its time stamps, its
// descriptor and path, and whether it is complete. It also covers the global declarations, which
// exist once per project and are handed out again on a second request. Expected answers are
// written as paths and turned into ids by Id. Out parameters start at 0 or another preset, so a
// value that was never delivered is noticed. Some nonzero numbers are no plain failures: 27 means
// no chart, while 23 and 0x10003 mean that the object was there already and its id is delivered.
TEST_F(EngineTest, TheChartOfAnObjectIsTheNearestChartAboveIt)
{
    struct Case
    {
        const char* path;
        const char* chart;  // nullptr: in no chart (27)
    };
    const Case cases[] = {
        {"CPU1/Tank", nullptr},
        {"CPU1/Level", nullptr},
        {"CPU1/OB1/Tank", nullptr},
        {"CPU1/Tank/Sub", "CPU1/Tank"},
        {"CPU1/Tank/Sub/Inner", "CPU1/Tank/Sub"},
        {"CPU1/Tank/Ctrl/PAR/GAIN", "CPU1/Tank"},
    };
    for (const Case& c : cases) {
        ObjectId chart = 0;
        EXPECT_EQ(c.chart ? 0u : 27u, Number(iec_BlockVekGet(Id(c.path), &chart, kNoTransaction))) << c.path;
        EXPECT_EQ(c.chart ? Id(c.chart) : 0u, chart) << c.path;
    }
}

TEST_F(EngineTest, VariablesKnowTheirBlocksAndElementsTheirVariables)
{
    struct Case
    {
        const char* var;
        const char* owner;
    };
    // The owner of an element is the block, not the variable in between: TI lies in PAR, yet the
    // answer is Ctrl.
    for (const Case& c : {Case{"CPU1/Tank/Setpoint", "CPU1/Tank"}, Case{"CPU1/Tank/Sum/OUT", "CPU1/Tank/Sum"},
                          Case{"CPU1/Tank/Ctrl/PAR/TI", "CPU1/Tank/Ctrl"}}) {
        ObjectId owner = 0;
        EXPECT_EQ(0u, Number(iec_VarBlockGet(Id(c.var), &owner, kNoTransaction))) << c.var;
        EXPECT_EQ(Id(c.owner), owner) << c.var;
    }
    ObjectId owner = 0;
    // A global variable lies directly in the resource and has no block to name.
    EXPECT_NE(0u, Number(iec_VarBlockGet(Id("CPU1/Level"), &owner, kNoTransaction)));

    ObjectId var = 0;
    IEC_OBJECT_TYPE kind = IEC_OBJ_NULL;
    // This call stops one level lower than the one above: for TI it gives the variable PAR, and
    // kind is that of PAR, not of the element.
    EXPECT_EQ(0u, Number(iec_VarElementVarGet(Id("CPU1/Tank/Ctrl/PAR/TI"), &var, &kind, kNoTransaction)));
    EXPECT_EQ(Id("CPU1/Tank/Ctrl/PAR"), var);
    EXPECT_EQ(IEC_OBJ_IN_OUT_VAR, kind);
    ObjectId task = 0;
    EXPECT_EQ(0u, Number(iec_ProcessingGroupTaskGet(Id("CPU1/OB1/Tank"), &task, kNoTransaction)));
    EXPECT_EQ(Id("CPU1/OB1"), task);
    Iec_VarElement element{};
    EXPECT_EQ(0u, Number(iec_VarElementRead(Id("CPU1/Tank/Ctrl/PAR/TI"), &element, kNoTransaction)));
    EXPECT_EQ(IEC_TIME, element.dataType);
}

TEST_F(EngineTest, GlobalDeclarationsAndUnitsAreMadeOnce)
{
    ObjectId decl = 0, enums = 0, units = 0;
    // The path must be that of the loaded project; another one is refused.
    EXPECT_NE(0u, Number(gl_GlobalDeclCreate("C:\\Projects\\Other", &decl, &enums, &units, kNoTransaction)));
    char path[260], file[260];
    ASSERT_EQ(0u, Number(gl_ProjectPathGet(Id("CPU1/Tank"), path, file, kNoTransaction)));
    EXPECT_STREQ("C:\\Projects\\Plant", path);
    EXPECT_STREQ("Plant.qpr", file);

    // Lower case and a trailing backslash still name the same project, so the path is not compared
    // byte by byte.
    ASSERT_EQ(0u, Number(gl_GlobalDeclCreate("c:\\projects\\plant\\", &decl, &enums, &units, kNoTransaction)));
    EXPECT_EQ(97, q9sim_Kind(decl));
    EXPECT_EQ(98, q9sim_Kind(enums));
    EXPECT_EQ(99, q9sim_Kind(units));
    ObjectId again[3] = {};
    // The second request makes nothing new: it answers 0x10003 and delivers the ids of the first.
    EXPECT_EQ(0x10003u, Number(gl_GlobalDeclCreate(path, &again[0], &again[1], &again[2], kNoTransaction)));
    EXPECT_EQ(decl, again[0]);
    EXPECT_EQ(units, again[2]);

    ObjectId ms = 0, msAgain = 0, bad = 0;
    EXPECT_EQ(0u, Number(gl_UnitCreate(units, "ms", &ms, kNoTransaction)));
    // An existing unit answers 23, yet its id is delivered, so a caller can go on with it as if
    // newly made.
    EXPECT_EQ(23u, Number(gl_UnitCreate(units, "ms", &msAgain, kNoTransaction)));
    EXPECT_EQ(ms, msAgain);
    EXPECT_EQ(0u, Number(gl_UnitCreate(units, "Nms^2", &bad, kNoTransaction)));
    // A unit needs a name, and its parent must be the units object; the declarations object above
    // it does not do.
    EXPECT_NE(0u, Number(gl_UnitCreate(units, "", &bad, kNoTransaction)));
    EXPECT_NE(0u, Number(gl_UnitCreate(decl, "mm", &bad, kNoTransaction)));
    // Objects made by the engine get these fixed names, in contrast to those loaded from a project
    // text.
    EXPECT_EQ(ms, Id("Global declarations/Units/ms"));
}

TEST_F(EngineTest, DeclarationsOfAProjectFileHoldTheirUnitsAndEnumerations)
{
    // The loaded project names its declarations and units itself and has no enumerations entry.
    ASSERT_EQ(0, q9sim_LoadText(R"({"project": {"path": "C:\\P", "children": [
        {"kind": "globalDecl", "name": "Decl", "children": [{"kind": "units", "name": "U",
          "children": [{"kind": "unit", "name": "m"}]}]}]}})")) << q9sim_LastError();
    ObjectId ids[3] = {};
    EXPECT_EQ(0x10003u, Number(gl_GlobalDeclCreate("C:\\P", &ids[0], &ids[1], &ids[2], kNoTransaction)));
    EXPECT_EQ(Id("Decl"), ids[0]);
    // Enumerations is found under its default name although the text does not list it, while the
    // units keep the name U.
    EXPECT_EQ(Id("Decl/Enumerations"), ids[1]);
    EXPECT_EQ(Id("Decl/U"), ids[2]);
    // One project holds one set of declarations, so a second is refused with id 0.
    EXPECT_EQ(0u, q9sim_Create(Id(""), R"({"kind": "globalDecl", "name": "Second"})"));
}

TEST_F(EngineTest, SystemTimesConvertToEngineTimeStampsAndBack)
{
    SYSTEMTIME st{};
    st.wYear = 2024;
    st.wMonth = 3;
    st.wDay = 1;
    st.wHour = 8;
    st.wMinute = 30;
    st.wSecond = 15;
    st.wMilliseconds = 250;
    IEC_DateAndTime stamp{};
    ASSERT_EQ(0u, Number(gl_TimestampSYStoIEC(st, &stamp)));
    // The stamp holds the milliseconds since midnight in bytes 0 to 3 and the day count in bytes 4
    // and 5. memcpy reads them without alignment demands on the byte array.
    std::uint32_t ms;
    std::uint16_t days;
    std::memcpy(&ms, stamp.engine1, 4);
    std::memcpy(&days, stamp.engine1 + 4, 2);
    // 08:30:15 is 30615 seconds, so the value is 30615250.
    EXPECT_EQ(((8u * 60 + 30) * 60 + 15) * 1000 + 250, ms);
    // The years 1984 to 2023 give 14600 days and 10 leap days, January and February 2024 give 60
    // more: 14670.
    EXPECT_EQ(40u * 365 + 10 + 31 + 29, days);  // days since 1984-01-01

    SYSTEMTIME back{};
    ASSERT_EQ(0u, Number(gl_TimestampIECtoSYS(&stamp, &back)));
    // The weekday was 0 for the conversion and is worked out anew on the way back. It has to be
    // set here because memcmp compares the whole structure.
    st.wDayOfWeek = 5;  // a Friday
    EXPECT_EQ(0, std::memcmp(&st, &back, sizeof st));

    SYSTEMTIME invalid = st;
    invalid.wMonth = 13;
    EXPECT_NE(0u, Number(gl_TimestampSYStoIEC(invalid, &stamp)));
    invalid = st;
    invalid.wYear = 1983;
    EXPECT_NE(0u, Number(gl_TimestampSYStoIEC(invalid, &stamp)));
    // The year is valid again, so only the day is wrong: 2023 has no 29 February.
    invalid.wYear = 2023;
    invalid.wMonth = 2;
    invalid.wDay = 29;
    EXPECT_NE(0u, Number(gl_TimestampSYStoIEC(invalid, &stamp)));
    // 86400000 ms is a full day, one more than the highest valid time of 86399999.
    ms = 86400000;
    std::memcpy(stamp.engine1, &ms, 4);
    EXPECT_NE(0u, Number(gl_TimestampIECtoSYS(&stamp, &back)));
}

TEST_F(EngineTest, ChangesStampTheObjectAndItsResource)
{
    // Takes the getter as a parameter because the three stamp calls share a signature. The checks
    // inside are EXPECT, since ASSERT returns without a value and cannot stand in a function that
    // returns a string.
    auto stampOf = [](EngineErrorId (*get)(ObjectId, IEC_DateAndTime*, unsigned short), ObjectId id) {
        IEC_DateAndTime stamp{};
        EXPECT_EQ(0u, Number(get(id, &stamp, kNoTransaction)));
        SYSTEMTIME st{};
        EXPECT_EQ(0u, Number(gl_TimestampIECtoSYS(&stamp, &st)));
        char text[32];
        // Fixed widths with leading zeros make the order of the texts the order of the times,
        // which the EXPECT_LT below relies on.
        std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
        return std::string(text);
    };
    const ObjectId cpu = Id("CPU1"), level = Id("CPU1/Level");
    EXPECT_EQ("08:00:00.000", stampOf(gl_TimeStampGet, level));
    EXPECT_EQ("08:00:00.000", stampOf(gl_TimeStampAlterationGet, cpu));
    // A new comment stamps the variable and the alteration time of its resource, but not the
    // structure time.
    ASSERT_EQ(0u, Number(gl_ObjectCommentSet(level, "litres", kNoTransaction)));
    EXPECT_EQ("08:00:00.001", stampOf(gl_TimeStampGet, level));
    EXPECT_EQ("08:00:00.001", stampOf(gl_TimeStampAlterationGet, cpu));
    EXPECT_EQ("08:00:00.000", stampOf(gl_TimeStampAsStructureAlterationGet, cpu));
    Iec_GlobalVar var{};
    SetRecordText(var.name, "Temp");
    ObjectId id = 0;
    ASSERT_EQ(0u, Number(iec_GlobalVarWrite(cpu, &var, &id, kNoTransaction)));
    // Adding a variable does change the structure. Only "later" is asked for, so the test does not
    // depend on how many stamps one write uses.
    EXPECT_LT(std::string("08:00:00.001"), stampOf(gl_TimeStampAsStructureAlterationGet, cpu));
    IEC_DateAndTime stamp{};
    // The alteration stamp belongs to the resource; asking a variable for it fails.
    EXPECT_NE(0u, Number(gl_TimeStampAlterationGet(level, &stamp, kNoTransaction)));
}

TEST_F(EngineTest, IdsHaveDescriptorsSurrogatesAndLogicalPaths)
{
    const ObjectId ctrl = Id("CPU1/Tank/Ctrl");
    tagTOD od{};
    ASSERT_EQ(0u, Number(gl_ObjectId_2_OD(ctrl, &od, kNoTransaction)));
    // The low 28 bits of an id number the object and the four bits above them the resource. The
    // surrogate below consists of the same 28 bits.
    EXPECT_EQ(ctrl & 0x0FFFFFFF, od.word[0]);
    EXPECT_EQ(1u, od.word[1]);
    EXPECT_EQ(static_cast<std::uint32_t>(IEC_OBJ_FUNCTION_BLOCK), od.word[2]);
    EXPECT_EQ(1u, od.word[4]);
    unsigned long long surrogate = 0;
    ASSERT_EQ(0u, Number(gl_ObjectIdToSurrogate(ctrl, &surrogate, kNoTransaction)));
    EXPECT_EQ(ctrl & 0x0FFFFFFF, surrogate);

    // In the JSON text the double backslash stands for a single one. The path calls below replace
    // it by the separator they are given.
    ASSERT_EQ(0, q9sim_Update(Id("CPU1/Tank"), R"({"plantPath": "Site\\Area 2"})")) << q9sim_LastError();
    char project[26], path[257], name[52], separator[2] = ".";
    long selector = 0;
    // With FALSE the path is only that of the plant, and the object appears in name alone.
    ASSERT_EQ(0u, Number(gl_LogicalPathGetV6_0(ctrl, &selector, project, path, name, separator, FALSE,
                                               kNoTransaction)));
    EXPECT_STREQ("Plant", project);
    EXPECT_STREQ("Site.Area 2", path);
    EXPECT_STREQ("Ctrl", name);
    // With TRUE the chart and the object are appended: "Site.Area 2", then "Tank", then "Ctrl".
    ASSERT_EQ(0u, Number(gl_LogicalPathGetV6_0(ctrl, &selector, project, path, name, separator, TRUE,
                                               kNoTransaction)));
    EXPECT_STREQ("Site.Area 2.Tank.Ctrl", path);
    // Level lies in no chart, so it has no plant path; that is a success with an empty text.
    ASSERT_EQ(0u, Number(gl_LogicalPathGetV6_0(Id("CPU1/Level"), &selector, project, path, name, separator,
                                               FALSE, kNoTransaction)));
    EXPECT_STREQ("", path);
}

TEST_F(EngineTest, TheCheckOfAnObjectFindsWhatItLacks)
{
    EXPECT_EQ(0u, Number(gl_ObjectCheck(Id("CPU1/Tank/Ctrl"), kNoTransaction)));
    // The control interface accepts a block without a type, which is how the test gets an
    // incomplete object for the check to find.
    const ObjectId loose = q9sim_Create(Id("CPU1/Empty"), R"({"kind": "functionBlock", "name": "Loose"})");
    ASSERT_NE(0u, loose) << q9sim_LastError();
    EXPECT_NE(0u, Number(gl_ObjectCheck(loose, kNoTransaction)));
    ObjectId type = 0;
    EXPECT_NE(0u, Number(iec_BlockTypeGet(loose, &type, kNoTransaction)));
    const ObjectId untyped = q9sim_Create(Id("CPU1"), R"({"kind": "globalVar", "name": "Untyped"})");
    EXPECT_NE(0u, Number(gl_ObjectCheck(untyped, kNoTransaction)));
    EXPECT_EQ(0u, gl_ErrorHandler(0x20125));
    // The upper parts 0xABC0 and 0x12 are dropped, and 0x020125 is left as the number.
    EXPECT_EQ(0x20125u, gl_ErrorIdGet(0x0000ABC012020125ull));
}
