// The bundled hunters and their prey: the keys the threats and hits read are typed, the lions
// threaten the leopard and the leopard the lion cub, and a hungry lion hunts the leopard.
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/AnimalAIController.h"

#include "tests/support/BundledSchemaFixture.h"

#include <utility>

namespace
{
// The objects come from the bundled data files instead of hand-made variables, so these tests fail
// when an edit of the data breaks a relation between the species.
class AnimalThreatsBundledTest : public BundledSchemaFixture
{
protected:
    // Places the object on the line y = 1000 at the given x. CreateObject hands the object back
    // through its first argument, so the caller has to check the pointer before using it.
    static GameObjectPtr Create(const wchar_t* name, const wchar_t* folder, float x)
    {
        GameObjectPtr object;
        AppGameObject::CreateObject(object, name, folder, NiPoint3(x, 1000.0f, 0.0f), 0.0f, true, 0, 0, 0);
        return object;
    }

    AnimalAIController controller;
};

TEST_F(AnimalThreatsBundledTest, TheKeysOfThreatsAndHitsAreTyped)
{
    // The type the schema gives a key decides which kind of variable it becomes. The animal code
    // reads these with float lookups, which would not find a variable of another type.
    const std::pair<const char*, const char*> typed[] = {
        {"strength", "float"},         {"escapedistance", "float"},    {"distancerun2stand", "float"},
        {"interactdistance", "float"}, {"hitstrengthfactor", "float"}, {"needflesh", "float"},
        {"offerflesh", "float"},       {"offerfish", "float"},
    };
    for (const auto& [key, type] : typed)
    {
        EXPECT_EQ(DATA()->GetParameterType(key), type) << key;
    }
}

TEST_F(AnimalThreatsBundledTest, TheLionsThreatenTheLeopardAndTheLeopardTheCub)
{
    const GameObjectPtr lion = Create(L"lion", L"animal", 1000.0f);
    const GameObjectPtr lioness = Create(L"lioness", L"animal", 1200.0f);
    const GameObjectPtr leopard = Create(L"leopard", L"animal\\cats", 1400.0f);
    const GameObjectPtr cub = Create(L"lion_cub", L"animal", 1600.0f);
    ASSERT_TRUE(lion && lioness && leopard && cub);
    struct Case
    {
        const char* name;
        // The one who may be threatened comes first and the possible hunter second, in the order
        // of IsThreatenedBy; swapping them turns the question round.
        GameObjectPtr animal;
        GameObjectPtr other;
        bool threatens;
    };
    const Case cases[] = {
        {"the lion threatens the leopard", leopard, lion, true},
        {"so does the lioness", leopard, lioness, true},
        {"the leopard threatens the cub", cub, leopard, true},
        {"its own kind never threatens the cub", cub, lion, false},
        {"nothing threatens the lion, which runs from nothing", lion, leopard, false},
        {"the leopard is no threat to the lioness", lioness, leopard, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(controller.IsThreatenedBy(c.animal, c.other), c.threatens) << c.name;
    }
    // The relations in the table rest on these values: the hunter must be the stronger one, and
    // the hunted needs an escape distance above 0.
    EXPECT_GT(*lion->FloatAt(STRENGTH), *leopard->FloatAt(STRENGTH));
    EXPECT_GT(*leopard->FloatAt(ESCAPEDISTANCE), 0.0f);
    EXPECT_TRUE(leopard->HasULongList(LISTESCAPE)) << "its interactor list keeps the threats it sees";

    // A lion hunts the leopard (117, fight); the leopard cannot hunt a lion.
    float amount = 0.0f;
    // The result is the animation with which the hunter satisfies need 21 at this prey, or 0 if it
    // cannot. A possible hunt also sets the amount above 0.
    EXPECT_EQ(controller.CanSatisfyNeed(lion, leopard, 21, amount), 117);
    EXPECT_GT(amount, 0.0f);
    EXPECT_EQ(controller.CanSatisfyNeed(leopard, lioness, 21, amount), 0);
}
} // namespace
