// Loading, dumping and finding objects; JSON errors.
#include <cstring>
#include <string>
#include <thread>

#include "EngineTest.h"

// Loads projects from files and from JSON text, then checks what the engine made of them: ids,
// paths, variables, dumps and error texts. The fixture tests start from plant.json, while the
// EngineLoad tests load their own documents. A successful load replaces the project held by the
// engine, and a failed one leaves it in place and puts the reason into q9sim_LastError(). Several
// tests send a dump back through q9sim_LoadText() to show that it carries the full state, ids
// included.
TEST_F(EngineTest, ObjectsAreFoundByPathAndShowTheirKindAndResourceInTheirIds)
{
    struct Case
    {
        const char* path;
        std::uint32_t kind;
        std::uint32_t resource;
    };
    const Case cases[] = {
        {"CPU1", IEC_OBJ_RESOURCE, 1},
        {"CPU2", IEC_OBJ_RESOURCE, 2},
        {"CPU1/ADD", IEC_OBJ_FUNCTION_BLOCK_TYPE, 1},
        {"CPU1/PID/PAR/GAIN", IEC_OBJ_VAR_TYPE_ELEMENT, 1},
        {"CPU1/Level", IEC_OBJ_GLOBAL_VAR, 1},
        {"CPU1/OB1/Tank", IEC_OBJ_PROCESSING_GROUP, 1},
        {"CPU1/Tank/Sub/Inner", IEC_OBJ_FUNCTION_BLOCK, 1},
        {"CPU1/Tank/Ctrl/PAR/TI", IEC_OBJ_VAR_ELEMENT, 1},
        {"CPU1/Tank/Setpoint", IEC_OBJ_VEK_IN_VAR, 1},
        {"CPU2/OB1", IEC_OBJ_TASK, 2},
    };
    for (const Case& c : cases) {
        const ObjectId id = Id(c.path);
        EXPECT_EQ(static_cast<int>(c.kind), q9sim_Kind(id)) << c.path;
        // An id is made of fields: bits 48 and up hold 1 here, bits 32 to 47 the kind, bits 28 to
        // 31 the resource and the low 28 bits the rest. For CPU2/OB1 the shift by 28 and the mask
        // 0xF give 2.
        EXPECT_EQ(c.kind, (id >> 32) & 0xFFFF) << c.path;
        EXPECT_EQ(c.resource, (id >> 28) & 0xF) << c.path;
        EXPECT_EQ(1u, id >> 48) << c.path;
        EXPECT_STREQ(c.path, q9sim_Path(id));
        IEC_OBJECT_TYPE kind = IEC_OBJ_NULL;
        EXPECT_EQ(0u, Number(iec_ObjectTypeGet(id, &kind, kNoTransaction)));
        EXPECT_EQ(c.kind, static_cast<std::uint32_t>(kind)) << c.path;
    }
    EXPECT_EQ(0u, q9sim_Id("CPU1/Nothing"));
    // A failed lookup answers 0 and leaves the path it looked for in the error text.
    EXPECT_NE(nullptr, std::strstr(q9sim_LastError(), "CPU1/Nothing"));
}

TEST_F(EngineTest, BlocksGetTheVariablesOfTheirTypeInTheTypesOrder)
{
    const ObjectId ctrl = Id("CPU1/Tank/Ctrl");
    const auto vars = Elements(Walk(VarsOf(ctrl, IEC_SELECT_ALL)));
    // The comparison includes the order. PAR stands for itself only: its elements, such as
    // PAR/GAIN, are not part of this list.
    EXPECT_EQ(Ids({"CPU1/Tank/Ctrl/SP", "CPU1/Tank/Ctrl/PV", "CPU1/Tank/Ctrl/LMN", "CPU1/Tank/Ctrl/PAR"}), vars);

    ObjectId varType = 0;
    EXPECT_EQ(0u, Number(iec_VarTypeGet(Id("CPU1/Tank/Ctrl/PV"), &varType, kNoTransaction)));
    // A block's variable leads back to the variable of the same name in the block's type, here
    // from Ctrl/PV to PID/PV.
    EXPECT_EQ(Id("CPU1/PID/PV"), varType);
    Iec_InVar record{};
    Iec_VarIdent ident{};
    EXPECT_EQ(0u, Number(iec_InVarRead(Id("CPU1/Tank/Sum/IN1"), &record, &ident, kNoTransaction)));
    EXPECT_EQ("3", RecordText(record.value));
    EXPECT_EQ("IN1", RecordText(ident.name));
    // For this input the ident texts are the name of the owning block and the data type.
    EXPECT_EQ("Sum", RecordText(ident.identText1));
    EXPECT_EQ("INT", RecordText(ident.identText2));
    Iec_FunctionBlock block{};
    Iec_BlockInfo info{};
    EXPECT_EQ(0u, Number(iec_FunctionBlockRead(Id("CPU1/Tank/Sum"), &block, &info, kNoTransaction)));
    EXPECT_EQ(2, block.numberInVars);
}

