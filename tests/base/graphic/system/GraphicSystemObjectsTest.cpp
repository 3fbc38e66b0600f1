// Registered graphics: the queues, the creation of a graphic from its object's variables, the
// terrain object and the queries other systems make.
#include "GraphicSystemFixture.h"
#include "MinimalApplication.h"
#include "base/Application/Application.h"
#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/objects/GraphicObjectPool.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/utilities/HeadingWrap.h"
#include "base/utils/Singleton.h"
#include "engine/main/math/EngineMath.h"
#include "engine/main/math/Transform.h"

#include <cmath>
#include <cwchar>
#include <limits>
#include <memory>
#include <string>

namespace
{
using GraphicSystemObjectsTest = GraphicSystemFixture;

// HasObject answers for what is asked for, queues included, while FindGraphic answers for what
// exists now. The two disagree between a request and the next UpdateObjectLists, which is where
// graphics are made and released.
TEST_F(GraphicSystemObjectsTest, QueuesCarryOutAdditionsAndRemovalsBetweenFrames)
{
    // Added and removed in one frame: nothing is ever made.
    const GameObjectPtr brief = MakeObject(L"thing", L"model");
    system->AddObject(brief);
    EXPECT_TRUE(system->HasObject(brief));
    // Removing an object that still waits must also take back its addition, or the update would
    // make a graphic nobody wants.
    system->RemoveObject(brief->GetId());
    EXPECT_FALSE(system->HasObject(brief));
    system->UpdateObjectLists();
    EXPECT_EQ(system->FindGraphic(brief->GetId()), nullptr);
    EXPECT_EQ(system->nifPool.GetLiveCount(), 0u);

    // Added twice: one queue entry, one graphic.
    const GameObjectPtr twice = MakeObject(L"thing", L"model");
    system->AddObject(twice);
    system->AddObject(twice);
    EXPECT_EQ(system->addQueue.size(), 1u);
    system->UpdateObjectLists();
    EXPECT_EQ(system->GetObjectCount(), 1u);
    EXPECT_EQ(system->nifPool.GetLiveCount(), 1u);
    ASSERT_NE(system->FindGraphic(twice->GetId()), nullptr);
    // The list names the graphics made by the latest update only; the update that carries out the
    // removal below leaves it empty.
    EXPECT_EQ(system->newGraphics, std::vector<std::uint32_t>{twice->GetId()});

    // Removal keeps the graphic until the next frame's lists, and then returns its slot.
    system->RemoveObject(twice->GetId());
    EXPECT_FALSE(system->HasObject(twice));
    EXPECT_NE(system->FindGraphic(twice->GetId()), nullptr);
    system->UpdateObjectLists();
    EXPECT_EQ(system->FindGraphic(twice->GetId()), nullptr);
    EXPECT_EQ(system->nifPool.GetLiveCount(), 0u);
    EXPECT_TRUE(system->newGraphics.empty());

    // A reload (removed and added again between frames) has its graphic all the while, and a new
    // one after the lists.
    const GameObjectPtr reloaded = MakeObject(L"thing", L"model");
    // The graphic must exist before the reload starts, so the update comes first. Otherwise the
    // removal would merely take back a waiting addition, as in the first part.
    system->AddObject(reloaded);
    system->UpdateObjectLists();
    const GraphicObject* old = system->FindGraphic(reloaded->GetId());
    ASSERT_NE(old, nullptr);
    system->RemoveObject(reloaded->GetId());
    system->AddObject(reloaded);
    // The later request wins: the pending removal no longer counts once the object is added again.
    EXPECT_TRUE(system->HasObject(reloaded));
    system->UpdateObjectLists();
    EXPECT_NE(system->FindGraphic(reloaded->GetId()), nullptr);
    // One live graphic means the old one was released and not left beside the new one. Addresses
    // would prove nothing, since a freed slot may be handed out again.
    EXPECT_EQ(system->nifPool.GetLiveCount(), 1u);
    // Clears the system so that the object count of 0 at the end speaks for the last object alone.
    system->RemoveObject(reloaded->GetId());
    system->UpdateObjectLists();

    // An object that left the game while it waited gets nothing.
    const GameObjectPtr gone = MakeObject(L"thing", L"model");
    system->AddObject(gone);
    // The test still holds a pointer to the object, so it is its absence from the manager that
    // decides, not whether it still exists in memory.
    GAMEOBJECTMANAGER()->RemoveObject(gone->GetId());
    system->UpdateObjectLists();
    EXPECT_EQ(system->GetObjectCount(), 0u);
}

// Each case makes an object, adds its variables and then shows it. The entry is chosen from CAST
// if present, else from the object's own folder and name. With all objects shown, a missing entry
// falls back to special/dummy, except for a camera.
TEST_F(GraphicSystemObjectsTest, WhichObjectsGetWhichGraphic)
{
    struct Case
    {
        const char* what;
        const wchar_t* name;
        const wchar_t* folder;
        // The object's GRAPHIC variable. False means no graphic, unless allObjects overrides it.
        bool graphic;
        bool allObjects;
        bool camera;
        // Written as folder\name. With nothing before the backslash the object's own folder is
        // used: "\thing" on model/other gives model/thing. Null adds no such variable.
        const char* cast;
        const wchar_t* expectedName; // null: no graphic
        const wchar_t* expectedFolder;
    };
    const Case cases[] = {
        {"own entry", L"thing", L"model", true, false, false, nullptr, L"thing", L"model"},
        {"GRAPHIC false", L"thing", L"model", false, false, false, nullptr, nullptr, nullptr},
        {"GRAPHIC false, all objects", L"thing", L"model", false, true, false, nullptr, L"thing", L"model"},
        {"no entry", L"ghost", L"model", true, false, false, nullptr, nullptr, nullptr},
        {"no entry, all objects", L"ghost", L"model", true, true, false, nullptr, L"dummy", L"special"},
        {"camera without entry", L"view", L"camera", false, true, true, nullptr, nullptr, nullptr},
        {"CAST folder and name", L"other", L"elsewhere", true, false, false, "model\\post", L"post", L"model"},
        {"CAST name only", L"other", L"model", true, false, false, "\\thing", L"thing", L"model"},
        {"CAST naming no entry", L"thing", L"model", true, false, false, "model\\nothing", nullptr, nullptr},
        {"CAST naming no entry, all", L"thing", L"model", true, true, false, "model\\nothing", L"dummy", L"special"},
    };
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.what);
        // Set in every case because the system is shared by the whole loop and would keep the
        // previous value.
        system->allObjects = entry.allObjects;
        const GameObjectPtr object = MakeObject(entry.name, entry.folder, entry.graphic);
        // The variables must be in place before Shown, because the graphic is chosen from them at
        // that moment.
        if (entry.camera)
        {
            object->AddBool("camera", true);
        }
        if (entry.cast)
        {
            object->AddString("cast", entry.cast);
        }
        GraphicObject* graphic = Shown(object);
        if (!entry.expectedName)
        {
            EXPECT_EQ(graphic, nullptr);
            continue;
        }
        ASSERT_NE(graphic, nullptr);
        // The graphic bears the name and folder of the entry it was built from, not those of the
        // object: with CAST, elsewhere/other becomes model/post.
        EXPECT_EQ(graphic->name, entry.expectedName);
        EXPECT_EQ(graphic->folder, entry.expectedFolder);
        EXPECT_EQ(graphic->objectId, static_cast<std::int32_t>(object->GetId()));
        EXPECT_TRUE(graphic->IsLoaded());
        EXPECT_TRUE(system->HasObject(object));
    }
}

