// The bundled lions breed, grow up and leave a cadaver: the keys the life cycle reads are typed,
// and the lion, the lioness, the cub and the cadaver carry what it needs.
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/StateMachine.h"
#include "base/time/CDateImpl.h"
#include "base/utils/MTRand.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/AnimalAIController.h"
#include "game/ai/DecayDestroyController.h"
#include "game/ai/NavigationController.h"
#include "game/objects/AppGameObjectNeeds.h"
#include "game/services/MessageSystem.h"

#include "tests/support/BundledSchemaFixture.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr AnimCode kLifeCycleEatFleshAnim = 178; // "eatflesh"

class AnimalLifeCycleBundledTest : public BundledSchemaFixture
{
protected:
    void SetUp() override
    {
        BundledSchemaFixture::SetUp();
        GLOBALDATE()->m_TicksPerDay = 20;
        MTRAND()->Seed(77);
        controller.SetUpdateInterval(2);
    }

    static GameObjectPtr Create(const wchar_t* name, const wchar_t* folder = L"animal")
    {
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, folder, NiPoint3(1000.0f, 1000.0f, 0.0f), 0.0f, true, 0, 0, 0);
        return object;
    }
    static std::vector<GameObjectPtr> Named(const std::wstring& name)
    {
        std::vector<GameObjectPtr> found;
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
        {
            if (object->GetName() == name)
            {
                found.push_back(object);
            }
        }
        return found;
    }

    AnimalAIController controller;
};

TEST_F(AnimalLifeCycleBundledTest, TheKeysTheLifeCycleReadsAreTyped)
{
    const std::pair<const char*, const char*> typed[] = {
        {"male", "bool"},
        {"mutated", "bool"},
        {"needcopulate", "float"},
        {"chancegestation", "float"},
        {"chancemutation", "float"},
        {"chancetexturechange", "float"},
        {"durationgestation", "long"},
        {"durationhatch", "long"},
        {"durationlactation", "long"},
        {"minbirth", "long"},
        {"maxbirth", "long"},
        {"agepubescence", "long"},
        {"agedead", "long"},
        {"successorlist", "string_vector"},
        {"successormutationlist", "string_vector"},
        {"texturelist", "string_vector"},
        {"defaulttexture", "string"},
        {"decayspeed", "float"},
        {"maxdecay", "float"},
        {"cadavername", "string"},
        {"offerflesh", "float"},
        {"offerfish", "float"},
        {"environmentanimal", "bool"},
        {"kind", "string"},
    };
    for (const auto& [key, type] : typed)
    {
        EXPECT_EQ(DATA()->GetParameterType(key), type) << key;
    }
}

TEST_F(AnimalLifeCycleBundledTest, ALionessBearsCubsThatGrowIntoLionsOrLionesses)
{
    GameObjectPtr lion = Create(L"lion");
    GameObjectPtr lioness = Create(L"lioness");
    ASSERT_TRUE(lion && lioness);
    EXPECT_TRUE(AnimalAIController::CanBreed(lion));
    EXPECT_TRUE(AnimalAIController::CanBreed(lioness));
    EXPECT_TRUE(*lion->BoolAt(MALE));

    *lioness->FloatAt(CHANCEGESTATION) = 1.0f;
    controller.TryConception(lion, lioness);
    ASSERT_TRUE(AnimalAIController::IsPregnant(lioness));
    EXPECT_EQ(AnimalAIController::GetRemainingGestationDays(lioness), 4 * 30);
    AnimalAIController::AdvanceGestation(lioness, 4 * 30 * 20);
    EXPECT_EQ(AnimalAIController::GetRemainingGestationDays(lioness), 0);

    controller.GiveBirth(lioness);
    EXPECT_FALSE(AnimalAIController::IsPregnant(lioness));
    const std::vector<GameObjectPtr> cubs = Named(L"lion_cub");
    ASSERT_GE(cubs.size(), 1u);
    ASSERT_LE(cubs.size(), 3u);
    GameObjectPtr cub = cubs.front();
    EXPECT_FALSE(AnimalAIController::CanBreed(cub));
    EXPECT_TRUE(AnimalAIController::IsSuckling(cub));
    EXPECT_FALSE(AnimalAIController::IsEgg(cub));

    // Three years of 360 days later, in Decide, the cub grows up.
    *cub->Int64At(LIFECOUNT) = 3 * 360 * 20;
    *cub->WStringAt(OBJECTNAME) = L"Nala";
    StateMachine::SetAIStateTarget(cub, 2);
    controller.UpdateGrowth(cub);
    EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(cub->GetId()), nullptr);
    std::vector<GameObjectPtr> grown = Named(L"lion");
    for (const GameObjectPtr& female : Named(L"lioness"))
    {
        grown.push_back(female);
    }
    GameObjectPtr adult;
    for (const GameObjectPtr& candidate : grown)
    {
        if (*candidate->WStringAt(OBJECTNAME) == L"Nala")
        {
            adult = candidate;
        }
    }
    ASSERT_TRUE(adult);
    EXPECT_TRUE(AnimalAIController::CanBreed(adult));
    EXPECT_EQ(*adult->LongAt(TEXTUREINDEX), *cub->LongAt(TEXTUREINDEX) < 0 ? -1 : 0);
    EXPECT_EQ(MESSAGESYSTEM()->GetLog().front().label, L"pubescent");
}