TEST_F(EngineTest, DumpLoadsBackIntoTheSameState)
{
    // Change the state through the engine first, so that the dump holds more than the fixture.
    const ObjectId cpu = Id("CPU1");
    Iec_GlobalVar var{};
    SetRecordText(var.name, "NewVar");
    var.dataType = IEC_DINT;
    // A byte in a raw engine field, so that the memcmp at the end also covers record content
    // beyond name and data type.
    var.engine1[1] = 0x5A;
    ObjectId varId = 0;
    ASSERT_EQ(0u, Number(iec_GlobalVarWrite(cpu, &var, &varId, kNoTransaction)));
    // Zero bytes in the middle show that the blob goes by its length and is not cut like a string.
    const char blob[] = {1, 0, 2, 0, 3};
    ASSERT_EQ(0u, Number(iec_BlobWrite(Id("CPU1/Tank"), sizeof blob, blob, kNoTransaction)));
    GlUda uda{};
    SetRecordText(uda.key, "owner");
    SetRecordText(uda.value, "unit 4");
    ASSERT_EQ(0u, Number(gl_UdaUpdate(Id("CPU1/Tank/Sum"), TRUE, &uda, kNoTransaction)));

    // And as the host changes it: a copy with new groups and textual references, more inputs.
    ASSERT_NE(0u, q9sim_Copy(Id("CPU1/Tank"), Id("CPU2"), nullptr, Q9SIM_COPY_RUNSEQ | Q9SIM_COPY_BLOBS))
        << q9sim_LastError();
    Iec_FunctionBlock block{};
    Iec_BlockInfo info{};
    // Read first and then changed in one field, because the update hands over the whole record.
    ASSERT_EQ(0u, Number(iec_FunctionBlockRead(Id("CPU1/Tank/Sum"), &block, &info, kNoTransaction)));
    block.numberInVars = 3;
    ASSERT_EQ(0u, Number(iec_FunctionBlockUpdate(Id("CPU1/Tank/Sum"), &block, kNoTransaction)));

    // Kept as a string of its own, since it is both the input of the reload and the text that the
    // second dump must equal.
    const std::string first = q9sim_Dump();
    ASSERT_EQ(0, q9sim_LoadText(first.c_str())) << q9sim_LastError();
    EXPECT_EQ(first, q9sim_Dump());
    // The id given before the dump still names the same object after the reload, so callers may
    // keep ids across it.
    EXPECT_EQ(varId, Id("CPU1/NewVar"));
    Iec_GlobalVar back{};
    ASSERT_EQ(0u, Number(iec_GlobalVarRead(varId, &back, kNoTransaction)));
    EXPECT_EQ(0, std::memcmp(&var, &back, sizeof var));
}

TEST_F(EngineTest, NewObjectsAfterAReloadGetIdsOfTheirOwn)
{
    const std::string dump = q9sim_Dump();
    ASSERT_EQ(0, q9sim_LoadText(dump.c_str())) << q9sim_LastError();
    const ObjectId task = q9sim_Create(Id("CPU2"), R"({"kind": "task", "name": "OB100"})");
    ASSERT_NE(0u, task) << q9sim_LastError();
    // The dump holds the ids of the loaded objects, so finding the new id's text in it would mean
    // that an id had been given out twice.
    EXPECT_EQ(nullptr, std::strstr(dump.c_str(), q9sim_IdText(task)));
}

