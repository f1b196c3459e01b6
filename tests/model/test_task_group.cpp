// Tasks and processing groups: records, element lists, the group's task and sources.
#include "IecBlock.h"
#include "IecConnection.h"
#include "IecProcGroupElement.h"
#include "IecProcessingGroup.h"
#include "IecSource.h"
#include "IecTask.h"
#include "IecTaskElement.h"
#include "InvalidArgException.h"
#include "ModelTest.h"

using namespace Modela;

TEST_F(ModelTest, TaskListsItsElementsWithTheirKinds)
{
    CIecTask* pTask = Get<CIecTask>("CPU1/OB1");
    ClearCalls();
    EXPECT_EQ("OB1", pTask->GetName());
    EXPECT_EQ(1u, Calls("iec_TaskRead"));
    // The list belongs to the task and is returned again by later calls, as the pointer comparison
    // below shows. Callers must not delete it.
    const TVectorOidAndTypes* pElements = pTask->GetTaskElementIds(IEC_SELECT_ALL);
    ASSERT_EQ(2u, pElements->size());
    EXPECT_EQ(IEC_OBJ_PROCESSING_GROUP, pElements->at(0).GetType());
    EXPECT_EQ(IEC_OBJ_FUNCTION_BLOCK, pElements->at(1).GetType());
    // A task may list a block directly, even one from a chart inside a chart, next to whole
    // processing groups.
    EXPECT_EQ(Id("CPU1/Tank/Sub/Inner"), pElements->at(1).GetId());
    EXPECT_EQ((std::vector<std::string>{"Tank", "Inner"}), Names(*pTask->GetChildren(nullptr)));
    EXPECT_EQ(pElements, pTask->GetTaskElementIds(IEC_SELECT_ALL));
    EXPECT_EQ(2u, Calls("iec_TaskElementsGet"));  // 0 and 166, once

    const std::unique_ptr<std::vector<IIecTaskElement*>> elements = pTask->GetTaskElements();
    ASSERT_EQ(2u, elements->size());
    // The list holds interface pointers, so they are cast to CIecObject before they are compared.
    // The first is the group under OB1, not the chart of the same name under the CPU; the match
    // shows that the manager hands out one object per id.
    EXPECT_EQ(Object("CPU1/OB1/Tank"), dynamic_cast<CIecObject*>(elements->at(0)));
    EXPECT_EQ(Object("CPU1/Tank/Sub/Inner"), dynamic_cast<CIecObject*>(elements->at(1)));
    ASSERT_NE(nullptr, pTask->GetTimeStamp());
}

TEST_F(ModelTest, TaskWithoutElements)
{
    CIecTask* pTask = Get<CIecTask>("CPU1/OB35");
    ClearCalls();
    EXPECT_TRUE(pTask->GetChildren(nullptr)->empty());
    EXPECT_TRUE(pTask->GetTaskElements()->empty());
    // Two requests, one engine call: an empty list counts as read too. Taking "empty" for "not
    // read yet" would ask the engine again each time.
    EXPECT_EQ(1u, Calls("iec_TaskElementsGet"));
}

TEST_F(ModelTest, TaskAndGroupTakeNoChildrenFilter)
{
    CIecTask* pTask = Get<CIecTask>("CPU1/OB1");
    CIecProcessingGroup* pGroup = Get<CIecProcessingGroup>("CPU1/OB1/Tank");
    // An empty filter is refused just like a filled one. This differs from the resource, where an
    // empty filter gives an empty list; here null is the accepted argument.
    const CIecObject::TKinds none, blocks{IEC_OBJ_FUNCTION_BLOCK};
    ClearCalls();
    for (const CIecObject::TKinds* pFilter : {&none, &blocks}) {
        EXPECT_THROW_MESSAGE(pTask->GetChildren(pFilter), YAV::CInvalidArgException,
                             "Invalid argument exception: pvectorFilter != NULL not yet supported.");
        EXPECT_THROW_MESSAGE(pGroup->GetChildren(pFilter), YAV::CInvalidArgException,
                             "Invalid argument exception: pvectorFilter != NULL not yet supported.");
    }
    EXPECT_THROW_MESSAGE(pTask->GetTaskElementIds(8), YAV::CInvalidArgException,
                         "Invalid argument exception: <Filter> must be IEC_SELECT_ALL.");
    EXPECT_THROW_MESSAGE(pGroup->GetProcGroupElementIds(10), YAV::CInvalidArgException,
                         "Invalid argument exception: <Filter> must be IEC_SELECT_ALL.");
    // The arguments are checked first, so a refused request costs no engine call and leaves no
    // half-read list behind.
    EXPECT_EQ(0u, AllCalls());
}

