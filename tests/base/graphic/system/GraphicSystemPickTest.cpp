// What lies under a screen point, on a headless renderer with the park's picking effect: the
// colour pick's rules for who may be picked, the same ids from rays and from colours, the climb
// from an attachment to the object that answers for it, and the ground under a ray.
#include "BundledShadersFixture.h"
#include "FixtureTerrain.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/cameras/CameraSystemImpl.h"
#include "base/graphic/environment/EnvironmentPicker.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/utilities/ColorPicker.h"
#include "base/utils/Singleton.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiValueExtraData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A GraphicObject that can be created without any data entry: LoadFromEntry refuses, so Place
// builds the scene node by hand and sets the fields that a pick reads.
class QuadGraphic : public GraphicObject
{
public:
    QuadGraphic() : GraphicObject(L"test", L"quad") {}
    bool LoadFromEntry(GraphicDataEntry*, const std::wstring&) override { return false; }
};

// A square of side 2 x half facing the camera around `centre`, both windings (drawn and hit from
// either side).
NiTriShape* MakeFacingSquare(const NiCamera& camera, const NiPoint3& centre, float half)
{
    // The axes come from the camera, so the square stays parallel to the image plane wherever the
    // camera looks. Each is scaled by `half`: with half = 4 the corners lie 4 to either side and
    // the square is 8 wide.
    const NiPoint3 right = camera.GetWorldRightVector() * half;
    const NiPoint3 up = camera.GetWorldUpVector() * half;
    auto* positions =
        new NiPoint3[4]{centre - right - up, centre + right - up, centre + right + up, centre - right + up};
    // Triangles 0-1-2 and 0-2-3 cover the square; the other two repeat them with the last two
    // indices swapped, which turns their winding round. Culling of one side therefore leaves the
    // other pair.
    auto* triangles = new std::uint16_t[12]{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    return new NiTriShape(4, positions, nullptr, nullptr, nullptr, 0, 0, 4, triangles);
}

// Places squares along rays through chosen pixels and asks GraphicSystemImpl what is in front
// there, once by colour and once by ray. The camera and the system are singletons' objects, so the
// raw pointers here last until TearDown.
class GraphicSystemPickTest : public BundledShadersTest
{
protected:
    void SetUp() override
    {
        BundledShadersTest::SetUp();
        // Returning without a failure still lets the test body run, with system, camera and
        // pickShader null. That is why each test of this fixture has to check m_spRenderer and
        // skip before it touches them.
        if (!m_spRenderer)
        {
            return;
        }
        ASSERT_TRUE(LoadBundledShaders());
        pickShader = SHADERSYSTEM()->PeekShader(SHADER_UnskinnedPicking_NoTex);
        ASSERT_NE(pickShader, nullptr);
        system = GRAPHICSYSTEM();
        system->drawGround = false;
        system->colorPicker = new ColorPicker(m_spRenderer, false);
        // Place hangs its nodes under system->rayPickRoot, so the ray picker has to be initialised
        // before the first object is placed.
        system->rayPicking = true;
        ASSERT_TRUE(system->InitializeRayPicker());
        GameObjectPtr view;
        GAMEOBJECTMANAGER()->CreateObject(view, L"view", L"camera", kCameraId);
        view->AddBool("camera", true);
        // The near and far planes of 1 and 4000 leave room for the depths used in the tests, which
        // run from 100 to 400.
        view->AddVec3("translation", NiPoint3(0.0f, 0.0f, 500.0f));
        view->AddFloat("nearplane", 1.0f);
        view->AddFloat("farplane", 4000.0f);
        view->AddFloat("zoom", 1.0f);
        ASSERT_TRUE(CAMERASYSTEM()->AddCamera(view));
        // The camera has to be added before it can be made master, and updated before it is read:
        // Place takes its rays and world axes from it at once.
        CAMERASYSTEM()->SetMaster(kCameraId);
        CAMERASYSTEM()->UpdateAll();
        camera = CAMERASYSTEM()->GetMasterCamera();
        ASSERT_TRUE(camera);
    }
    void TearDown() override
    {
        // The graphic system goes first because its `objects` map still names game objects; their
        // manager follows later. After this the fixture's raw pointers to the system and the
        // camera are dangling and must not be used.
        DeleteSingleton<GraphicSystemImpl>();
        DeleteSingleton<EnvironmentPicker>();
        CameraSystemImpl::DeleteInstance();
        DeleteSingleton<GameObjectManager>();
        DeleteSingleton<CExteriorAreaImpl>();
        DeleteSingleton<GroundViewer>();
        DeleteSingleton<CFocusSystemImpl>();
        DeleteSingleton<LightSystemImpl>();
        BundledShadersTest::TearDown();
        NiRenderer::SetCurrent(nullptr);
    }

    // A pickable object whose square of side 2 x half lies `depth` along the ray through pixel
    // (x, y), its graphic registered as seen in the last normal pass.
    GameObjectPtr Place(std::uint32_t id, std::int32_t x, std::int32_t y, float depth, float half = 4.0f)
    {
        // The ray through the pixel gives the centre: origin + direction * depth. A caller can
        // thus aim at a pixel and choose what lies in front by depth alone, as two objects at the
        // same pixel share one ray.
        NiPoint3 origin;
        NiPoint3 direction;
        EXPECT_TRUE(camera->ScreenPointToRay(x, y, origin, direction));
        const NiPoint3 centre = origin + direction * depth;
        GameObjectPtr object;
        GAMEOBJECTMANAGER()->CreateObject(object, L"quad", L"test", id);
        object->AddBool("active", true);
        object->boundingCentre = centre;
        // A corner is about 1.414 x half from the centre, so 1.5 x half encloses the whole square.
        // With half = 4 the corners are 5.66 away and the radius is 6.
        object->boundingRadius = half * 1.5f;
        NiPointer<QuadGraphic> graphic = new QuadGraphic;
        // The id is stored twice: objectId on the graphic, and the "ID" extra data on the node,
        // from which a ray hit is traced back to its graphic. Both must agree with the key in
        // system->objects.
        graphic->objectId = static_cast<std::int32_t>(id);
        graphic->passBits = RenderPass::Normal;
        graphic->cameraDistance = depth;
        graphic->root = new NiNode;
        graphic->root->SetTranslate(centre);
        graphic->root->AddExtraDataNamed("ID", new NiIntegerExtraData(static_cast<std::int32_t>(id)));
        // The square is built around the local origin because the node already carries the
        // translation to `centre`; passing the centre here would move it twice.
        NiTriShape* square = MakeFacingSquare(*camera, NiPoint3(0.0f, 0.0f, 0.0f), half);
        square->SetShader(pickShader);
        graphic->root->AttachChild(square);
        // World transforms and property states are worked out once translation, shader and child
        // are in place. The root is updated again below, after it has gained this node.
        graphic->root->UpdateTree(0.0f);
        graphic->root->RefreshPropertyStates();
        system->rayPickRoot->AttachChild(graphic->root);
        system->rayPickRoot->UpdateTree(0.0f);
        // Assigning through the index replaces an entry of the same id. The entry has to keep the
        // graphic alive from here on, since the local pointer lets go on return.
        system->objects[id] = GraphicSystemImpl::RegisteredGraphic{graphic.Get(), object};
        return object;
    }

    // The world length of `pixels` screen pixels at the depth along the view.
    float SpanAt(float depth, std::int32_t pixels) const
    {
        // Takes the rays through the centre pixel and through one `pixels` rows higher, scales
        // both to the depth and measures the gap. Used as `half`, SpanAt(300, 4) makes a square
        // that reaches about 4 pixels to each side of its centre, 8 across. The ray origins are
        // ignored.
        NiPoint3 origin;
        NiPoint3 centre;
        NiPoint3 above;
        camera->ScreenPointToRay(32, 24, origin, centre);
        camera->ScreenPointToRay(32, 24 - pixels, origin, above);
        return (centre * depth - above * depth).Length();
    }

    // Sets the mode on each call, because it stays in the system and a PickByRay before this one
    // would have left it off. The final false asks for no refresh, so the pick relies on the
    // passBits that Place or the test has set.
    std::uint32_t PickByColour(std::int32_t x, std::int32_t y)
    {
        system->colorPicking = true;
        NiPoint3 out;
        return system->GetFrontObject(out, x, y, false);
    }
    // The counterpart of PickByColour on the same scene: only the mode differs, so a differing id
    // points to the picking method and not to the setup.
    std::uint32_t PickByRay(std::int32_t x, std::int32_t y)
    {
        system->colorPicking = false;
        NiPoint3 out;
        return system->GetFrontObject(out, x, y, false);
    }

    // Must differ from the ids given to Place, since camera and quads live in the same
    // GameObjectManager. The lowest quad id in these tests is 21.
    static constexpr std::uint32_t kCameraId = 7;
    GraphicSystemImpl* system = nullptr;
    NiCamera* camera = nullptr;
    NiShader* pickShader = nullptr;
};

// Each case puts one object at the centre pixel, changes a single circumstance and picks there.
// The geometry is the same throughout, so a result of 0 comes from the rule and not from a missed
// square.
TEST_F(GraphicSystemPickTest, WhoMayBePickedByColour)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table may not capture: whatever they
        // change has to come in through the three arguments.
        void (*prepare)(GameObject& object, GraphicObject& graphic, GraphicSystemImpl& system);
        bool picked;
    };
    // The pairs show where a rule stops: NOPICK gives way to an open dialog, an obstacle becomes
    // pickable when fixed to the ground, and the chased object is refused at 319.9 but accepted at
    // exactly 320. The chase cases change cameraDistance alone; the square itself stays at depth
    // 200.
    const Case cases[] = {
        {"a plain object", [](GameObject&, GraphicObject&, GraphicSystemImpl&) {}, true},
        {"not ACTIVE", [](GameObject& o, GraphicObject&, GraphicSystemImpl&) { *o.BoolAt(ACTIVE) = false; }, false},
        {"NOPICK without a dialog",
         [](GameObject& o, GraphicObject&, GraphicSystemImpl&) { o.AddBool("nopick", true); }, false},
        {"NOPICK with a dialog open",
         [](GameObject& o, GraphicObject&, GraphicSystemImpl& s)
         {
             o.AddBool("nopick", true);
             s.dialogOpen = true;
         },
         true},
        {"an obstacle", [](GameObject& o, GraphicObject&, GraphicSystemImpl&) { o.AddBool("obstacle", true); }, false},
        {"an obstacle fixed to the ground",
         [](GameObject& o, GraphicObject&, GraphicSystemImpl&)
         {
             o.AddBool("obstacle", true);
             o.AddBool("groundfixed", true);
         },
         true},
        {"the chased object at 319.9",
         [](GameObject&, GraphicObject& g, GraphicSystemImpl&) { g.cameraDistance = 319.9f; }, false},
        {"the chased object at 320",
         [](GameObject&, GraphicObject& g, GraphicSystemImpl&) { g.cameraDistance = 320.0f; }, true},
        {"unseen in the last normal pass", [](GameObject&, GraphicObject& g, GraphicSystemImpl&) { g.passBits = 0; },
         false},
        {"the terrain object, drawn as the ground",
         [](GameObject& o, GraphicObject&, GraphicSystemImpl& s) { s.terrainObjectId = o.GetId(); }, true},
    };
    GameObjectPtr view;
    ASSERT_TRUE(GAMEOBJECTMANAGER()->GetObject(kCameraId, view));
    // Chase mode is on for all cases, but interactorid names an object only in the two chase
    // cases. The value must be added here, because the loop writes through the pointer that
    // ULongAt returns.
    view->AddBool("chasemode", true);
    view->AddULong("interactorid", 0);
    std::uint32_t id = 20;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The former case's graphic would still cover the pixel, and dialogOpen and
        // terrainObjectId are state of the system that a `prepare` may have changed, so they go
        // back to their defaults before each case.
        system->objects.clear();
        system->dialogOpen = false;
        system->terrainObjectId = 0;
        // Ids run from 21 to 30, one for each case, so an answer left over from the previous case
        // cannot pass for the right one.
        ++id;
        // The camera chases the object of the chase cases.
        *view->ULongAt(INTERACTORID) = std::string(c.name).find("chased") != std::string::npos ? id : 0;
        GameObjectPtr object = Place(id, 32, 24, 200.0f);
        // Has to follow Place, which sets ACTIVE, passBits and cameraDistance itself and would
        // overwrite what the case wants.
        c.prepare(*object, *system->objects[id].graphic, *system);
        EXPECT_EQ(PickByColour(32, 24), c.picked ? id : 0u);
    }
}

