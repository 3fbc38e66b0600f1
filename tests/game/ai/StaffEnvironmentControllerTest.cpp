// How clean a staff member finds its surroundings: the settings, the dirt of the surveyed square
// against MINCLEANNESS, and what a failed survey or a staff member without the rating gets.
#include "EnvironmentFixture.h"

#include "game/ai/StaffEnvironmentController.h"

#include <string>

namespace
{
class StaffEnvironmentControllerTest : public EnvironmentFixture
{
protected:
    GameObjectPtr Staff(float minimum)
    {
        GameObjectPtr staff = Subject("staff");
        staff->AddFloat("satcleanness", 0.25f);
        staff->AddFloat("mincleanness", minimum);
        return staff;
    }
    // A controller whose settings object holds the text's settings.
    void Configure(StaffEnvironmentController& controller, const std::string& settings)
    {
        WriteData("datatypes.ini", "controller = string_vector\ninterval = long\nweightcleanness = float\n"
                                   "rangecleanness = float\n");
        WriteData("controller/staffenvironment.ini", settings);
        StartStore();
        controller.SetName("staffenvironment");
        ASSERT_TRUE(controller.ReadBaseSettings());
        ASSERT_TRUE(controller.ReadSettings());
    }
};

TEST_F(StaffEnvironmentControllerTest, DirtAroundAgainstTheMinimumCleanness)
{
    StaffEnvironmentController controller;
    Configure(controller, "interval = 3\n");
    EXPECT_EQ(controller.GetWeightCleanness(), 1.0f);
    EXPECT_EQ(controller.GetRangeCleanness(), 1.0f);
    struct Case
    {
        const char* what;
        float minimum;
        float dirt;
        bool surveyed;
        float expected;
    };
    const Case cases[] = {
        {"one dropping of 0.3 at the minimum 0.7", 0.7f, 0.3f, true, 0.5f},
        {"a clean cell", 0.7f, 0.0f, true, 1.0f},
        {"dirt beyond everything reads cleanness 0, not below", 0.0f, 5.0f, true, 0.5f},
        {"cleanness 0.1 at the minimum 0", 0.0f, 0.9f, true, 1.0f},
        {"nothing to survey counts as dirty", 0.7f, 0.0f, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        g_environmentWorld.figures.dirt = c.dirt;
        g_environmentWorld.surveyAnswers = c.surveyed;
        g_environmentWorld.surveyRanges.clear();
        GameObjectPtr staff = Staff(c.minimum);
        controller.UpdateObject(staff);
        EXPECT_NEAR(*staff->FloatAt(SATCLEANNESS), c.expected, 1e-5f) << c.what;
        // The default range surveys the cell under the staff member alone.
        ASSERT_EQ(g_environmentWorld.surveyRanges.size(), 1u) << c.what;
        EXPECT_EQ(g_environmentWorld.surveyRanges[0], 1.0f) << c.what;
    }

    // Without a minimum the staff member is content, and without the rating nothing is surveyed.
    g_environmentWorld.surveyRanges.clear();
    GameObjectPtr carefree = Subject("staff");
    carefree->AddFloat("satcleanness", 0.25f);
    controller.UpdateObject(carefree);
    EXPECT_EQ(*carefree->FloatAt(SATCLEANNESS), 1.0f);
    GameObjectPtr unrated = Subject("staff");
    unrated->AddFloat("mincleanness", 0.5f);
    controller.UpdateObject(unrated);
    EXPECT_FALSE(unrated->HasFloat(SATCLEANNESS));
    EXPECT_TRUE(g_environmentWorld.surveyRanges.empty());
}

TEST_F(StaffEnvironmentControllerTest, TheSettingsWeighAndWidenTheSurvey)
{
    StaffEnvironmentController controller;
    Configure(controller, "weightcleanness = 2\nrangecleanness = 250\n");
    EXPECT_EQ(controller.GetWeightCleanness(), 2.0f);
    EXPECT_EQ(controller.GetRangeCleanness(), 250.0f);
    g_environmentWorld.figures.dirt = 0.15f;
    GameObjectPtr staff = Staff(0.7f);
    controller.UpdateObject(staff);
    EXPECT_NEAR(*staff->FloatAt(SATCLEANNESS), 0.5f, 1e-5f);
    ASSERT_EQ(g_environmentWorld.surveyRanges.size(), 1u);
    EXPECT_EQ(g_environmentWorld.surveyRanges[0], 250.0f);
}
} // namespace
