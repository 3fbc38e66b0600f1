// The bundled lion beside the bundled stable in the free-play park, run headless with the game's
// AI systems started as in a run: the doors the stable gets when it is placed are listed by the
// lion's scans and rated once it seeks shelter; in the rain it goes into the stable, and in a heat
// wave the lion, growing hot, goes through one of them for the shade and its panel says it is too
// hot. No error line is written.
#include "BundledAIParkFixture.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/ObjectLinks.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/ActorControllerPredicates.h"
#include "game/services/MessageSystem.h"
#include "game/services/ObjectAction.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bundledanimalshelter
{
constexpr AnimCode kShelterGoDoor = 107;

class BundledAnimalShelter : public BundledAIPark
{
protected:
    // The lion, content in every need, and the stable with the doors the build system gives it.
    void PlaceLionBesideStable()
    {
        lion = Create(L"lion", L"animal", -600.0f, 0.0f);
        stable = Create(L"stable", L"building", 600.0f, 0.0f);
        ASSERT_TRUE(lion && stable);
        AppGameObject::CreateDoors(stable, false);
        NavigationController::SetGravityMode(lion, true);
        for (const NeedCode need : *lion->NeedCodeListAt(NEEDLIST))
        {
            Satisfaction(lion, need) = 1.0f;
        }
    }

    // The listed doors that lead into the stable.
    int ListedStableDoors() const
    {
        const auto* doors = FindValue<VariableMap::ULongList>(*lion, LISTDOOR);
        return doors ? static_cast<int>(
                           std::count_if(doors->begin(), doors->end(),
                                         [&](std::uint32_t door)
                                         { return FindLinkedObjectIdWithFlag(door, BUILDING) == stable->GetId(); }))
                     : 0;
    }

    // The listed doors that lead into the stable and are rated above 0.
    int RatedStableDoors() const
    {
        const auto* doors = FindValue<VariableMap::ULongList>(*lion, LISTDOOR);
        const auto* ratings = FindValue<VariableMap::FloatList>(*lion, LISTDOORVALUE);
        if (!doors || !ratings)
        {
            return 0;
        }
        int rated = 0;
        for (std::size_t i = 0; i < std::min(doors->size(), ratings->size()); ++i)
        {
            if ((*ratings)[i] > 0.0f && FindLinkedObjectIdWithFlag((*doors)[i], BUILDING) == stable->GetId())
            {
                ++rated;
            }
        }
        return rated;
    }

    GameObjectPtr lion;
    GameObjectPtr stable;
};

TEST_F(BundledAnimalShelter, OnAMildDayTheDoorsWaitUnratedAndInTheRainTheLionShelters)
{
    log->Clear();
    PlaceLionBesideStable();
    // A lion that bears weather up to one half.
    lion->EmplaceVariable<VariableMap::Float>(MAXWEATHER).first->value = 0.5f;

    // A mild day: the lion lists the stable's doors but spends no path search on them.
    ASSERT_TRUE(RunUntilTrue([&] { return ListedStableDoors() == 2; }, 300)) << "the stable's doors are never listed";
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(RatedStableDoors(), 0) << "nothing asked for shelter, yet the doors were rated";
    EXPECT_FALSE(HasRoofedBuildingDoor(lion));

    // Rain beyond what it bears: its shelter search starts the doors' rating over, and it goes
    // through one of them into the roofed stable.
    CAIWeatherSystemImpl* weather = AIWEATHERSYSTEM();
    weather->m_Weather = 0.9f;
    weather->m_TargetWeather = 0.9f;
    const bool sheltering =
        RunUntilTrue([&] { return NavigationController::GetTargetAnim(lion) == kShelterGoDoor; }, 300);
    const bool rated = HasRoofedBuildingDoor(lion);
    weather->m_Weather = 0.0f;
    weather->m_TargetWeather = 0.0f;
    ASSERT_TRUE(sheltering) << "in the rain the lion never seeks the stable";
    EXPECT_TRUE(rated);
    EXPECT_EQ(FindLinkedObjectIdWithFlag(*lion->ULongAt(INTERACTORID), BUILDING), stable->GetId());
    EXPECT_EQ(log->Errors(L""), 0);
}

TEST_F(BundledAnimalShelter, InAHeatWaveTheHotLionGoesIntoTheStableForShade)
{
    log->Clear();
    // A heat wave well above the lion's 42 degrees.
    ASSERT_NO_FATAL_FAILURE(StartHeatWave(55.0f, 60.0f, 58.0f));
    PlaceLionBesideStable();

    // The heat is its own: the temperature rating falls to 0 and the felt heat climbs.
    ASSERT_TRUE(RunUntilTrue([&] { return *lion->FloatAt(HEAT) > 0.25f; }, 400)) << "the lion never grows hot";
    EXPECT_LT(*lion->FloatAt(SATTEMPERATURE), 0.5f);
    EXPECT_FALSE(*lion->BoolAt(LOWTEMPERATURE)) << "too warm, not too cold";

    // Hot beyond a quarter, it heads for a door of the roofed stable.
    const float before = Distance2D(lion, stable);
    ASSERT_TRUE(RunUntilTrue([&] { return NavigationController::GetTargetAnim(lion) == kShelterGoDoor; }, 300))
        << "the hot lion never seeks the stable's shade";
    const std::uint32_t door = *lion->ULongAt(INTERACTORID);
    EXPECT_EQ(FindLinkedObjectIdWithFlag(door, BUILDING), stable->GetId()) << "through a door of the stable";
    RunUntil([] { return false; }, 100);
    EXPECT_LT(Distance2D(lion, stable), before) << "it walks towards the stable";

    // Past a felt heat of one half the player is warned once, and its panel, asked for four lines
    // as the information screen does, heads with the heat.
    ASSERT_GT(*lion->FloatAt(HEAT), 0.5f);
    const std::deque<MessageSystem::tMessage>& news = MESSAGESYSTEM()->GetLog();
    EXPECT_EQ(std::count_if(news.begin(), news.end(),
                            [&](const MessageSystem::tMessage& message)
                            { return message.label == L"riskdieofsunstroke" && message.objectId == lion->GetId(); }),
              1);
    UpdateObjectStatusMessages(lion, 4);
    const MessageSystem::ObjectMessageList* listed = MESSAGESYSTEM()->GetObjectMessageList(lion->GetId());
    ASSERT_NE(listed, nullptr);
    EXPECT_NE(std::find_if(listed->begin(), listed->end(),
                           [](const MessageSystem::tMessageLocal& line) { return line.label == L"highheat"; }),
              listed->end());
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace bundledanimalshelter
