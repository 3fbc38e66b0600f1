// Perishable objects: droppings last their DECAYSPEED's days, a hundred times fewer in rain;
// soluble ones dissolve in water; nothing decays on a network client or during a replay; an
// object without DECAY is never destroyed, and a DECAYSPEED that is no number ages nothing.
#include "PerishablesFixture.h"

#include "MinimalApplication.h"

#include "base/Application/BaseApplication.h"
#include "base/Network/RecordSystem.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "game/ai/DecayDestroyController.h"

#include <limits>

namespace
{
class DecayDestroyControllerTest : public PerishablesFixture
{
protected:
    void WriteTypes() override
    {
        WriteData("test/dropping.ini", "shit = 1\ndecayspeed = 0.5\n");
        WriteData("test/salt.ini", "soluble = 1\ndecayspeed = 0\n");
        WriteData("test/sugar.ini", "soluble = 1\nmaxwaterdepth = 20\ndecayspeed = 0\n");
        WriteData("test/stone.ini", "decayspeed = 0\n");
    }
    void TearDown() override
    {
        AIWEATHERSYSTEM()->m_Rain = 0.0f;
        RECORDSYSTEM()->SetReplayActive(false);
        PerishablesFixture::TearDown();
    }

    // Updates until the object is gone; the number of updates, or -1 after `most`.
    int UpdatesUntilGone(const GameObjectPtr& object, int most)
    {
        for (int i = 1; i <= most; ++i)
        {
            controller.UpdateObject(object);
            if (!IsLive(object))
            {
                return i;
            }
        }
        return -1;
    }

    DecayDestroyController controller;
};

TEST_F(DecayDestroyControllerTest, DroppingsLastTheirDaysAndFarFewerInRain)
{
    struct Case
    {
        const char* what;
        const wchar_t* type;
        float rain;
        float waterLevel; // the ground lies at 0
        int interval;
        int updates;
    };
    const Case cases[] = {
        // 0.5 a day: 2 game days of 500 ticks, at 250 ticks an update.
        {"a dropping in dry weather", L"dropping", 0.0f, -10.0f, 250, 4},
        // 0.02 days while it rains: 10 ticks.
        {"a dropping in the rain", L"dropping", 0.8f, -10.0f, 5, 2},
        {"a dropping in the rain, one update of 10 ticks", L"dropping", 0.8f, -10.0f, 10, 1},
        {"a soluble object in water: at once", L"salt", 0.0f, 5.0f, 50, 1},
        {"a soluble object within its tolerated depth stays", L"sugar", 0.0f, 15.0f, 50, -1},
        {"a soluble object deeper than tolerated dissolves", L"sugar", 0.0f, 25.0f, 50, 1},
    };
    for (const Case& c : cases)
    {
        AIWEATHERSYSTEM()->m_Rain = c.rain;
        TERRAIN()->m_WaterEnabled = true;
        TERRAIN()->m_WaterLevel = c.waterLevel;
        controller.SetUpdateInterval(c.interval);
        const GameObjectPtr object = Create(c.type);
        ASSERT_TRUE(object) << c.what;
        EXPECT_EQ(UpdatesUntilGone(object, 100), c.updates) << c.what;
    }
}

TEST_F(DecayDestroyControllerTest, OnlyTheGameStatesAuthorityDecays)
{
    controller.SetUpdateInterval(500);
    const GameObjectPtr dropping = Create(L"dropping");
    ASSERT_TRUE(dropping);
    MinimalApplication application;
    SetBaseApplication(&application);
    application.SetAppModeFlags(kAppModeClient);
    EXPECT_EQ(UpdatesUntilGone(dropping, 10), -1);
    application.SetAppModeFlags(kAppModeLocal);
    RECORDSYSTEM()->SetReplayActive(true);
    EXPECT_EQ(UpdatesUntilGone(dropping, 10), -1);
    EXPECT_EQ(*dropping->FloatAt(DECAY), 0.0f);
    RECORDSYSTEM()->SetReplayActive(false);
    EXPECT_EQ(UpdatesUntilGone(dropping, 10), 2);
    SetBaseApplication(nullptr);
}

TEST_F(DecayDestroyControllerTest, ObjectsWithoutDecayOrWithADamagedSpeedSurvive)
{
    controller.SetUpdateInterval(500);
    // No DECAY at all: however fast it should age, it is never written nor destroyed.
    const GameObjectPtr bare = MakeObject(900);
    bare->AddFloat("decayspeed", 100.0f);
    bare->AddBool("shit", true);
    EXPECT_TRUE(controller.AttachObject(bare));
    EXPECT_EQ(UpdatesUntilGone(bare, 5), -1);
    EXPECT_FALSE(bare->HasFloat(DECAY));
    EXPECT_EQ(CountDebug(L"has no DECAY"), 1);

    const GameObjectPtr damaged = Create(L"stone");
    ASSERT_TRUE(damaged);
    *damaged->FloatAt(DECAYSPEED) = std::numeric_limits<float>::quiet_NaN();
    controller.AttachObject(damaged);
    EXPECT_EQ(UpdatesUntilGone(damaged, 5), -1);
    EXPECT_EQ(*damaged->FloatAt(DECAY), 0.0f);
    EXPECT_EQ(CountDebug(L"is not a number; taken as 0"), 1);
}
} // namespace