// A cub grows into a lion or a lioness, and either is a hunter that mates: the lioness is served
// by the lion's controllers (without the need controller her needs never ran down, without the
// scans she never learnt of prey, partners or cadavers), and she is the partner a lion in the
// mood comes to.
TEST_F(AnimalLifeCycleBundledTest, TheLionessLivesByTheLionsControllersAndTakesHimAsHerMate)
{
    GameObjectPtr lion = Create(L"lion");
    GameObjectPtr lioness = Create(L"lioness");
    ASSERT_TRUE(lion && lioness);
    ASSERT_TRUE(lion->HasStringList(CONTROLLER) && lioness->HasStringList(CONTROLLER));
    EXPECT_EQ(*lioness->StringListAt(CONTROLLER), *lion->StringListAt(CONTROLLER));

    const KeyId copulate = NeedCodes::GetKey(NeedKey::Sat, kNeedCopulate);
    ASSERT_TRUE(lion->HasFloat(copulate) && lioness->HasFloat(copulate));
    *lion->FloatAt(copulate) = 0.0f;
    *lioness->FloatAt(copulate) = 0.0f;
    float amount = 0.0f;
    EXPECT_NE(controller.CanSatisfyNeed(lion, lioness, kNeedCopulate, amount), 0);
    EXPECT_GT(amount, 0.0f) << "the lion comes to the lioness";
    amount = 1.0f;
    EXPECT_EQ(controller.CanSatisfyNeed(lioness, lion, kNeedCopulate, amount), 0);
    EXPECT_EQ(amount, 0.0f) << "a male offers no mating";
}

TEST_F(AnimalLifeCycleBundledTest, ADeadLionLeavesACadaverWithTheMeatItHadLeft)
{
    GameObjectPtr lion = Create(L"lion");
    ASSERT_TRUE(lion);
    StateMachine::SetAIStateTarget(lion, 18);
    // 0.5 a day, 2 ticks of 20 a day: 0.05 an update, up to 0.6.
    int updates = 0;
    while (GAMEOBJECTMANAGER()->ObjectOrNull(lion->GetId()) && updates < 20)
    {
        controller.DecayBody(lion);
        ++updates;
    }
    EXPECT_GE(updates, 12);
    EXPECT_LE(updates, 13);
    EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(lion->GetId()), nullptr);
    const std::vector<GameObjectPtr> cadavers = Named(L"cadaver");
    ASSERT_EQ(cadavers.size(), 1u);
    EXPECT_EQ(cadavers.front()->GetFolder(), L"special");
    // 4 of the lion's 10 units are left, of the cadaver's 10.
    EXPECT_NEAR(*cadavers.front()->FloatAt(DECAY), 0.6f, 1e-4f);
}
// What the body leaves is the cadaver type's own business: it is served by the decay destroy
// controller, which rots it away by its DECAYSPEED (0.2 a day: from 0.6 to 1 in two days), and
// it is an interactor (so the object scan announces it when it appears) that a carnivore may
// come to from any side.
TEST_F(AnimalLifeCycleBundledTest, TheCadaverIsEatenFromAnySideAndRotsAway)
{
    GameObjectPtr lion = Create(L"lion");
    ASSERT_TRUE(lion);
    StateMachine::SetAIStateTarget(lion, 18);
    for (int update = 0; update < 20 && GAMEOBJECTMANAGER()->ObjectOrNull(lion->GetId()); ++update)
    {
        controller.DecayBody(lion);
    }
    const std::vector<GameObjectPtr> cadavers = Named(L"cadaver");
    ASSERT_EQ(cadavers.size(), 1u);
    const GameObjectPtr cadaver = cadavers.front();
    ASSERT_TRUE(cadaver->HasStringList(CONTROLLER));
    const std::vector<std::string> controllers = *cadaver->StringListAt(CONTROLLER);
    EXPECT_NE(std::find(controllers.begin(), controllers.end(), "decaydestroy"), controllers.end());
    EXPECT_TRUE(cadaver->TestBool(INTERACTORFRONT));
    for (std::int32_t side = 0; side < 4; ++side)
    {
        EXPECT_TRUE(NavigationController::IsInteractionSideAllowed(cadaver, kLifeCycleEatFleshAnim, side))
            << "side " << side;
    }

    DecayDestroyController rot;
    rot.SetUpdateInterval(2);
    const std::uint32_t id = cadaver->GetId();
    int updates = 0;
    while (GAMEOBJECTMANAGER()->ObjectOrNull(id) && updates < 40)
    {
        rot.UpdateObject(cadaver);
        ++updates;
    }
    // 0.02 an update (2 ticks of 20 a day at 0.2 a day).
    EXPECT_GE(updates, 19);
    EXPECT_LE(updates, 21);
    EXPECT_EQ(GAMEOBJECTMANAGER()->ObjectOrNull(id), nullptr);
}
} // namespace
