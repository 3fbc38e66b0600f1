// Keeping graphics in step with their game objects: placement on a parent, time with latency,
// texture slots and their companions, colours and the render key, snow, distances, limbs, texture
// layers and temporary copies, with the damaged values a level or save may carry.
#include "FixtureTerrain.h"
#include "GraphicSystemFixture.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/objects/GraphicHooks.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/terrain/GroundGrid.h"
#include "base/terrain/TerrainImpl.h"
#include "base/time/AITime.h"
#include "engine/main/scene/NiNode.h"

#include <cmath>
#include <limits>

namespace
{
// Runs the graphic system on a small cast of scenes and textures that SetUp writes before the
// system starts. A test makes a game object, gives it variables, gets its graphic from Shown and
// then calls SyncGraphic or a narrower update, comparing the graphic's fields with the object's.
// Shown already synchronises once, so variables set before it are in the graphic at creation, and
// a test that wants to see a later change must alter the object or reset the graphic afterwards.
// The terrain and the hooks are shared state, which TearDown drops.
class GraphicSystemSyncTest : public GraphicSystemFixture
{
protected:
    // Calls the SetUp of the data fixture and not that of the direct base, so that the files and
    // labels below are in place before Start runs.
    void SetUp() override
    {
        // The system's cast with the textures and the attachment scene of the object tests.
        GraphicDataFixture::SetUp();
        Write("cast1/model/thing.nif", ThingSceneBytes());
        Write("cast1/model/post.nif", SceneBytes("post"));
        Write("cast1/extra/hat.nif", HatSceneBytes());
        Write("cast1/warning.dds", "DDS ");
        // Only rock has the _n and _dyn files beside it; a and b have none, and the companion
        // cases depend on that difference.
        for (const char* texture : {"a", "b", "rock", "rock_n", "rock_dyn", "repl1", "repl2"})
        {
            Write(std::string("cast1/model/") + texture + ".dds", "DDS ");
        }
        WriteLabels({{L"model", L"thing"}, {L"model", L"post"}, {L"extra", L"hat"}, {L".", L"warning"}});
        graphicData = Start(false);
        system = GRAPHICSYSTEM();
    }

    // The snow test installs a hook and builds a terrain. Both are dropped here, ahead of the base
    // teardown, or later tests would run with them.
    void TearDown() override
    {
        GraphicHooks::Reset();
        testsupport::DropFixtureTerrain();
        GraphicSystemFixture::TearDown();
    }

