// What a visitor tells the player: the information panel's lines in priority order up to the
// count asked for, "happy" when nothing is wrong, a threat before everything, no park ratings
// for rioters, no complaint about a need being served, and one indication over its head.
#include "VisitorFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/LogFormat.h"
#include "game/ai/VisitorAIController.h"
#include "game/services/MessageSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr NeedCode kStatusTestEat = 36;
constexpr NeedCode kStatusTestDrink = 37;
constexpr NeedCode kStatusTestToilet = 35;
constexpr NeedCode kStatusTestRide = 39;
constexpr AnimCode kStatusTestEatAnimation = 201;

// The threat search of the flight rules stands in: it names the object the test says.
class ThreatenedVisitorController : public VisitorAIController
{
public:
    std::uint32_t FindEscapeTarget(const GameObjectPtr&) override { return threat; }
    std::uint32_t threat = 0;
};

class VisitorStatusTest : public ActorFixture<ThreatenedVisitorController>
{
protected:
    void SetUp() override
    {
        ActorFixture::SetUp();
        // Every label the visitor can show is a known overlay indication, so each change is taken
        // at once and its value lands in the overlay amount.
        GRAPHICSYSTEM()->indications = std::make_unique<IndicationSystem>();
        for (const wchar_t* label : {L"threat", L"money", L"wait", L"eat", L"drink", L"toilet", L"lowanimalworld",
                                     L"diversitydrink", L"satdecoration", L"cleanness"})
        {
            GRAPHICSYSTEM()->indications->AddIndicationEntry(label, true);
        }
    }

    // A visitor with the needs at these satisfactions (NEEDLIST in order) that can show an
    // indication.
    GameObjectPtr Visitor(std::uint32_t id, const std::vector<std::pair<NeedCode, float>>& needs)
    {
        GameObjectPtr visitor = Actor(id, 2);
        visitor->AddBool("visitor", true);
        GiveVisitorNeeds(visitor, needs);
        visitor->AddWString("indicationobjectvisualisation", L"");
        visitor->AddBool("indicationobjectchange", false);
        visitor->AddFloat("indicationoverlayamount", 0.0f);
        visitor->AddULong("interactorid", 0);
        return visitor;
    }
    GameObjectPtr Offering(std::uint32_t id, NeedCode need)
    {
        GameObjectPtr object = MakeObject(id);
        object->AddFloat(NeedCodes::MakeKeyName("offer", need).c_str(), 1.0f);
        return object;
    }
    static void SetSatisfaction(const GameObjectPtr& visitor, NeedCode need, float value)
    {
        *visitor->FloatAt(NeedCodes::GetKey(NeedKey::Sat, need)) = value;
    }

    struct Line
    {
        std::wstring label;
        std::vector<std::wstring> parameters;
        bool operator==(const Line&) const = default;
    };
    static std::vector<Line> Lines(const GameObjectPtr& visitor)
    {
        std::vector<Line> out;
        if (const MessageSystem::ObjectMessageList* list = MESSAGESYSTEM()->GetObjectMessageList(visitor->GetId()))
        {
            for (const MessageSystem::tMessageLocal& message : *list)
            {
                out.push_back({message.label, message.parameters});
            }
        }
        return out;
    }
    static std::vector<std::wstring> Labels(const GameObjectPtr& visitor)
    {
        std::vector<std::wstring> out;
        for (const Line& line : Lines(visitor))
        {
            out.push_back(line.label);
        }
        return out;
    }
    static std::wstring Shown(const GameObjectPtr& visitor)
    {
        return *visitor->WStringAt(INDICATIONOBJECTVISUALISATION);
    }
};