TEST_F(GraphicSystemPickTest, RaysAndColoursFindTheSameFrontObjects)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    // Left: one square; middle: a small near square before a large far one; right: nothing.
    Place(31, 10, 24, 300.0f, SpanAt(300.0f, 4));
    // Objects 32 and 33 share the centre pixel. The near one reaches about 3 pixels from it, the
    // far one about 16, so the far one shows only around the near one's edge.
    Place(32, 32, 24, 150.0f, SpanAt(150.0f, 3));
    Place(33, 32, 24, 400.0f, SpanAt(400.0f, 16));
    struct Case
    {
        std::int32_t x, y;
        std::uint32_t expected;
    };
    // At (32, 24) the near square wins over the far one. (32, 12) is 12 rows higher, beyond the 3
    // of object 32 but within the 16 of object 33. (58, 24) is 26 columns to the right, outside
    // both, and gives 0.
    for (const Case& c : {Case{10, 24, 31}, Case{32, 24, 32}, Case{32, 12, 33}, Case{58, 24, 0}})
    {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(PickByRay(c.x, c.y), c.expected);
        EXPECT_EQ(PickByColour(c.x, c.y), c.expected);
    }
    EXPECT_FALSE(system->picking) << "the pick pass is over";
}

TEST_F(GraphicSystemPickTest, AnAttachmentAnswersWithTheFirstAncestorThatPicksForItself)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    // Makes an object with no graphic, a mere link in the parent chain: it can answer for a child
    // but is never hit itself. A parentid of 0 ends the climb.
    const auto makeParent = [&](std::uint32_t id, std::uint32_t parent, bool picksItself)
    {
        GameObjectPtr object;
        manager->CreateObject(object, L"parent", L"test", id);
        object->AddULong("parentid", parent);
        object->AddBool("pickattachments", picksItself);
    };
    struct Case
    {
        const char* name;
        // From the nearest parent upwards, each with its id and whether it picks for itself.
        std::vector<std::pair<std::uint32_t, bool>> ancestors;
        std::uint32_t expected;
    };
    // The climb starts at object 40. In the second case 50 is passed over, 51 stops it and 52 is
    // never the answer. In the third the chain runs 40, 50, 51 and back to 40, so the last object
    // before the repeat answers.
    const Case cases[] = {
        {"the top-most parent", {{50, false}, {51, false}}, 51},
        {"the first that picks for itself", {{50, false}, {51, true}, {52, false}}, 51},
        {"a loop stops at the repeat", {{50, false}, {51, false}, {40, false}}, 51},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        system->objects.clear();
        // The game objects outlive system->objects.clear(), so the chain of the former case has to
        // go before the same ids are created again with other parents and flags.
        for (std::uint32_t id : {40u, 50u, 51u, 52u})
        {
            manager->RemoveObject(id);
        }
        GameObjectPtr child = Place(40, 32, 24, 200.0f);
        child->AddULong("parentid", c.ancestors.front().first);
        for (std::size_t i = 0; i < c.ancestors.size(); ++i)
        {
            // Entry i has entry i + 1 as its parent and the last one has 0. An entry of 40 is the
            // picked child itself, which Place has already created; it is skipped here, and naming
            // it as the parent of 51 is what closes the loop.
            const std::uint32_t parent = i + 1 < c.ancestors.size() ? c.ancestors[i + 1].first : 0;
            if (c.ancestors[i].first != 40)
            {
                makeParent(c.ancestors[i].first, parent, c.ancestors[i].second);
            }
        }
        EXPECT_EQ(PickByRay(32, 24), c.expected);
        EXPECT_EQ(PickByColour(32, 24), c.expected);
    }
    // A hit whose "ID" names no registered graphic is nothing.
    system->objects.erase(40);
    EXPECT_EQ(PickByRay(32, 24), 0u);
}