    // Synchronised in full, as the first collection of a frame does it.
    void Sync(GraphicObject* graphic, const GameObjectPtr& object, float t = 0.0f, GraphicObject* parent = nullptr)
    {
        // Forced, so that a test can synchronise the same graphic repeatedly without clearing its
        // mark for the frame. Note that the parent comes first in the call, although it is the
        // last parameter here.
        system->SyncGraphic(parent, t, graphic, object.Get(), nullptr, true, false);
    }
};

TEST_F(GraphicSystemSyncTest, PlacementOnTheParentsNodeOrItsRoot)
{
    const GameObjectPtr post = MakeObject(L"post", L"model");
    post->AddVec3("translation", NiPoint3(10.0f, 20.0f, 0.0f));
    GraphicObject* parent = Shown(post);
    ASSERT_NE(parent, nullptr);
    // The parent is placed before any child is hung on it, because the children take their place
    // from its scene.
    Sync(parent, post);

    struct Case
    {
        const char* what;
        const char* node;
        const char* variation; // null: no such variable
        NiPoint3 expected;
    };
    // The node stands (1, 2, 3) from the root of the post, so a parent at (10, 20, 0) gives (11,
    // 22, 3), and the root alone gives (10, 20, 0). A variation that is set but not found goes to
    // the root; it does not fall back to the node name, even though that node exists.
    const Case cases[] = {
        {"the node", "position_node", nullptr, {11.0f, 22.0f, 3.0f}},
        {"an empty variation takes the node name", "position_node", "", {11.0f, 22.0f, 3.0f}},
        {"the variation wins", "nothing", "position_node", {11.0f, 22.0f, 3.0f}},
        {"an unknown node is the parent's root", "no_such_node", nullptr, {10.0f, 20.0f, 0.0f}},
        {"an unknown variation is the parent's root", "position_node", "no_such_node", {10.0f, 20.0f, 0.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GameObjectPtr child = MakeObject(L"thing", L"model");
        child->AddVec3("translation", NiPoint3(0.0f, 0.0f, 0.0f));
        child->AddVec3("rotation", NiPoint3(0.0f, 0.0f, 0.0f));
        // The height of 5 goes on top of the new place in the bounding check below: the centre is
        // at z 8 on the node and at z 5 on the root.
        child->AddVec3("dimension", NiPoint3(0.0f, 0.0f, 5.0f));
        child->AddString("parentnodename", c.node);
        if (c.variation)
        {
            child->AddString("parentnodenamevariation", c.variation);
        }
        GraphicObject* graphic = Shown(child);
        ASSERT_NE(graphic, nullptr);
        Sync(graphic, child, 0.0f, parent);
        EXPECT_EQ(graphic->translation, c.expected);
        // The place found is written back to the object, so its TRANSLATION no longer holds the
        // zeros it was given.
        EXPECT_EQ(*child->Vec3At(TRANSLATION), c.expected);
        // The bounding centre follows the new place.
        EXPECT_FLOAT_EQ(child->boundingCentre.z, c.expected.z + 5.0f);
    }

    // Without a node name the child takes the parent graphic's place, lowered by DEEPNESS.
    const GameObjectPtr sunk = MakeObject(L"thing", L"model");
    sunk->AddVec3("translation", NiPoint3(0.0f, 0.0f, 0.0f));
    // The parent stands at z 0, so a deepness of 4 leaves the graphic at 0 - 4 = -4.
    sunk->AddFloat("deepness", 4.0f);
    GraphicObject* graphic = Shown(sunk);
    ASSERT_NE(graphic, nullptr);
    Sync(graphic, sunk, 0.0f, parent);
    EXPECT_EQ(graphic->translation, NiPoint3(10.0f, 20.0f, -4.0f));
}

// No synchronisation is called here: each value checked comes from the one at creation, which is
// why the variables are all set before Shown.
TEST_F(GraphicSystemSyncTest, ANewGraphicIsInStepWithItsObjectAtOnce)
{
    // 200 ticks of 0.02 s: the AI clock stands at 4 s.
    AITIME()->m_Count = 200;
    const GameObjectPtr object = MakeObject(L"thing", L"model");
    object->AddVec3("translation", NiPoint3(3.0f, 4.0f, 5.0f));
    object->AddVec3("rotation", NiPoint3(0.0f, 0.0f, 0.0f));
    object->AddStringList("texturelist", {"a", "rock"});
    // Index 1 counts from zero and picks rock, the entry that has companions to find.
    object->AddLong("textureindex", 1);
    object->AddVec3("pivotrotation", NiPoint3(0.1f, 0.2f, 0.3f));
    object->AddFloat("timescale", 2.0f);
    object->AddBool("indoor", true);
    GraphicObject* graphic = Shown(object);
    ASSERT_NE(graphic, nullptr);

    // Placed, scene included, before any frame ran.
    EXPECT_EQ(graphic->root->GetWorldTranslate(), NiPoint3(3.0f, 4.0f, 5.0f));
    // Its texture with the companions, and the values of its kind.
    EXPECT_EQ(graphic->textureSlots.slots[0].name, L"rock");
    EXPECT_EQ(graphic->textureSlots.slots[1].name, L"rock_n");
    EXPECT_EQ(graphic->sync.pivotAngles, NiPoint3(0.1f, 0.2f, 0.3f));
    EXPECT_FLOAT_EQ(graphic->timeScale, 2.0f);
    EXPECT_EQ(graphic->sync.flags & GraphicSyncValues::kOutdoor, 0u);
    // At the AI clock's time; the frame's own synchronisation still comes.
    EXPECT_FLOAT_EQ(graphic->lastTime, 4.0f);
    EXPECT_EQ(graphic->sync.flags & GraphicSyncValues::kUpdatedThisFrame, 0u);
}

// The last argument of the query chooses between reading the scene as it was last placed and
// synchronising first. The post's node offset of (1, 2, 3) is added once for each link in the
// chain, which is where the expected numbers come from.
TEST_F(GraphicSystemSyncTest, TheNodeQueryBringsTheGraphicsInStepFirst)
{
    const GameObjectPtr parent = MakeObject(L"post", L"model");
    parent->AddVec3("translation", NiPoint3(10.0f, 20.0f, 0.0f));
    ASSERT_NE(Shown(parent), nullptr);
    const GameObjectPtr child = MakeObject(L"post", L"model");
    child->AddVec3("translation", NiPoint3(0.0f, 0.0f, 0.0f));
    // The query is given the child alone, so the parent has to be found through this id.
    child->AddULong("parentid", parent->GetId());
    child->AddString("parentnodename", "position_node");
    ASSERT_NE(Shown(child), nullptr);
    // Made where its own variables put it; no frame has hung it at its parent's node yet.
    Transform world;
    ASSERT_TRUE(system->GetNodeWorldTransform(child, "position_node", world, false));
    EXPECT_EQ(world.m_Translate, NiPoint3(1.0f, 2.0f, 3.0f));
    // The parent's node is at (11, 22, 3), the child's root hangs there, and the child's own node
    // is one offset further: (12, 24, 6).
    ASSERT_TRUE(system->GetNodeWorldTransform(child, "position_node", world, true));
    EXPECT_EQ(world.m_Translate, NiPoint3(12.0f, 24.0f, 6.0f));

    // The parent moves between frames: without the update the node is where it was last placed.
    *parent->Vec3At(TRANSLATION) = NiPoint3(100.0f, 200.0f, 0.0f);
    ASSERT_TRUE(system->GetNodeWorldTransform(child, "position_node", world, false));
    EXPECT_EQ(world.m_Translate, NiPoint3(12.0f, 24.0f, 6.0f));
    // With it, the parent first and then the child hanging at its node.
    ASSERT_TRUE(system->GetNodeWorldTransform(child, "position_node", world, true));
    // 100 + 1 + 1 = 102 for the node, while the child's own place, checked below, is one offset
    // less at 101. The parent had to be moved first, or the child would have been hung at the old
    // node.
    EXPECT_EQ(world.m_Translate, NiPoint3(102.0f, 204.0f, 6.0f));
    EXPECT_EQ(system->FindGraphic(parent->GetId())->translation, NiPoint3(100.0f, 200.0f, 0.0f));
    EXPECT_EQ(*child->Vec3At(TRANSLATION), NiPoint3(101.0f, 202.0f, 3.0f));

    // Brought in step even when the frame synchronised it already.
    system->SyncGraphic(nullptr, 0.0f, system->FindGraphic(parent->GetId()), parent.Get(), nullptr, false, false);
    *parent->Vec3At(TRANSLATION) = NiPoint3(0.0f, 0.0f, 0.0f);
    // The unforced call above leaves the parent marked as done for the frame. If the query
    // respected that mark it would still answer from the old place with (101, 202, 3).
    ASSERT_TRUE(system->GetNodeWorldTransform(parent, "position_node", world, true));
    EXPECT_EQ(world.m_Translate, NiPoint3(1.0f, 2.0f, 3.0f));

    // A damaged save naming the object as its own parent: it would hang at its own node and
    // move with every query. It stays where its variables put it.
    const GameObjectPtr own = MakeObject(L"post", L"model");
    own->AddVec3("translation", NiPoint3(5.0f, 6.0f, 7.0f));
    own->AddULong("parentid", own->GetId());
    own->AddString("parentnodename", "position_node");
    ASSERT_NE(Shown(own), nullptr);
    // Asked twice because a drift shows up by repetition: the right answer is (5, 6, 7) + (1, 2,
    // 3) each time, whereas hanging at its own node would add another offset per query.
    for (int query = 0; query < 2; ++query)
    {
        ASSERT_TRUE(system->GetNodeWorldTransform(own, "position_node", world, true));
        EXPECT_EQ(world.m_Translate, NiPoint3(6.0f, 8.0f, 10.0f)) << query;
    }
}

TEST_F(GraphicSystemSyncTest, TimeLessLatencyOnlyWhenTheLatencyFits)
{
    struct Case
    {
        const char* what;
        float time;
        float latency; // NaN: no LATENCY
        bool play;
        float expected;
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    // 2.0 - 1.5 gives 0.5, but taking 3.0 off 2.0 would give a negative time, so that latency is
    // left out and 2.0 stands. The playing graphic at -1.0 takes the 7.0 passed to Sync.
    const Case cases[] = {
        {"latency above the time is ignored", 2.0f, 3.0f, false, 2.0f},
        {"latency below the time is taken off", 2.0f, 1.5f, false, 0.5f},
        {"no latency", 2.0f, none, false, 2.0f},
        {"a playing graphic before its start runs in frame time", -1.0f, none, true, 7.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GameObjectPtr object = MakeObject(L"thing", L"model");
        object->AddFloat("time", c.time);
        // NaN is unequal even to itself, so the mark for a missing latency has to be tested with
        // isnan and not by comparing with none.
        if (!std::isnan(c.latency))
        {
            object->AddFloat("latency", c.latency);
        }
        object->AddBool("play", c.play);
        GraphicObject* graphic = Shown(object);
        ASSERT_NE(graphic, nullptr);
        // Raised by hand, since the synchronisation at creation has already been through and the
        // check is about the one that follows.
        graphic->updateFlags |= GraphicObject::kUpdateTime;
        Sync(graphic, object, 7.0f);
        EXPECT_FLOAT_EQ(graphic->lastTime, c.expected);
    }
}

// Of the last two arguments, the first forces a copy even when the graphic is marked as done, and
// the second copies without leaving that mark.
TEST_F(GraphicSystemSyncTest, OnceAFrameUnlessForced)
{
    const GameObjectPtr object = MakeObject(L"thing", L"model");
    object->AddVec3("translation", NiPoint3(1.0f, 2.0f, 3.0f));
    GraphicObject* graphic = Shown(object);
    ASSERT_NE(graphic, nullptr);
    // Runs without force because creation leaves the mark clear; this call sets it, and the next
    // unforced one is therefore skipped.
    system->SyncGraphic(nullptr, 0.0f, graphic, object.Get(), nullptr, false, false);
    EXPECT_EQ(graphic->translation, NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_NE(graphic->sync.flags & GraphicSyncValues::kUpdatedThisFrame, 0u);

    *object->Vec3At(TRANSLATION) = NiPoint3(5.0f, 5.0f, 5.0f);
    system->SyncGraphic(nullptr, 0.0f, graphic, object.Get(), nullptr, false, false);
    EXPECT_EQ(graphic->translation, NiPoint3(1.0f, 2.0f, 3.0f));
    system->SyncGraphic(nullptr, 0.0f, graphic, object.Get(), nullptr, true, false);
    EXPECT_EQ(graphic->translation, NiPoint3(5.0f, 5.0f, 5.0f));

    // Unmarked: the next frame's collection still copies in full.
    graphic->sync.flags &= ~GraphicSyncValues::kUpdatedThisFrame;
    system->SyncGraphic(nullptr, 0.0f, graphic, object.Get(), nullptr, false, true);
    EXPECT_EQ(graphic->sync.flags & GraphicSyncValues::kUpdatedThisFrame, 0u);

    // Nothing to synchronise: no crash, nothing done.
    system->SyncGraphic(nullptr, 0.0f, nullptr, object.Get(), nullptr, true, false);
    system->SyncGraphic(nullptr, 0.0f, graphic, nullptr, nullptr, true, false);
}

TEST_F(GraphicSystemSyncTest, TextureIndexChoosesFromTheListWithCompanions)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> list;
        std::int32_t index;
        const wchar_t* base;
        const wchar_t* normal;  // null: slot 1 not set
        const wchar_t* dynamic; // null: slot 3 not set
    };
    // With two entries, index 5 ends at entry 1, while -1 does not go to entry 0 but empties the
    // slot. A folder in an entry is dropped from the slot's name, and the companions are still
    // found.
    const Case cases[] = {
        {"an entry with both companions", {"a", "rock"}, 1, L"rock", L"rock_n", L"rock_dyn"},
        {"past the end: the last entry", {"a", "rock"}, 5, L"rock", L"rock_n", L"rock_dyn"},
        {"no companions beside it", {"a", "b"}, 0, L"a", nullptr, nullptr},
        {"negative: no texture", {"a", "rock"}, -1, L"", nullptr, nullptr},
        {"an empty list: no texture", {}, 1, L"", nullptr, nullptr},
        {"a folder in the entry", {"model\\rock"}, 0, L"rock", L"rock_n", L"rock_dyn"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GameObjectPtr object = MakeObject(L"thing", L"model");
        object->AddStringList("texturelist", c.list);
        object->AddLong("textureindex", c.index);
        GraphicObject* graphic = Shown(object);
        ASSERT_NE(graphic, nullptr);
        system->UpdateTextureSlot(0, *graphic, *object, false);
        // The slot remembers the index as the object gives it and not the entry it led to: 5 stays
        // 5 although entry 1 was used.
        EXPECT_EQ(graphic->textureSlots.numbers[0], c.index);
        EXPECT_EQ(graphic->textureSlots.slots[0].name, c.base);
        // Slot 1 takes the _n companion and slot 3 the _dyn one. Without a companion the slot's
        // name must be empty, which is how a null in the table is compared.
        EXPECT_EQ(graphic->textureSlots.slots[1].name, c.normal ? c.normal : L"");
        EXPECT_EQ(graphic->textureSlots.slots[3].name, c.dynamic ? c.dynamic : L"");
    }

    // The same index again changes nothing; slots 1 and 3 are never chosen from a list.
    const GameObjectPtr object = MakeObject(L"thing", L"model");
    object->AddStringList("texturelist", {"a", "b"});
    object->AddLong("textureindex", 0);
    GraphicObject* graphic = Shown(object);
    ASSERT_NE(graphic, nullptr);
    system->UpdateTextureSlot(0, *graphic, *object, false);
    // Cleared after the first choice, so that a flag raised by one of the next three calls would
    // show in the check.
    graphic->updateFlags = 0;
    system->UpdateTextureSlot(0, *graphic, *object, false);
    system->UpdateTextureSlot(1, *graphic, *object, false);
    system->UpdateTextureSlot(3, *graphic, *object, false);
    EXPECT_EQ(graphic->updateFlags, 0u);
}

TEST_F(GraphicSystemSyncTest, TheSameColourTwiceLeavesTheKey)
{
    const GameObjectPtr object = MakeObject(L"thing", L"model");
    object->AddColor4("colorfortexset0", NiColorA(1.0f, 0.5f, 0.0f, 1.0f));
    object->AddColor4("colorfortexset1", NiColorA(0.2f, 0.2f, 0.2f, 1.0f));
    GraphicObject* graphic = Shown(object);
    ASSERT_NE(graphic, nullptr);
    Sync(graphic, object);
    // Kept after a full synchronisation, so the repeat with unchanged colours is compared with a
    // settled key.
    const std::uint32_t first = graphic->renderKeyHash;
    EXPECT_EQ(graphic->colours[0], NiColorA(1.0f, 0.5f, 0.0f, 1.0f));
    // Without LAYERIDLIST the texture-set colours 1 to 3 are not taken.
    EXPECT_EQ(graphic->colours[1], NiColorA(1.0f, 1.0f, 1.0f, 1.0f));

    Sync(graphic, object);
    EXPECT_EQ(graphic->renderKeyHash, first);

    *object->Color4At(COLORFORTEXSET0) = NiColorA(0.0f, 0.5f, 1.0f, 1.0f);
    Sync(graphic, object);
    EXPECT_NE(graphic->renderKeyHash, first);

    // The list is empty: it is the presence of the variable that lets colour 1 through, not its
    // contents. Until now the graphic kept white although the object already carried 0.2.
    object->AddULongList("layeridlist", {});
    Sync(graphic, object);
    EXPECT_EQ(graphic->colours[1], NiColorA(0.2f, 0.2f, 0.2f, 1.0f));
}

TEST_F(GraphicSystemSyncTest, SnowFromTheCellAndActorsKeepTheirs)
{
    ASSERT_NE(testsupport::MakeFixtureTerrain(1, 8, 10.0f), nullptr);
    Grid<SurfaceData>& cells = TERRAIN()->GetGroundGrid().Surfaces();
    // Cells 0 and 1 are both used by the table, so they have to exist before the first is written
    // to.
    ASSERT_GT(cells.Count(), 2);
    cells[0].snow = 1.0f;
    GraphicHooks hooks;
    // The amount of snow comes from this hook; the snowy cell decides whether the graphic gets it.
    hooks.currentSnow = [] { return 0.75f; };
    GraphicHooks::Install(hooks);

    struct Case
    {
        const char* what;
        std::int32_t cell;
        bool actor;
        bool noSnow;
        float expectedSnow;
        float expectedConstant;
    };
    // The first factor is the cell's snow, 0.75 or 0, and the second is SNOWCONST, 0.25, which
    // does not depend on the cell. NOSNOW clears both, and an actor has neither written.
    const Case cases[] = {
        {"a snowy cell", 0, false, false, 0.75f, 0.25f},
        {"a negative index reads the first cell", -3, false, false, 0.75f, 0.25f},
        {"a cell without snow", 1, false, false, 0.0f, 0.25f},
        {"an index past the terrain has no snow", 1 << 30, false, false, 0.0f, 0.25f},
        {"NOSNOW", 0, false, true, 0.0f, 0.0f},
        {"an actor keeps its own", 0, true, false, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GameObjectPtr object = MakeObject(L"thing", L"model");
        object->AddInt("cell", c.cell);
        object->AddFloat("snowconst", 0.25f);
        object->AddBool("nosnow", c.noSnow);
        object->AddBool("actor", c.actor);
        GraphicObject* graphic = Shown(object);
        ASSERT_NE(graphic, nullptr);
        // Set after Shown, because the synchronisation at creation may write the factors. 0.5 is a
        // value that no other case expects, so a factor left alone cannot be mistaken for a
        // written one.
        graphic->snowFactors = {0.5f, 0.5f};
        Sync(graphic, object);
        EXPECT_FLOAT_EQ(graphic->snowFactors[0], c.expectedSnow);
        EXPECT_FLOAT_EQ(graphic->snowFactors[1], c.expectedConstant);
    }
}

TEST_F(GraphicSystemSyncTest, DistancesNestAndDamagedOnesCountAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        float hide;
        float far;
        float near;
        float shadow;
        float view;
        float detail;
        float fur;
        float shadowOut;
    };
    // Hide becomes the view distance, far the detail distance, near the fur distance, and shadow
    // stands by itself. With hide at 100, a far of 400 and a near of 500 are both cut to 100. In
    // the last case hide counts as 0, so even the sound near of 100 ends at 0.
    const Case cases[] = {
        {"nested", 1000.0f, 400.0f, 100.0f, 300.0f, 1000.0f, 400.0f, 100.0f, 300.0f},
        {"detail and fur never beyond the view", 100.0f, 400.0f, 500.0f, 50.0f, 100.0f, 100.0f, 100.0f, 50.0f},
        {"NaN", nan, nan, nan, nan, 0.0f, 0.0f, 0.0f, 0.0f},
        {"negative", -5.0f, -1.0f, 100.0f, -3.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const GameObjectPtr object = MakeObject(L"thing", L"model");
        GraphicObject* graphic = Shown(object);
        ASSERT_NE(graphic, nullptr);
        // Set after the graphic exists, so it is the Sync below that has to carry them over.
        object->hideDistance = c.hide;
        object->farDistance = c.far;
        object->nearDistance = c.near;
        object->shadowCullDistance = c.shadow;
        Sync(graphic, object);
        // Exact comparison fits, since the distances are passed on or cut but not computed. A NaN
        // that got through would fail here, as it equals nothing.
        EXPECT_EQ(graphic->farDistance, c.view);
        EXPECT_EQ(graphic->lodNearDistance, c.detail);
        EXPECT_EQ(graphic->furMaxDistance, c.fur);
        EXPECT_EQ(graphic->shadowDistance, c.shadowOut);
    }
}

TEST_F(GraphicSystemSyncTest, LimbsFollowTheListAndLayersTheirOwners)
{
    const GameObjectPtr hat = MakeObject(L"hat", L"extra");
    hat->AddString("sourcenodename", "hat");
    ASSERT_NE(Shown(hat), nullptr);
    const GameObjectPtr layer = MakeObject(L"repl1", L"model", false);
    // TEXTURELAYER wins over the object's own name: this layer is made as repl1 but must show
    // repl2. The hat's layer further down has no such variable and shows repl1.
    layer->AddString("texturelayer", "model\\repl2");

    const GameObjectPtr host = MakeObject(L"thing", L"model");
    // One id that can be hung in, the host's own, and one that belongs to no object here; only the
    // first may end up among the attachments.
    host->AddULongList("limbidlist", {hat->GetId(), host->GetId(), 999999u});
    host->AddULongList("layeridlist", {layer->GetId()});
    GraphicObject* graphic = Shown(host);
    ASSERT_NE(graphic, nullptr);
    // Attachments and layer owners are keyed by a signed id, while the object hands out an
    // unsigned one.
    const auto hatId = static_cast<std::int32_t>(hat->GetId());

    Sync(graphic, host);
    // The listed limb hangs in; the object's own id and an unknown one are passed over.
    EXPECT_EQ(graphic->attachments.count(hatId), 1u);
    EXPECT_EQ(graphic->attachments.size(), 1u);
    ASSERT_NE(graphic->root->FindObjectByName("hat"), nullptr);

    // The last argument is the owner of the layers: 0 for the graphic's own object, the limb's id
    // for a limb hanging on it.
    system->UpdateTextureLayers(*graphic, *host, 0);
    ASSERT_TRUE(graphic->HasTextureReplacement(layer->GetId()));
    EXPECT_EQ(graphic->textureReplacements.at(layer->GetId()).name, L"repl2");

    // The limb's own layers go on its geometry and leave with it.
    const GameObjectPtr hatLayer = MakeObject(L"repl1", L"model", false);
    hat->AddULongList("layeridlist", {hatLayer->GetId()});
    // The limb's layers go into the same map as the host's. The owner id keeps them apart, so
    // updating the hat's list does not throw out the host's layer, which the hat's list does not
    // name.
    system->UpdateTextureLayers(*graphic, *hat, hatId);
    ASSERT_TRUE(graphic->HasTextureReplacement(hatLayer->GetId()));
    EXPECT_EQ(graphic->textureReplacements.at(hatLayer->GetId()).name, L"repl1");

    // Only the host's list changes. The hat still names its layer, so that layer has to go because
    // its limb does.
    host->ULongListAt(LIMBIDLIST)->clear();
    Sync(graphic, host);
    EXPECT_TRUE(graphic->attachments.empty());
    EXPECT_FALSE(graphic->HasTextureReplacement(hatLayer->GetId()));
    // The object's own layer stays while its list names it.
    EXPECT_TRUE(graphic->HasTextureReplacement(layer->GetId()));
    host->ULongListAt(LAYERIDLIST)->clear();
    system->UpdateTextureLayers(*graphic, *host, 0);
    EXPECT_FALSE(graphic->HasTextureReplacement(layer->GetId()));

    // A layer whose set index no shader map has is refused once and leaves the list.
    const GameObjectPtr wide = MakeObject(L"repl1", L"model", false);
    wide->AddULong("texturesetindex", 100000u);
    // The list was emptied above, so this is its single entry, and finding the list empty at the
    // end proves that the id was taken out.
    host->ULongListAt(LAYERIDLIST)->push_back(wide->GetId());
    system->UpdateTextureLayers(*graphic, *host, 0);
    EXPECT_FALSE(graphic->HasTextureReplacement(wide->GetId()));
    EXPECT_TRUE(host->ULongListAt(LAYERIDLIST)->empty());
}

TEST_F(GraphicSystemSyncTest, TemporaryCopyFollowsTheVariableInTheNormalPass)
{
    const GameObjectPtr object = MakeObject(L"thing", L"model");
    object->AddBool("temporarycopy", true);
    object->AddBool("batch", true);
    // Made in the shadow pass: the synchronisation at creation must not begin the copy either.
    system->pass = RenderPass::ShadowMap;
    GraphicObject* graphic = Shown(object);
    ASSERT_NE(graphic, nullptr);
    // Set by hand so that its removal can be seen: a graphic with a temporary copy must leave the
    // batch.
    graphic->graphicFlags |= GraphicObject::kGraphicBatched;

    Sync(graphic, object);
    EXPECT_EQ(graphic->sync.flags & GraphicSyncValues::kTemporaryCopy, 0u);

    system->pass = RenderPass::Normal;
    // Nothing but the pass has changed since the last call, so the copy now beginning is due to
    // the pass alone.
    Sync(graphic, object);
    EXPECT_NE(graphic->sync.flags & GraphicSyncValues::kTemporaryCopy, 0u);
    EXPECT_EQ(graphic->graphicFlags & GraphicObject::kGraphicBatched, 0u);

    // The end of a morphing copy shows its last frame.
    object->AddBool("morphanimation", true);
    // Both times are added while the copy is running. When it ends, the object's TIME is moved
    // from 1.0 to this maximum of 4.0, so the change is written to the object and not just to the
    // graphic.
    object->AddFloat("maxtime", 4.0f);
    object->AddFloat("time", 1.0f);
    *object->BoolAt(TEMPORARYCOPY) = false;
    Sync(graphic, object);
    EXPECT_EQ(graphic->sync.flags & GraphicSyncValues::kTemporaryCopy, 0u);
    EXPECT_FLOAT_EQ(*object->FloatAt(TIME), 4.0f);
}
} // namespace