TEST_F(ModelTest, GroupReadsItsRecordTaskAndBlocksOnce)
{
    CIecProcessingGroup* pGroup = Get<CIecProcessingGroup>("CPU1/OB1/Tank");
    ClearCalls();
    EXPECT_EQ("Tank", pGroup->GetName());
    EXPECT_EQ("runs the tank", pGroup->GetSecondText());
    // A group has both its name and its second text in its own record. One iec_ProcessingGroupRead
    // serves the two getters and the properties stay unread.
    EXPECT_EQ(0u, Calls("gl_ObjectPropertiesGet"));
    EXPECT_EQ(1u, Calls("iec_ProcessingGroupRead"));
    // A group has no time stamp, whereas the task above it does.
    EXPECT_EQ(nullptr, pGroup->GetTimeStamp());

    EXPECT_EQ(Id("CPU1/OB1"), pGroup->GetTaskId());
    EXPECT_EQ(pGroup->GetTask(), pGroup->GetTask());
    // GetTaskId and both GetTask requests share the task id read by the first of them.
    EXPECT_EQ(1u, Calls("iec_ProcessingGroupTaskGet"));

    EXPECT_EQ((std::vector<std::string>{"Sum", "Ctrl"}), Names(*pGroup->GetChildren(nullptr)));
    const std::unique_ptr<std::vector<IIecProcGroupElement*>> elements = pGroup->GetProcGroupElements();
    ASSERT_EQ(2u, elements->size());
    EXPECT_EQ(Object("CPU1/Tank/Ctrl"), dynamic_cast<CIecBlock*>(elements->at(1)));
    // Two blocks take two calls, the second of which ends the list. Children and group elements
    // are both built from this one list.
    EXPECT_EQ(2u, Calls("iec_ProcessingGroupBlocksGet"));

    // A group feeds nothing.
    EXPECT_TRUE(pGroup->GetSinks()->empty());
    EXPECT_TRUE(pGroup->GetSinkConnections()->empty());
    // Through the sink interface the group must give the same answers as through its own class.
    IIecSink* pSink = pGroup;
    EXPECT_EQ("Tank", pSink->GetName());
    EXPECT_TRUE(pSink->GetSinks()->empty());
}

TEST_F(ModelTest, GroupSourcesAreReadOnceUntilReset)
{
    CIecProcessingGroup* pGroup = Get<CIecProcessingGroup>("CPU1/OB1/Tank");
    ClearCalls();
    const std::unique_ptr<std::vector<IIecSource*>> sources = pGroup->GetSources();
    // The second source has no object behind it. It keeps its place in the list as a null entry,
    // so callers must test each pointer before using it.
    EXPECT_EQ((std::vector<std::string>{"Level", "(null)"}), Names(*sources));
    const std::unique_ptr<std::vector<CIecConnection*>> connections = pGroup->GetSourceConnections();
    // Sources and source connections come from the same reading: two sources, two calls, and
    // nothing more for the second getter.
    EXPECT_EQ(2u, Calls("iec_SourcesGetV6_0"));
    EXPECT_EQ(2u, Manager()->GetConnectionCount());
    // A source without an object is still described by its connection, which keeps the reference
    // as text. The sink end is the group itself, given both as an id with its kind and as an
    // object.
    CIecConnection* pTextual = connections->at(1);
    EXPECT_EQ("Other\\Release", pTextual->GetTextualRef());
    EXPECT_EQ(Id("CPU1/OB1/Tank"), pTextual->GetSinkEnd().GetId());
    EXPECT_EQ(IEC_OBJ_PROCESSING_GROUP, pTextual->GetSinkEnd().GetType());
    EXPECT_EQ(pGroup, dynamic_cast<CIecProcessingGroup*>(pTextual->GetSink()));

    // After the reset the next request reads the sources again, so the count goes from 2 to 4. The
    // manager finds the existing connections instead of making new ones: the pointers are equal,
    // the number stays 2, and connections taken before the reset remain usable.
    pGroup->ResetSources();
    EXPECT_EQ(*connections, *pGroup->GetSourceConnections());
    EXPECT_EQ(4u, Calls("iec_SourcesGetV6_0"));
    EXPECT_EQ(2u, Manager()->GetConnectionCount());
}