TEST_F(VisitorStatusTest, ThePanelListsTheFirstStatusesInOrderUpToTheCountAndHappyWhenNothingIsWrong)
{
    // Six statuses apply: two needs (a ride need is not one that is listed), the animals seen,
    // the drinks on offer, the decoration and the cleanness.
    GameObjectPtr visitor = Visitor(1, {{kStatusTestRide, 0.1f}, {kStatusTestEat, 0.2f}, {kStatusTestDrink, 0.3f}});
    visitor->AddFloat("animalworld", 0.25f);
    visitor->AddFloat("satdiversitydrink", 0.75f);
    visitor->AddFloat("satdecoration", 0.1f);
    visitor->AddFloat("satcleanness", 0.2f);
    visitor->AddFloat("satplants", 0.5f);
    const std::wstring eat = FloatToWString(0.2f);
    const std::wstring drink = FloatToWString(0.3f);
    const std::wstring animals = FloatToWString(0.25f);
    const std::wstring drinks = FloatToWString(0.75f);

    controller.UpdateStatusMessages(visitor, 4);
    EXPECT_EQ(
        Lines(visitor),
        (std::vector<Line>{
            {L"eat", {eat}}, {L"drink", {drink}}, {L"lowanimalworld", {animals}}, {L"diversitydrink", {drinks}}}));

    // A larger count lists all six, replacing the earlier lines.
    controller.UpdateStatusMessages(visitor, 10);
    EXPECT_EQ(Labels(visitor), (std::vector<std::wstring>{L"eat", L"drink", L"lowanimalworld", L"diversitydrink",
                                                          L"satdecoration", L"cleanness"}));

    // Once all is well only "happy" remains.
    for (const KeyId key : {ANIMALWORLD, SATDIVERSITYDRINK, SATDECORATION, SATCLEANNESS})
    {
        *visitor->FloatAt(key) = 1.0f;
    }
    SetSatisfaction(visitor, kStatusTestEat, 0.5f);
    SetSatisfaction(visitor, kStatusTestDrink, 0.9f);
    controller.UpdateStatusMessages(visitor, 4);
    EXPECT_EQ(Lines(visitor), (std::vector<Line>{{L"happy", {}}}));

    // A negative count changes nothing.
    controller.UpdateStatusMessages(visitor, -1);
    EXPECT_EQ(Labels(visitor), std::vector<std::wstring>{L"happy"});
}

TEST_F(VisitorStatusTest, AThreatComesBeforeADiseaseAndADiseaseEndsTheList)
{
    GameObjectPtr lion = MakeObject(50);
    lion->AddWString("objectname", L"Leo");
    GameObjectPtr visitor = Visitor(1, {{kStatusTestEat, 0.1f}});
    visitor->AddString("disease", "flu");
    visitor->AddFloat("satdecoration", 0.1f);

    controller.threat = lion->GetId();
    controller.UpdateStatusMessages(visitor, 4);
    EXPECT_EQ(Lines(visitor), (std::vector<Line>{{L"threat", {L"Leo"}}}));
    controller.UpdateStatusMessages(visitor, 0);
    EXPECT_EQ(Shown(visitor), L"threat");

    // A threat that is gone already does not count.
    controller.threat = 99;
    controller.UpdateStatusMessages(visitor, 4);
    EXPECT_EQ(Lines(visitor), (std::vector<Line>{{L"flu", {}}}));
    // The disease has no symbol: the indication is only cleared.
    controller.UpdateStatusMessages(visitor, 0);
    EXPECT_EQ(Shown(visitor), L"");

    // Without money a lacking drink, food or toilet says "money" and nothing else.
    controller.threat = 0;
    visitor->StringAt(DISEASE)->clear();
    visitor->AddBool("moneyrunout", true);
    controller.UpdateStatusMessages(visitor, 4);
    EXPECT_EQ(Labels(visitor), std::vector<std::wstring>{L"money"});
}

TEST_F(VisitorStatusTest, ARioterIsNeverShownTheParksRatingsButStillItsNeeds)
{
    GameObjectPtr visitor = Visitor(1, {{kStatusTestToilet, 0.4f}});
    visitor->AddBool("rioter", true);
    visitor->AddFloat("animalworld", 0.1f);
    visitor->AddFloat("satcleanness", 0.1f);
    visitor->AddFloat("satdiversitydrink", 0.5f);

    controller.UpdateStatusMessages(visitor, 4);
    EXPECT_EQ(Labels(visitor), std::vector<std::wstring>{L"toilet"});

    SetSatisfaction(visitor, kStatusTestToilet, 0.9f);
    controller.UpdateStatusMessages(visitor, 4);
    EXPECT_EQ(Labels(visitor), std::vector<std::wstring>{L"happy"});

    *visitor->BoolAt(RIOTER) = false;
    controller.UpdateStatusMessages(visitor, 4);
    EXPECT_EQ(Labels(visitor), (std::vector<std::wstring>{L"lowanimalworld", L"diversitydrink", L"cleanness"}));
}