TEST_F(GraphicSystemPickTest, ARefreshedPickBringsTheSceneUpToDateAndDrawsChildrenAfterTheirParents)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    // Unseen in the last normal pass, but in view: a refresh finds them anyway. Two attachments
    // that answer for themselves lie before their parent; the nearer one may not be picked.
    GameObjectPtr parent = Place(61, 16, 24, 200.0f, SpanAt(200.0f, 10));
    GameObjectPtr child = Place(62, 16, 24, 150.0f, SpanAt(150.0f, 2));
    GameObjectPtr hidden = Place(63, 16, 24, 100.0f, SpanAt(100.0f, 1));
    hidden->AddBool("nopick", true);
    for (GameObjectPtr* attachment : {&child, &hidden})
    {
        (*attachment)->AddULong("parentid", 61);
        (*attachment)->AddBool("pickattachments", true);
    }
    // The children come with their parent's walk.
    parent->AddULongList("childidlist", {62, 63});
    // With passBits at 0 none of the three counts as seen, and the large hide distance keeps
    // distance from being a reason to leave one out.
    for (GameObjectPtr* object : {&parent, &child, &hidden})
    {
        (*object)->hideDistance = 100000.0f;
        system->objects[(*object)->GetId()].graphic->passBits = 0;
    }
    // Set directly, since PickByColour always picks without a refresh and this test needs both
    // ways.
    system->colorPicking = true;
    NiPoint3 out;
    // The pick without a refresh comes first, while the graphics are still marked unseen. Then
    // (16, 30), 6 rows below the centre, lies outside the child's 2 pixels but inside the parent's
    // 10, so the parent answers; at the centre the child is in front of it.
    EXPECT_EQ(system->GetFrontObject(out, 16, 24, false), 0u) << "without a refresh: unseen";
    EXPECT_EQ(system->GetFrontObject(out, 16, 30, true), 61u);
    EXPECT_EQ(system->GetFrontObject(out, 16, 24, true), 62u) << "the deferred child, drawn without the NOPICK one";
    EXPECT_EQ(system->opaqueList.GetCount(), 0u) << "the pick leaves no render list behind";
}