// Runs the same round for an object with an entry and for one without, ghost, whose Shown result
// is null and is therefore not checked.
TEST_F(GraphicSystemObjectsTest, ThePlantSystemHearsOfEveryObjectOnceAndOfItsRemovalEvenWithoutAGraphic)
{
    // The plant system counts the objects that may hide grass; one without a graphic entry, or
    // one removed twice, must neither stay counted nor be taken off twice.
    for (const wchar_t* name : {L"thing", L"ghost"})
    {
        // Copies each wide character into a narrow one, which is enough for the plain ASCII names
        // used here.
        SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
        const GameObjectPtr object = MakeObject(name, L"model");
        Shown(object);
        EXPECT_EQ(PLANTSYSTEM()->GetStandingObjectCount(), 1u);
        // Both removals come before a single update, so the second one meets an object already
        // marked for removal.
        system->RemoveObject(object->GetId());
        system->RemoveObject(object->GetId());
        system->UpdateObjectLists();
        // The count must be back at 0 here, or the next round would not start from nothing and its
        // expected 1 would fail.
        EXPECT_EQ(PLANTSYSTEM()->GetStandingObjectCount(), 0u);
    }
}

TEST_F(GraphicSystemObjectsTest, HeadingsAreBroughtIntoOneTurnWithBoundedWork)
{
    const float turn = EngineMathConstants::TwoPi;
    bool finite = false;
    // One turn is not enough: -7 + 6.283 is still below 0, so a second is added and the result is
    // about 5.566.
    EXPECT_NEAR(WrapHeading(-7.0f, finite), -7.0f + 2.0f * turn, 1e-5f);
    EXPECT_TRUE(finite);
    EXPECT_FLOAT_EQ(WrapHeading(1.5f, finite), 1.5f);
    // Far beyond a few turns: one remainder instead of millions of additions.
    const float huge = WrapHeading(-1.0e30f, finite);
    EXPECT_TRUE(finite);
    EXPECT_GE(huge, 0.0f);
    // The full turn itself is allowed, since rounding may land on it.
    EXPECT_LE(huge, turn);
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()})
    {
        // Both the returned 0 and the flag matter: 0 is also a valid heading, so only the flag
        // tells the caller that the input was bad.
        EXPECT_EQ(WrapHeading(bad, finite), 0.0f);
        EXPECT_FALSE(finite);
    }

    // The graphic takes the wrapped heading; a damaged one becomes 0 with a console line.
    const GameObjectPtr turned = MakeObject(L"thing", L"model");
    // Rotation and translation are read while the graphic is made, so they are added before Shown.
    // The z part is the heading.
    turned->AddVec3("rotation", Vec3f(0.0f, 0.0f, -7.0f));
    turned->AddVec3("translation", Vec3f(5.0f, 6.0f, 7.0f));
    GraphicObject* graphic = Shown(turned);
    ASSERT_NE(graphic, nullptr);
    EXPECT_NEAR(graphic->angles.z, -7.0f + 2.0f * turn, 1e-5f);
    EXPECT_FLOAT_EQ(graphic->translation.y, 6.0f);
    // Placed at once: the scene stands where its object does.
    EXPECT_FLOAT_EQ(graphic->root->GetWorldTranslate().x, 5.0f);

    const GameObjectPtr damaged = MakeObject(L"thing", L"model");
    damaged->AddVec3("rotation", Vec3f(0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()));
    graphic = Shown(damaged);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->angles.z, 0.0f);
    EXPECT_TRUE(ConsoleHas(L"heading of (model/thing) is not a number"));
}

