// An animal a level file brings without its place on the ground mesh (POSITION at cell -1, as the
// level tool writes them) is put on the mesh where its translation stands; a placed animal, and
// one whose translation is no number, keep what they have.
#include "NavigationFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/CollisionSystemImpl.h"
#include "game/ai/AnimalAIController.h"

#include <limits>

namespace
{
class AnimalMeshPlacementTest : public NavigationFixture
{
};

TEST_F(AnimalMeshPlacementTest, AnUnplacedAnimalIsPutOnTheMeshAtItsTranslation)
{
    struct Case
    {
        const char* what;
        PathPosition position; // POSITION before
        float x;               // TRANSLATION x and y
        float y;
        bool placed; // put on the mesh at (x, y); otherwise POSITION stays
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"unplaced", PathPosition{0, 0, -1}, 600.0f, 700.0f, true},
        {"already placed elsewhere", collision->MeshPositionAtFloat(300.0f, 300.0f), 600.0f, 700.0f, false},
        {"a translation that is no number", PathPosition{0, 0, -1}, nan, 700.0f, false},
    };
    std::uint32_t id = 10;
    for (const Case& c : cases)
    {
        GameObjectPtr animal = MakeActor(id++, 400.0f, 400.0f, 0.0f, "animal", 20.0f);
        *animal->PositionAt(POSITION) = c.position;
        animal->Vec3At(TRANSLATION)->x = c.x;
        animal->Vec3At(TRANSLATION)->y = c.y;
        AnimalAIController::PlaceOnGroundMeshIfUnplaced(animal);
        const PathPosition expected = c.placed ? collision->MeshPositionAtFloat(c.x, c.y) : c.position;
        EXPECT_EQ(PositionOf(animal), expected) << c.what;
        if (c.placed)
        {
            EXPECT_NE(PositionOf(animal).cell, -1) << c.what;
        }
    }
}
} // namespace