TEST(EngineLoad, ErrorsNameTheirPlaceAndKeepTheLoadedState)
{
    // This state has to outlive all the failing loads below; the last check of the test looks for
    // one of its objects.
    ASSERT_EQ(0, q9sim_LoadFile(FixturePath("plant.json").c_str())) << q9sim_LastError();
    struct Case
    {
        const char* document;
        const char* expected;
    };
    // Each document has one mistake, and the expected text is only a part of the message. Syntax
    // errors are placed by line, errors of content mostly by JSON pointer: of two children named
    // "A", the second is reported as /project/children/1. The group name has 23 characters against
    // the limit of 22, and "00ff0" has an odd number of digits, which cannot form whole bytes.
    const Case cases[] = {
        {R"({"project": {"children": [)", "line 1"},
        {R"({"project": {"children": [{"kind": "resorce", "name": "A"}]}})", "/project/children/0/kind"},
        {R"({"project": {"children": [{"kind": "resource", "nmae": "A"}]}})", "\"nmae\" is no key"},
        {R"({"project": {"children": [{"kind": "resource"}]}})", "has no \"name\""},
        {R"({"project": {"children": [{"kind": "resource", "name": "A"}, {"kind": "resource", "name": "A"}]}})",
         "/project/children/1"},
        {R"({"project": {"children": [{"kind": "resource", "name": "A", "children": [
            {"kind": "processingGroup", "name": "G"}]}]}})",
         "cannot stand in a resource"},
        {R"({"project": {"children": [{"kind": "resource", "name": "A", "children": [
            {"kind": "task", "name": "T", "children": [
              {"kind": "processingGroup", "name": "NameOfTwentyThreeChars1"}]}]}]}})",
         "longer than 22"},
        {R"({"project": {"children": [{"kind": "resource", "name": "A", "children": [
            {"kind": "globalVar", "name": "G", "dataType": "BOOLEAN"}]}]}})",
         "/project/children/0/children/0/dataType"},
        {R"({"project": {"children": [{"kind": "resource", "name": "A", "children": [
            {"kind": "globalVar", "name": "G", "sources": ["A/Missing"]}]}]}})",
         "sources/0: no object has the path \"A/Missing\""},
        {R"({"project": {"children": [{"kind": "resource", "name": "A", "children": [
            {"kind": "globalVar", "name": "G", "record": "00ff0"}]}]}})",
         "hexadecimal"},
        {R"({"project": {"children": [{"kind": "resource", "name": "A", "children": [
            {"kind": "chart", "name": "C", "aliases": {"ZuflussΩ": "_device\\X"}}]}]}})",
         "/project/children/0/children/0/aliases/ZuflussΩ: the text holds a character that the ANSI code page "
         "lacks"},
        {R"({"clock": "2024-13-01T00:00:00.000"})", "/clock"},
        {R"({"version": 2})", "version 1"},
    };
    for (const Case& c : cases) {
        // The document is printed on failure, as the cases share this one line.
        EXPECT_EQ(-1, q9sim_LoadText(c.document)) << c.document;
        EXPECT_NE(nullptr, std::strstr(q9sim_LastError(), c.expected)) << q9sim_LastError();
    }
    EXPECT_NE(0u, q9sim_Id("CPU1/Tank/Ctrl"));
}

