// An animal's free space on the small collision world: a path of 1000 x MINFREESPACE (at most
// 1000) must lead away from it; an animal the collision system has no agent for finds none.
#include "NavigationFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/ai/AnimalEnvironmentController.h"

namespace
{
class AnimalFreeSpaceTest : public NavigationFixture
{
};

TEST_F(AnimalFreeSpaceTest, APathAwayAsLongAsTheMinimumAsksFor)
{
    struct Case
    {
        const char* what;
        float minimum;
        float expected;
    };
    // The open flat mesh lets an animal in its middle walk away as far as it is asked.
    const Case cases[] = {
        {"200 away", 0.2f, 1.0f},
        {"a minimum of 2 asks for 1000", 2.0f, 1.0f},
        {"nothing asked, nothing found", 0.0f, 0.0f},
        {"a negative minimum asks for nothing", -1.0f, 0.0f},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr animal = MakeActor(id++, 400.0f, 400.0f, 0.0f, "animal", 20.0f);
        animal->AddFloat("satfreespace", 0.5f);
        animal->AddFloat("minfreespace", c.minimum);
        AnimalEnvironmentController::UpdateFreeSpace(animal);
        EXPECT_EQ(*animal->FloatAt(SATFREESPACE), c.expected) << c.what;
    }
    // Without an agent there is no path.
    GameObjectPtr stray = MakeThing(id, 400.0f, 400.0f, 0.0f, Vec3f(20.0f, 20.0f, 40.0f));
    stray->AddString("collisiontype", "animal");
    stray->AddFloat("satfreespace", 0.5f);
    stray->AddFloat("minfreespace", 0.2f);
    AnimalEnvironmentController::UpdateFreeSpace(stray);
    EXPECT_EQ(*stray->FloatAt(SATFREESPACE), 0.0f);
}
} // namespace