TEST_F(VisitorStatusTest, ANeedBeingServedWhereTheVisitorStandsIsNotComplainedOf)
{
    GameObjectPtr snackBar = Offering(20, kStatusTestEat);
    GameObjectPtr restaurant = Offering(21, kStatusTestEat);
    restaurant->AddBool("building", true);
    GameObjectPtr door = MakeObject(22);
    door->AddBool("door", true);
    Link(door, restaurant);
    GameObjectPtr fountain = Offering(23, kStatusTestDrink);

    struct Case
    {
        const char* what;
        std::uint32_t interactor;
        std::vector<std::wstring> labels;
    };
    const Case cases[] = {
        {"nowhere", 0, {L"eat", L"drink"}},
        {"at a snack bar", 20, {L"drink"}},
        {"at the door of a restaurant", 22, {L"drink"}},
        {"at a fountain", 23, {L"eat"}},
        {"at an interactor that is gone", 77, {L"eat", L"drink"}},
    };
    GameObjectPtr visitor = Visitor(1, {{kStatusTestEat, 0.2f}, {kStatusTestDrink, 0.2f}});
    for (const Case& c : cases)
    {
        *visitor->ULongAt(INTERACTORID) = c.interactor;
        controller.UpdateStatusMessages(visitor, 4);
        EXPECT_EQ(Labels(visitor), c.labels) << c.what;
    }
}

TEST_F(VisitorStatusTest, TheIndicationShowsOnlyTheFirstStatusAndWhatTheVisitorIsBusyWithComesFirst)
{
    GameObjectPtr visitor = Visitor(1, {{kStatusTestEat, 0.3f}, {kStatusTestDrink, 0.2f}});
    visitor->AddFloat("satcleanness", 0.1f);
    MESSAGESYSTEM()->AddObjectMessage(L"earlier", visitor->GetId());

    controller.UpdateStatusMessages(visitor, 0);
    EXPECT_EQ(Shown(visitor), L"eat");
    EXPECT_FLOAT_EQ(*visitor->FloatAt(INDICATIONOVERLAYAMOUNT), 0.3f);
    // The indication leaves the panel's lines alone.
    EXPECT_EQ(Labels(visitor), std::vector<std::wstring>{L"earlier"});

    // Eating, still hungry: eat shows even before a threat.
    GameObjectPtr lion = MakeObject(50);
    controller.threat = lion->GetId();
    *visitor->AnimCodeAt(ANIMATION) = kStatusTestEatAnimation;
    SetSatisfaction(visitor, kStatusTestEat, 0.45f);
    controller.UpdateStatusMessages(visitor, 0);
    EXPECT_EQ(Shown(visitor), L"eat");
    EXPECT_FLOAT_EQ(*visitor->FloatAt(INDICATIONOVERLAYAMOUNT), 0.45f);
    // Once fed enough, the threat.
    SetSatisfaction(visitor, kStatusTestEat, 0.6f);
    controller.UpdateStatusMessages(visitor, 0);
    EXPECT_EQ(Shown(visitor), L"threat");

    // A content visitor shows nothing and gets no line.
    controller.threat = 0;
    *visitor->AnimCodeAt(ANIMATION) = kAnimStand;
    SetSatisfaction(visitor, kStatusTestDrink, 1.0f);
    *visitor->FloatAt(SATCLEANNESS) = 1.0f;
    MESSAGESYSTEM()->ClearObjectMessages(visitor->GetId());
    controller.UpdateStatusMessages(visitor, 0);
    EXPECT_EQ(Shown(visitor), L"");
    EXPECT_EQ(MESSAGESYSTEM()->GetObjectMessageList(visitor->GetId()), nullptr);
}
} // namespace