// The engine holds its texts in the ANSI code page (1252), as the module
// writes and reads them; its JSON, loaded and dumped, is UTF-8.
TEST(EngineLoad, TextsAreUtf8InItsJsonAndInTheCodePageElsewhere)
{
    const char document[] = R"({"project": {"name": "Kläranlage", "children": [
      {"kind": "resource", "name": "CPU1", "children": [
        {"kind": "globalVar", "name": "Lüfter", "dataType": "BOOL", "comment": "Zuluft über Dach",
         "udas": {"Größe": "groß"}},
        {"kind": "chart", "name": "Pumpen Süd", "aliases": {"Förderung": "_device\\Pumpe.Ein"}}]}]}})";
    ASSERT_EQ(0, q9sim_LoadText(document)) << q9sim_LastError();
    // \xFC is ü in code page 1252. The literal is split because a hex escape takes in all hex
    // digits that follow, and the d would become part of it; the same goes for the f in Lüfter and
    // the c in Rücklauf. F\xF6rderung needs no split, as r is no hex digit.
    const ObjectId chart = q9sim_Id("CPU1/Pumpen S\xFC" "d");
    ASSERT_NE(0u, chart) << q9sim_LastError();
    EXPECT_STREQ("CPU1/Pumpen S\xFC" "d", q9sim_Path(chart));
    EXPECT_STREQ("_device\\Pumpe.Ein", q9sim_AliasGet(chart, "F\xF6rderung"));
    ASSERT_EQ(0, q9sim_AliasSet(chart, "Zulauf\xB0", "_device\\Zulauf"));
    // Compared as parsed JSON, so that neither key order nor spacing matters. The alias set in the
    // code page comes back as UTF-8.
    EXPECT_EQ(Json::parse(R"({"Förderung": "_device\\Pumpe.Ein", "Zulauf°": "_device\\Zulauf"})"),
              Json::parse(q9sim_Aliases(chart)));
    char name[52] = "";
    EXPECT_EQ(0u, Number(gl_ObjectNameGet(q9sim_Id("CPU1/L\xFC" "fter"), name, kNoTransaction)));
    EXPECT_STREQ("L\xFC" "fter", name);

    // The same object was read in the code page above; its dump gives the texts in UTF-8, keys of
    // the udas included.
    const Json variable = Json::parse(q9sim_DumpObject(q9sim_Id("CPU1/L\xFC" "fter")));
    EXPECT_EQ("Lüfter", variable["name"]);
    EXPECT_EQ("Zuluft über Dach", variable["comment"]);
    EXPECT_EQ(Json::parse(R"({"Größe": "groß"})"), variable["udas"]);
    // The JSON handed over is UTF-8, like a loaded document, while the path read back below is in
    // the code page.
    const ObjectId made =
        q9sim_Create(q9sim_Id("CPU1"), R"({"kind": "globalVar", "name": "Rücklauf", "dataType": "INT"})");
    ASSERT_NE(0u, made) << q9sim_LastError();
    EXPECT_STREQ("CPU1/R\xFC" "cklauf", q9sim_Path(made));

    // A dump loads back into the same state and dumps as the same text.
    const std::string dump = q9sim_Dump();
    EXPECT_EQ("Kläranlage", Json::parse(dump)["project"]["name"]);
    ASSERT_EQ(0, q9sim_LoadText(dump.c_str())) << q9sim_LastError();
    EXPECT_EQ(dump, q9sim_Dump());

    // The call log holds the texts handed to the engine and its reasons.
    const qortest::CallLog log;
    ObjectId declarations = 0, enumerations = 0, units = 0;
    EXPECT_NE(0u, Number(gl_GlobalDeclCreate("C:\\Kl\xE4r", &declarations, &enumerations, &units, kNoTransaction)));
    const std::vector<qortest::LoggedCall> calls = qortest::CallLog::OfLibrary("engine");
    // Just the failing call: gl_ObjectNameGet ran before the log was set up and does not appear.
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("C:\\Klär", calls[0].In("projectPath"));
    // In() gives the text as the log's UTF-8, AnsiIn() turns it back into the bytes that the
    // caller passed.
    EXPECT_EQ("C:\\Kl\xE4r", calls[0].AnsiIn("projectPath"));
    EXPECT_NE(std::string::npos, calls[0]["why"].get<std::string>().find("C:\\Klär")) << calls[0].Entry().dump();
}

TEST(EngineLoad, FileErrorsNameTheFile)
{
    EXPECT_EQ(-1, q9sim_LoadFile(FixturePath("broken.json").c_str()));
    // Copied before the next load puts its own error in place.
    const std::string error = q9sim_LastError();
    EXPECT_NE(std::string::npos, error.find("broken.json")) << error;
    EXPECT_NE(std::string::npos, error.find("line 3")) << error;
    EXPECT_EQ(-1, q9sim_LoadFile(FixturePath("missing.json").c_str()));
    EXPECT_NE(nullptr, std::strstr(q9sim_LastError(), "cannot open"));
}

TEST_F(EngineTest, ControlTextsArePerThreadAndSurviveTheThreadsEnd)
{
    std::string seen;
    std::thread worker([&] {
        EXPECT_EQ(0u, q9sim_Id("CPU1/Nowhere"));
        // Copied into a string of the test, because the text belongs to the worker thread and is
        // checked after that thread has ended.
        seen = q9sim_LastError();
        EXPECT_STREQ("CPU1/Level", q9sim_Path(Id("CPU1/Level")));
    });
    // The join comes before seen is read, so the two threads never use it at the same time.
    worker.join();
    EXPECT_NE(std::string::npos, seen.find("CPU1/Nowhere"));
    // The worker's failed lookup must not show up in this thread's error text.
    EXPECT_EQ(nullptr, std::strstr(q9sim_LastError(), "CPU1/Nowhere"));
    EXPECT_NE(0u, Id("CPU2"));
}