// The names shift on the way from object to graphic: hideDistance becomes farDistance, farDistance
// becomes lodNearDistance and nearDistance becomes furMaxDistance. Each is multiplied by a
// distance scale of its own.
TEST_F(GraphicSystemObjectsTest, VariablesBecomeFlagsDistancesAndScale)
{
    // All different from 1 and from each other, so that a distance multiplied by the wrong scale
    // gives a wrong result below.
    system->distanceScale2 = 0.5f;
    system->distanceScale3 = 2.0f;
    system->distanceScale4 = 3.0f;
    system->scaleFactor = 2.0f;
    const GameObjectPtr fence = MakeObject(L"thing", L"model");
    // Four of these end in graphicFlags; "loop" ends in objectFlags. "fence" affects both, as it
    // also turns on the slope deformation.
    for (const char* flag : {"shadow", "fence", "loop", "flightpath", "hasnolodmesh"})
    {
        fence->AddBool(flag, true);
    }
    fence->AddFloat("scale", 1.5f);
    fence->hideDistance = 100.0f;
    fence->farDistance = 80.0f;
    fence->nearDistance = 90.0f;
    fence->shadowCullDistance = 10.0f;
    GraphicObject* graphic = Shown(fence);
    ASSERT_NE(graphic, nullptr);
    const std::uint32_t expected = GraphicObject::kGraphicShadowCaster | GraphicObject::kGraphicFence |
                                   GraphicObject::kGraphicFlightPath | GraphicObject::kGraphicNoLodMesh;
    // Compared as a whole, so any further bit in graphicFlags fails the test too.
    EXPECT_EQ(graphic->graphicFlags, expected);
    EXPECT_NE(graphic->objectFlags & GraphicObject::kObjectLoopAnimations, 0u);
    // A fence part is stretched between its ends: without the deformation it would keep its
    // scene's length wherever its posts stand.
    EXPECT_NE(graphic->objectFlags & GraphicObject::kObjectSlopeDeformation, 0u);
    // The hide distance of 100 times distanceScale4, which is 3.
    EXPECT_FLOAT_EQ(graphic->farDistance, 300.0f);
    // Detail 80 x 2 = 160 stays within the view distance; fur 90 x 0.5 = 45 within the detail.
    EXPECT_FLOAT_EQ(graphic->lodNearDistance, 160.0f);
    EXPECT_FLOAT_EQ(graphic->furMaxDistance, 45.0f);
    // The shadow distance uses the same scale as the view distance: 10 x 3 = 30.
    EXPECT_FLOAT_EQ(graphic->shadowDistance, 30.0f);
    // The object's own 1.5 times the system's scaleFactor of 2.
    EXPECT_FLOAT_EQ(graphic->scale, 3.0f);

    // Damaged data: a scale of 0 and a negative distance are replaced, with a console line each.
    const GameObjectPtr damaged = MakeObject(L"post", L"model");
    damaged->AddFloat("scale", 0.0f);
    damaged->hideDistance = -5.0f;
    graphic = Shown(damaged);
    ASSERT_NE(graphic, nullptr);
    // The scale of 0 is replaced by 1 before the system's factor applies, so the graphic ends at 1
    // x 2 = 2 and not at 1.
    EXPECT_FLOAT_EQ(graphic->scale, 2.0f);
    EXPECT_FLOAT_EQ(graphic->farDistance, 0.0f);
    EXPECT_TRUE(ConsoleHas(L"scale of (model/post) is unusable: 1 taken"));
    EXPECT_TRUE(ConsoleHas(L"distance of (model/post) is unusable: 0 taken"));

    // A door is neither jamb nor fence.
    const GameObjectPtr door = MakeObject(L"thing", L"model");
    // The door variable outranks the other two, and with the fence flag the slope deformation goes
    // as well.
    door->AddBool("door", true);
    door->AddBool("jamb", true);
    door->AddBool("fence", true);
    graphic = Shown(door);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->graphicFlags & (GraphicObject::kGraphicJamb | GraphicObject::kGraphicFence), 0u);
    EXPECT_EQ(graphic->objectFlags & GraphicObject::kObjectSlopeDeformation, 0u);
}

