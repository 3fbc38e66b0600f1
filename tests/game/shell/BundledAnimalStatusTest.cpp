// The bundled big cats in the free-play park, run headless with the game's AI systems started as
// in a run: the environment controller rates the leopard's surroundings, and when a hit has left
// it cut its information panel lists the disease first, then what its surroundings lack, never
// "happy". No error line is written.
#include "BundledAIParkFixture.h"

#include "base/Application/LanguageImpl.h"
#include "game/services/MessageSystem.h"
#include "game/services/ObjectAction.h"

#include <algorithm>
#include <string>
#include <vector>

namespace bundledanimalstatus
{

class BundledAnimalStatus : public BundledAIPark
{
};

TEST_F(BundledAnimalStatus, TheStatusOfAHurtLeopardReachesItsPanel)
{
    log->Clear();
    // The lion stands well beyond the leopard's escape distance (1600), so no threat heads its list.
    GameObjectPtr lion = Create(L"lion", L"animal", -2500.0f, 0.0f);
    GameObjectPtr leopard = Create(L"leopard", L"animal\\cats", 300.0f, 0.0f);
    ASSERT_TRUE(lion && leopard);
    for (const GameObjectPtr& animal : {lion, leopard})
    {
        NavigationController::SetGravityMode(animal, true);
        for (const NeedCode need : *animal->NeedCodeListAt(NEEDLIST))
        {
            Satisfaction(animal, need) = 1.0f;
        }
    }
    // The park runs: the environment controller rates the leopard's bare, unplanted enclosure.
    RunUntil([] { return false; }, 300);
    ASSERT_TRUE(leopard->HasFloat(SATPLANTS));
    const std::wstring selected = LANGUAGE()->GetSelectedFolder();

    // A hit leaves it cut; its panel asks for four lines as the information screen does.
    *leopard->StringAt(DISEASE) = "cut";
    UpdateObjectStatusMessages(leopard, 4);
    const MessageSystem::ObjectMessageList* listed = MESSAGESYSTEM()->GetObjectMessageList(leopard->GetId());
    ASSERT_NE(listed, nullptr);
    ASSERT_FALSE(listed->empty());
    EXPECT_EQ(listed->front().label, L"disease");
    ASSERT_EQ(listed->front().parameters.size(), 2u);
    EXPECT_FALSE(listed->front().parameters[0].empty()) << "the disease's name";
    EXPECT_LE(listed->size(), 4u);
    std::vector<std::wstring> labels;
    for (const MessageSystem::tMessageLocal& message : *listed)
    {
        labels.push_back(message.label);
    }
    if (*leopard->FloatAt(SATPLANTS) < 0.5f)
    {
        EXPECT_NE(std::find(labels.begin(), labels.end(), L"satplants"), labels.end()) << "the plants it misses";
    }
    EXPECT_EQ(std::find(labels.begin(), labels.end(), L"happy"), labels.end());
    EXPECT_EQ(LANGUAGE()->GetSelectedFolder(), selected) << "the screens' folder is given back";

    // Healed, the next request replaces the list: the disease is gone from it.
    leopard->StringAt(DISEASE)->clear();
    UpdateObjectStatusMessages(leopard, 4);
    listed = MESSAGESYSTEM()->GetObjectMessageList(leopard->GetId());
    ASSERT_NE(listed, nullptr);
    for (const MessageSystem::tMessageLocal& message : *listed)
    {
        EXPECT_NE(message.label, L"disease");
    }
    EXPECT_EQ(log->Errors(L""), 0);
}
} // namespace bundledanimalstatus
