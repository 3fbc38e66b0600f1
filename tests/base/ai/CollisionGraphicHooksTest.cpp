// The collision system's entries of the graphics' hooks, end to end: the developer view's
// synchronisation of a graphic asks for the object's collision record and shows its agent's
// outline where the object stands.
#include "CollisionFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/ai/AIHooks.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/ObjectCollisionHandles.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/objects/GraphicObjectNIF.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "engine/main/particles/NiLines.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <gtest/gtest.h>

namespace
{
class CollisionGraphicHooksTest : public CollisionFixture
{
protected:
    void SetUp() override
    {
        CollisionFixture::SetUp();
        GraphicHooks hooks;
        AddCollisionGraphicHooks(hooks);
        GraphicHooks::Install(hooks);
    }

    void TearDown() override
    {
        GraphicHooks::Reset();
        CollisionFixture::TearDown();
    }

    static void Sync(GraphicObject& graphic, const GameObjectPtr& object)
    {
        GRAPHICSYSTEM()->SyncGraphic(nullptr, 0.0f, &graphic, object.Get(), nullptr, true, false);
    }
};
} // namespace

TEST_F(CollisionGraphicHooksTest, TheDeveloperViewShowsTheAgentsOutlineOnTheGraphic)
{
    CollisionSystemImpl* system = Start();
    CollisionThing box;
    box.x = 400.0f;
    box.y = 300.0f;
    box.z = 7.0f;
    box.dimension = Vec3f(40.0f, 15.0f, 10.0f);
    box.obstacle = true;
    box.radius = 0.0f;
    const GameObjectPtr object = Make(box);
    ASSERT_TRUE(system->AddGameObject(object));
    const iAgentShape* shape = AgentOf(object)->shapeOf();
    ASSERT_NE(shape, nullptr);

    const NiPointer<GraphicObject> graphic = new GraphicObjectNIF(L"test", L"thing");
    GRAPHICSYSTEM()->debugDraw = false;
    Sync(*graphic, object);
    EXPECT_EQ(graphic->collisionVisual, nullptr) << "only the developer view asks";

    GRAPHICSYSTEM()->debugDraw = true;
    Sync(*graphic, object);
    auto* lines = NiDynamicCast<NiLines>(graphic->collisionVisual.Get());
    ASSERT_NE(lines, nullptr);
    // A closed outline of the shape's corners, standing where the object does.
    NiLinesData* data = lines->GetLinesData();
    ASSERT_EQ(data->GetVertexCount(), shape->size() + 1);
    for (int corner = 0; corner <= shape->size(); ++corner)
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        shape->vertex(corner % shape->size(), x, y);
        EXPECT_EQ(data->GetVertices()[corner].x, static_cast<float>(x)) << corner;
        EXPECT_EQ(data->GetVertices()[corner].y, static_cast<float>(y)) << corner;
        EXPECT_EQ(data->IsConnected(static_cast<std::uint16_t>(corner)), corner < shape->size()) << corner;
    }
    EXPECT_EQ(lines->GetWorldTranslate(), NiPoint3(400.0f, 300.0f, 7.0f));

    // The same record keeps its visual; without an agent there is no record and no visual.
    Sync(*graphic, object);
    EXPECT_EQ(graphic->collisionVisual.Get(), lines);
    ASSERT_TRUE(system->RemoveGameObject(object->GetId()));
    Sync(*graphic, object);
    EXPECT_EQ(graphic->collisionVisual, nullptr);
}