TEST_F(GraphicSystemObjectsTest, NormalMapNoticeIsWrittenOnceWhileNormalMappingIsOff)
{
    // Two objects with the variable, so that a notice written per object would be counted twice.
    // Both still get their graphic.
    for (int i = 0; i < 2; ++i)
    {
        const GameObjectPtr object = MakeObject(L"thing", L"model");
        object->AddString("normalmap", "rock_n");
        ASSERT_NE(Shown(object), nullptr);
    }
    EXPECT_EQ(ConsoleCount(L"Value \"normalmap\" set in \"model\\thing.ini\" although normal mapping is disabled."), 1);
}

// The mission objective needs only a text that is not empty; the name needs such a text and client
// mode as well. Each indication made is kept as an id on the graphic and released together with
// it.
TEST_F(GraphicSystemObjectsTest, IndicationsOfANewGraphicFollowItsTextsAndTheClientMode)
{
    // Start words change nothing here: "nocompression" only keeps saves unpacked.
    MinimalApplication application;
    application.AddAppFlags(kAppFlagNoCompression);
    system->indications = std::make_unique<IndicationSystem>();
    struct Case
    {
        const char* what;
        std::uint32_t mode;
        const char* objective;
        const char* nameText;
        bool objectiveShown;
        bool nameShown;
    };
    const Case cases[] = {
        {"both texts, local play", kAppModeLocal, "feed the lion", "Leo", true, false},
        {"both texts, client", kAppModeClient, "feed the lion", "Leo", true, true},
        {"empty texts, client", kAppModeClient, "", "", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The mode has to be set before Shown, since it is while the graphic is made that the name
        // indication is granted or refused.
        application.SetAppModeFlags(c.mode);
        const GameObjectPtr object = MakeObject(L"thing", L"model");
        object->AddString("indicationmissionobjective", c.objective);
        object->AddString("indicationnamevisualisation", c.nameText);
        // Counted per case, so that the checks measure only what this object adds and takes away.
        const std::size_t before = system->indications->GetObjectIndicationCount();
        GraphicObject* graphic = Shown(object);
        ASSERT_NE(graphic, nullptr);
        // An id of 0 means the graphic has no such indication.
        EXPECT_EQ(graphic->missionIndicationId != 0, c.objectiveShown);
        EXPECT_EQ(graphic->nameIndicationId != 0, c.nameShown);
        EXPECT_EQ(system->indications->GetObjectIndicationCount(),
                  before + (c.objectiveShown ? 1 : 0) + (c.nameShown ? 1 : 0));

        // The object's indications go with its graphic.
        system->RemoveObject(object->GetId());
        system->UpdateObjectLists();
        EXPECT_EQ(system->indications->GetObjectIndicationCount(), before);
    }
}

// The terrain object's id is kept by the system, while its scene root is handed to the focus
// system and its layers. Removal has to undo both, or the layers would go on using the root of a
// graphic that is gone.
TEST_F(GraphicSystemObjectsTest, TheTerrainObjectCarriesTheFocusEffectsUntilItIsRemoved)
{
    // Comes first because the debug area layer and the focus layer are asked for their terrain
    // root below.
    ASSERT_TRUE(FOCUSSYSTEM()->CreateLayers(1));
    const GameObjectPtr terrain = MakeObject(L"thing", L"model");
    terrain->AddBool("terrainobject", true);
    GraphicObject* graphic = Shown(terrain);
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(system->terrainObjectId, terrain->GetId());
    EXPECT_EQ(FOCUSSYSTEM()->GetAreaEffectParent(), graphic->root.Get());
    EXPECT_EQ(FOCUSSYSTEM()->GetDebugAreaLayer()->GetTerrainRoot(), graphic->root.Get());
    EXPECT_EQ(FOCUSSYSTEM()->GetFocusLayer()->GetTerrainRoot(), graphic->root.Get());

    // A second terrain object replaces the first, which is named.
    const GameObjectPtr second = MakeObject(L"post", L"model");
    second->AddBool("terrainobject", true);
    ASSERT_NE(Shown(second), nullptr);
    // The message names the object being replaced, not the new one.
    EXPECT_EQ(ConsoleCount(L"terrainobjected already added (model/thing) - will be overwrited!"), 1);
    EXPECT_EQ(system->terrainObjectId, second->GetId());

    system->RemoveObject(second->GetId());
    system->UpdateObjectLists();
    // The first terrain object is still registered but does not get its role back: the id goes to
    // 0.
    EXPECT_EQ(system->terrainObjectId, 0u);
    // The two fall back differently: the area effects are left without a parent, while the focus
    // layer returns to the ground viewer's root.
    EXPECT_EQ(FOCUSSYSTEM()->GetAreaEffectParent(), nullptr);
    // Back on the ground.
    EXPECT_EQ(FOCUSSYSTEM()->GetFocusLayer()->GetTerrainRoot(), GROUNDVIEWER()->GetRoot());
}

TEST_F(GraphicSystemObjectsTest, QueriesOfRegisteredGraphics)
{
    // 4711 belongs to no graphic, and -10000 on each axis marks that. A real extent is a size and
    // cannot be negative, so the two cannot be confused.
    EXPECT_EQ(system->GetGraphicExtent(4711), NiPoint3(-10000.0f, -10000.0f, -10000.0f));
    const GameObjectPtr thing = MakeObject(L"thing", L"model");
    // Set away from the origin to show that the extent is a size: the placement must not enter it.
    thing->AddVec3("translation", Vec3f(10.0f, 20.0f, 0.0f));
    ASSERT_NE(Shown(thing), nullptr);
    // Three triangles between (0, 0, 0) and (1, 1, 0), whatever the placement.
    EXPECT_EQ(system->GetGraphicExtent(thing->GetId()), NiPoint3(1.0f, 1.0f, 0.0f));

    const GameObjectPtr post = MakeObject(L"post", L"model");
    post->AddVec3("translation", Vec3f(10.0f, 20.0f, 30.0f));
    ASSERT_NE(Shown(post), nullptr);
    Transform world;
    ASSERT_TRUE(system->GetNodeWorldTransform(post, "position_node", world, true));
    // The object stands at (10, 20, 30) and the node adds (1, 2, 3) within the scene, which gives
    // (11, 22, 33).
    EXPECT_EQ(world.m_Translate, NiPoint3(11.0f, 22.0f, 33.0f));
    EXPECT_FALSE(system->GetNodeWorldTransform(post, "no_such_node", world, true));
    // This object was never shown, so it has no scene to search; the answer is the same false as
    // for an unknown node.
    EXPECT_FALSE(system->GetNodeWorldTransform(MakeObject(L"ghost", L"model"), "position_node", world, true));

    EXPECT_FALSE(system->HasActorSequence(110, post->GetId()));
    EXPECT_FALSE(system->AreParticlesActive(post));

    // Attach and detach both re-link; without a graphic on either side there is nothing to link.
    post->AddULong("parentid", thing->GetId());
    // Whether this attaches or detaches is decided by the object's PARENTID, not by the arguments.
    // The same call made again below, after the variable was set to 0, removes the link.
    EXPECT_TRUE(system->RelinkAttachment(thing->GetId(), post->GetId()));
    EXPECT_EQ(system->FindGraphic(post->GetId())->parentObjectId, thing->GetId());
    *post->ULongAt(PARENTID) = 0;
    EXPECT_TRUE(system->RelinkAttachment(thing->GetId(), post->GetId()));
    EXPECT_EQ(system->FindGraphic(post->GetId())->parentObjectId, 0u);
    // An id without a graphic is reported by false, and nothing is linked.
    EXPECT_FALSE(system->RelinkAttachment(thing->GetId(), 4711));
}

TEST_F(GraphicSystemObjectsTest, TheTextureIndexFollowsTheDefaultTexture)
{
    // The object is passed by reference and never registered, as the index depends on its
    // variables alone.
    GameObject object(L"thing", L"model");
    object.AddStringList("texturelist", std::vector<std::string>{"a", "b", "c"});
    object.AddString("defaulttexture", "c");
    // Starts at -1, which is no place in the list, so the 2 expected below must have been written
    // by the call: "c" is the third entry, counted from 0.
    object.AddLong("textureindex", -1);
    system->InitTextureIndex(object);
    EXPECT_EQ(*object.LongAt(TEXTUREINDEX), 2);
    *object.StringAt(DEFAULTTEXTURE) = "missing";
    system->InitTextureIndex(object);
    // A default texture that the list does not hold leaves the index as it was, here at 2 from the
    // first call.
    EXPECT_EQ(*object.LongAt(TEXTUREINDEX), 2);
}

TEST_F(GraphicSystemObjectsTest, The257thObjectOfAKindOpensASecondBlock)
{
    std::vector<GameObjectPtr> shown;
    // Fills the first block exactly: 256 slots for 256 objects, with room for none after them.
    for (std::uint32_t i = 0; i < GraphicObjectPoolCore::kSlotsPerBlock; ++i)
    {
        shown.push_back(MakeObject(L"thing", L"model"));
        system->AddObject(shown.back());
    }
    system->UpdateObjectLists();
    EXPECT_EQ(system->nifPool.GetBlockCount(), 1u);
    // Blocks are taken on first use and separately for each kind of graphic, so these objects cost
    // the image pool nothing.
    EXPECT_EQ(system->imagePool.GetBlockCount(), 0u);
    shown.push_back(MakeObject(L"thing", L"model"));
    system->AddObject(shown.back());
    system->UpdateObjectLists();
    EXPECT_EQ(system->nifPool.GetBlockCount(), 2u);
    EXPECT_EQ(system->nifPool.GetLiveCount(), 257u);

    // A freed slot is taken again before a new block would be.
    system->RemoveObject(shown[3]->GetId());
    // The removal gets an update of its own, so that the slot is free before the next object asks
    // for one.
    system->UpdateObjectLists();
    system->AddObject(MakeObject(L"thing", L"model"));
    system->UpdateObjectLists();
    EXPECT_EQ(system->nifPool.GetBlockCount(), 2u);
    EXPECT_EQ(system->nifPool.GetLiveCount(), 257u);
}

// The inner scope ends the pool's life while one object is still held outside. Objects and pool
// can therefore go in either order, and the last reference decides when a block's memory is given
// back.
TEST(GraphicObjectPool, AGraphicHeldBeyondItsPoolStaysValid)
{
    // Declared outside the scope below so that it outlives the pool.
    NiPointer<SceneTestObject> kept;
    {
        GraphicObjectPool<SceneTestObject> pool;
        kept = pool.Create(L"model", L"thing");
        NiPointer<SceneTestObject> dropped = pool.Create(L"model", L"other");
        EXPECT_EQ(pool.GetLiveCount(), 2u);
        // This was the only reference to the object, so its slot goes back at once and the live
        // count falls to 1.
        dropped = nullptr;
        EXPECT_EQ(pool.GetLiveCount(), 1u);
    }
    // The block outlives the pool until its last object is released.
    EXPECT_EQ(kept->name, L"thing");
    // Releases the last object of a block whose pool is already gone, so this must not touch the
    // pool any more.
    kept = nullptr;

    // An object made by a plain new is freed as before.
    NiPointer<SceneTestObject> plain = new SceneTestObject(L"model", L"plain");
    EXPECT_EQ(plain->folder, L"model");
}
} // namespace

namespace
{
// Shutdown is called with finished graphics and waiting requests side by side, and has to clear
// both without another UpdateObjectLists from the caller.
TEST_F(GraphicSystemObjectsTest, ShutdownLeavesNoRegisteredGraphic)
{
    ASSERT_NE(Shown(MakeObject(L"thing", L"model")), nullptr);
    ASSERT_NE(Shown(MakeObject(L"post", L"model")), nullptr);
    system->AddObject(MakeObject(L"thing", L"model"));
    system->RemoveObject(nextId - 1);
    // Added last, after the removal request, so that an addition is still waiting when Shutdown
    // runs.
    system->AddObject(MakeObject(L"post", L"model"));
    system->initialized = true;
    system->Shutdown();
    EXPECT_EQ(system->GetObjectCount(), 0u);
    EXPECT_EQ(system->GetQueuedAdditionCount(), 0u);
    EXPECT_EQ(system->GetQueuedRemovalCount(), 0u);
    EXPECT_TRUE(system->newGraphics.empty());
    // The pool counts objects that are still referenced, so 0 also shows that no list or link
    // inside the system kept a graphic alive.
    EXPECT_EQ(system->nifPool.GetLiveCount(), 0u);
}
} // namespace
