// The project named by Q9SIM_PROJECT loads at the engine's first use (one process per case).
#include <cstdlib>

#include "EngineTest.h"

TEST(EngineStartup, TheProjectOfTheEnvironmentIsLoadedAtFirstUse)
{
    ASSERT_EQ(0, _putenv(("Q9SIM_PROJECT=" + FixturePath("plant.json")).c_str()));
    ObjectId task = 0;
    EXPECT_EQ(0u, Number(iec_TasksGet(M_FIRST, q9sim_Id("CPU1"), &task, kNoTransaction)));
    EXPECT_EQ(q9sim_Id("CPU1/OB1"), task);
    EXPECT_STREQ("", q9sim_StartupError());
}

TEST(EngineStartup, AProjectThatDoesNotLoadLeavesAnEmptyEngineAndSaysWhy)
{
    ASSERT_EQ(0, _putenv(("Q9SIM_PROJECT=" + FixturePath("broken.json")).c_str()));
    EXPECT_EQ(0u, q9sim_Id("CPU1"));
    const std::string error = q9sim_StartupError();
    EXPECT_NE(std::string::npos, error.find("broken.json")) << error;
}