TEST_F(GraphicSystemPickTest, NewGraphicsArePreparedOnceForADirect3DCamera)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    Place(71, 32, 24, 200.0f);
    GraphicObject& graphic = *system->objects[71].graphic;
    graphic.shader = SHADER_Standard;
    const NiGeometryData* data = static_cast<NiGeometry*>(graphic.root->GetAt(0))->GetModelData();
    ASSERT_EQ(data->GetRendererData(), nullptr) << "never drawn yet";
    // 999 has no registered graphic. It must not stop the others from being prepared, and it has
    // to leave the list too, as the list is empty at the end.
    system->newGraphics = {71, 999};
    // The calls that must do nothing come first: had one of them emptied the list, the later call
    // with the real camera would have nothing left to prepare.
    NiPointer<NiCamera> withoutRenderer = new NiCamera;
    system->PrecacheNewGraphics(withoutRenderer);
    system->PrecacheNewGraphics(nullptr);
    EXPECT_EQ(system->newGraphics, (std::vector<std::uint32_t>{71, 999})) << "nothing without a Direct3D camera";
    system->PrecacheNewGraphics(camera);
    EXPECT_TRUE(system->newGraphics.empty());
    EXPECT_NE(data->GetRendererData(), nullptr) << "the geometry reached the device";
}

