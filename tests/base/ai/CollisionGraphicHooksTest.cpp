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
#include "engine/main/particles/NiLinesData.h"
#include "engine/main/scene/NiNode.h"
#include "platform/pathfinding/PathInterfaces.h"

#include <gtest/gtest.h>

#include <vector>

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
    const iAgent* agent = AgentOf(object);
    const iAgentShape* shape = agent->shapeOf();
    ASSERT_NE(shape, nullptr);
    const int corners = shape->size();
    ASSERT_GE(corners, 3);
    EXPECT_EQ(CollisionSystemImpl::GetShapeOutlinePointCount(agent), corners);
    EXPECT_EQ(CollisionSystemImpl::GetShapeOutlinePointCount(nullptr), 0);

    const NiPointer<GraphicObject> graphic = new GraphicObjectNIF(L"test", L"thing");
    GRAPHICSYSTEM()->debugDraw = false;
    Sync(*graphic, object);
    EXPECT_EQ(graphic->collisionVisual, nullptr) << "only the developer view asks";

    GRAPHICSYSTEM()->debugDraw = true;
    Sync(*graphic, object);
    ASSERT_NE(graphic->collisionVisual, nullptr);
    EXPECT_EQ(graphic->collisionShape, agent);
    EXPECT_NE(graphic->objectFlags & GraphicObject::kObjectCollisionVisual, 0u);
    graphic->UpdateCollisionVisual();
    auto* lines = NiDynamicCast<NiLines>(NiDynamicCast<NiNode>(graphic->collisionVisual.Get())->GetAt(0));
    ASSERT_NE(lines, nullptr);
    // The shape's corners around the agent's place, in world units: segment i joins corner i to
    // corner i + 1, and the last one closes the polygon back to the first corner.
    const cPosition place = agent->getPosition();
    NiLinesData* data = lines->GetLinesData();
    ASSERT_EQ(data->GetVertexCount(), GraphicObject::kCollisionLineVertices);
    for (int corner = 0; corner < corners; ++corner)
    {
        for (int end = 0; end < 2; ++end)
        {
            std::int32_t x = 0;
            std::int32_t y = 0;
            shape->vertex((corner + end) % corners, x, y);
            const NiPoint3& vertex = data->GetVertices()[2 * corner + end];
            EXPECT_EQ(vertex.x, static_cast<float>(place.x + x)) << corner;
            EXPECT_EQ(vertex.y, static_cast<float>(place.y + y)) << corner;
        }
    }
    std::vector<NiPoint3> doubled;
    ASSERT_TRUE(system->GetShapeOutline(agent, doubled, 2.0f));
    ASSERT_EQ(doubled.size(), static_cast<std::size_t>(corners) + 1);
    EXPECT_EQ(doubled.back(), doubled.front());
    std::int32_t x = 0;
    std::int32_t y = 0;
    shape->vertex(0, x, y);
    EXPECT_EQ(doubled[0].x, static_cast<float>(place.x + 2 * x));

    // The same record keeps its visual; without an agent there is no record and no visual.
    NiAVObject* visual = graphic->collisionVisual;
    Sync(*graphic, object);
    EXPECT_EQ(graphic->collisionVisual.Get(), visual);
    ASSERT_TRUE(system->RemoveGameObject(object->GetId()));
    Sync(*graphic, object);
    EXPECT_EQ(graphic->collisionVisual, nullptr);
    EXPECT_EQ(graphic->collisionShape, nullptr);
    std::vector<NiPoint3> none{NiPoint3(1.0f, 1.0f, 1.0f)};
    EXPECT_FALSE(system->GetShapeOutline(nullptr, none, 1.0f));
    EXPECT_TRUE(none.empty());
}