TEST_F(GraphicSystemPickTest, ThePieMenuLineRunsFromThePointerToTheObject)
{
    if (!m_spRenderer)
    {
        GTEST_SKIP() << "no OpenGL 3.3 context";
    }
    GameObjectPtr object = Place(81, 52, 24, 200.0f, SpanAt(200.0f, 1));
    // The lambda captures these by reference, so changing them between calls alters the line that
    // the next call draws.
    bool useHeight = false;
    float height = 0.0f;
    // White pixels of row 24 between the pointer at x = 8 and the object at x = 52.
    const auto whiteInRow = [&](std::uint32_t objectId)
    {
        IDirect3DDevice9* device = Device();
        // The target starts as black, so a white pixel counted below was drawn by the line.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        m_spRenderer->OpenFrame();
        m_spRenderer->LoadCameraSetup(camera->GetWorldLocation(), camera->GetWorldDirection(),
                                      camera->GetWorldUpVector(), camera->GetWorldRightVector(),
                                      camera->GetViewFrustum(), ViewportRect{}, nullptr);
        system->DrawScreenToObjectLine(camera, 8, 24, objectId, useHeight, height);
        m_spRenderer->CloseFrame();
        std::uint32_t width = 0;
        // From here on `height` means the picture's height and hides the outer float, which the
        // draw call above has already used. Moving this declaration above that call would pass the
        // wrong value.
        std::uint32_t height = 0;
        const std::vector<std::uint32_t> pixels = ReadBackBuffer(device, width, height);
        int white = 0;
        // Looks at columns 12 to 47, 36 pixels, and so stays 4 away from the pointer at 8 and from
        // the object at 52. The mask drops alpha from the comparison; an empty read-back counts as
        // no white pixels.
        for (std::uint32_t x = 12; x < 48 && !pixels.empty(); ++x)
        {
            white += (pixels[24 * width + x] & 0xFFFFFFu) == 0xFFFFFFu ? 1 : 0;
        }
        return white;
    };
    EXPECT_GT(whiteInRow(81), 20);
    // Its end raised far above the object: the line leaves the row at once.
    useHeight = true;
    height = object->boundingCentre.z + 5000.0f;
    EXPECT_LT(whiteInRow(81), 5);
    EXPECT_EQ(whiteInRow(999), 0) << "no line to an object without a graphic";
}

// Needs no renderer: the picker is asked with no target, then with a ground node, then with a
// level's terrain, and last with the target taken away again.
TEST(EnvironmentPickerTest, TheGroundUnderARay)
{
    EnvironmentPicker picker;
    struct Case
    {
        const char* name;
        NiPoint3 origin, direction;
        bool hit;
        NiPoint3 point;
    };
    // From height 50 the direction (0, 1, -1) needs 50 steps to reach 0, which moves y from 20 to
    // 70. The slope of -0.005 would need 10000 steps and counts as a miss, for which the returned
    // point is the origin.
    const Case withoutGround[] = {
        {"down onto the plane at 0", {10.0f, 20.0f, 50.0f}, {0.0f, 1.0f, -1.0f}, true, {10.0f, 70.0f, 0.0f}},
        {"nearly level", {10.0f, 20.0f, 50.0f}, {0.0f, 1.0f, -0.005f}, false, {0.0f, 0.0f, 0.0f}},
        {"level", {10.0f, 20.0f, 50.0f}, {1.0f, 0.0f, 0.0f}, false, {0.0f, 0.0f, 0.0f}},
        {"up", {10.0f, 20.0f, 50.0f}, {0.0f, 0.0f, 1.0f}, false, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : withoutGround)
    {
        // Starts as the opposite of what is expected, so the check fails if Pick leaves the flag
        // unwritten.
        bool hit = !c.hit;
        const NiPoint3 point = picker.Pick(c.origin, c.direction, hit);
        EXPECT_EQ(hit, c.hit) << c.name;
        EXPECT_NEAR((point - c.point).Length(), 0.0f, 1e-4f) << c.name;
    }

    // A ground square 100 wide at height 5 around (200, 0): rays that hit it meet it; others fall
    // to the plane or to nothing.
    NiNodePtr ground = new NiNode;
    // The vertices are local, so this translation puts the square at x 150 to 250, y -50 to 50 and
    // height 5. The vertical ray at (210, 10) meets it, while the rays that start at x = 10 and
    // keep that x pass beside it.
    ground->SetTranslate(NiPoint3(200.0f, 0.0f, 5.0f));
    ground->AttachChild(new NiTriShape(4,
                                       new NiPoint3[4]{NiPoint3(-50.0f, -50.0f, 0.0f), NiPoint3(50.0f, -50.0f, 0.0f),
                                                       NiPoint3(50.0f, 50.0f, 0.0f), NiPoint3(-50.0f, 50.0f, 0.0f)},
                                       nullptr, nullptr, nullptr, 0, 0, 2, new std::uint16_t[6]{0, 1, 2, 0, 2, 3}));
    EXPECT_TRUE(picker.SetTarget(ground));
    bool hit = false;
    NiPoint3 point = picker.Pick(NiPoint3(210.0f, 10.0f, 105.0f), NiPoint3(0.0f, 0.0f, -1.0f), hit);
    EXPECT_TRUE(hit);
    EXPECT_NEAR((point - NiPoint3(210.0f, 10.0f, 5.0f)).Length(), 0.0f, 1e-3f);
    point = picker.Pick(NiPoint3(10.0f, 20.0f, 50.0f), NiPoint3(0.0f, 0.0f, 1.0f), hit);
    EXPECT_FALSE(hit) << "up past the ground";
    point = picker.Pick(NiPoint3(10.0f, 20.0f, 50.0f), NiPoint3(0.0f, 1.0f, -1.0f), hit);
    EXPECT_TRUE(hit) << "missed: the plane takes it";
    EXPECT_NEAR(point.z, 0.0f, 1e-4f) << "no terrain: its base height 0";
    point = picker.Pick(NiPoint3(10.0f, 20.0f, 50.0f), NiPoint3(0.0f, 1.0f, -0.005f), hit);
    EXPECT_FALSE(hit) << "nearly level past the ground";
    // A level's terrain: a missed ground falls to its default height, no ground at all to 0.
    ASSERT_TRUE(testsupport::MakeFixtureTerrain(2, 9, 100.0f, 30.0f));
    // The same ray as before now stops at 30: it drops 20 from height 50, and y goes from 20 to
    // 40.
    point = picker.Pick(NiPoint3(10.0f, 20.0f, 50.0f), NiPoint3(0.0f, 1.0f, -1.0f), hit);
    EXPECT_TRUE(hit);
    EXPECT_NEAR((point - NiPoint3(10.0f, 40.0f, 30.0f)).Length(), 0.0f, 1e-3f);
    // A new target replaces the old one: its hits never come back.
    EXPECT_TRUE(picker.SetTarget(nullptr));
    // This ray met the square at height 5 earlier. With no target it goes on to 0, even though the
    // fixture terrain with its default of 30 is still there.
    point = picker.Pick(NiPoint3(210.0f, 10.0f, 105.0f), NiPoint3(0.0f, 0.0f, -1.0f), hit);
    EXPECT_TRUE(hit);
    EXPECT_NEAR(point.z, 0.0f, 1e-4f);
    // The terrain is shared state beyond this test's picker, so it has to be dropped before
    // another test runs.
    testsupport::DropFixtureTerrain();
}
} // namespace
