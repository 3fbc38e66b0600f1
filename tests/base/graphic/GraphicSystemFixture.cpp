/*
 * Builds a running graphic system over a few generated scene files and hands tests ready-made
 * objects in it. SetUp writes the files and their labels, then starts the graphic data and fetches
 * the system. MakeObject registers an object with the manager, Shown turns it into a graphic, and
 * ShownAtDepth also prepares that graphic for drawing. The config and the systems are
 * process-wide, so TearDown has to undo them before the next test.
 */
#include "GraphicSystemFixture.h"

#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/system/DepthMapImpl.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiNode.h"

void GraphicSystemFixture::SetUp()
{
    GraphicDataFixture::SetUp();
    Write("cast1/model/thing.nif", ThingSceneBytes());
    Write("cast1/model/post.nif", SceneBytes("post"));
    Write("cast1/special/dummy.nif", SceneBytes("dummy"));
    Write("cast1/warning.dds", "DDS ");
    WriteLabels({{L"model", L"thing"}, {L"model", L"post"}, {L"special", L"dummy"}, {L".", L"warning"}});
    // Started after the files and labels are written, so that the data can find them.
    graphicData = Start(false);
    *GRAPHICCONFIG() = GraphicConfig{};
    system = GRAPHICSYSTEM();
}

void GraphicSystemFixture::TearDown()
{
    // The graphic system goes first, then the singletons around it, and the inherited teardown
    // last.
    DeleteSingleton<GraphicSystemImpl>();
    DeleteSingleton<GameObjectManager>();
    DeleteSingleton<CFocusSystemImpl>();
    DeleteSingleton<MirrorWater>();
    DeleteSingleton<LightSystemImpl>();
    DeleteSingleton<PlantSystem>();
    DeleteSingleton<GroundViewer>();
    DeleteSingleton<CExteriorAreaImpl>();
    DeleteSingleton<ShadowMapping>();
    DeleteSingleton<DepthMapImpl>();
    *GRAPHICCONFIG() = GraphicConfig{};
    GraphicObjectFixture::TearDown();
}

GameObjectPtr GraphicSystemFixture::MakeObject(const std::wstring& name, const std::wstring& folder, bool graphic)
{
    GameObjectPtr object = new GameObject(name, folder);
    // Counts up before use: with nextId starting at 100 the first object gets 101, the next 102.
    object->SetId(++nextId);
    if (graphic)
    {
        object->AddBool("graphic", true);
    }
    EXPECT_TRUE(GAMEOBJECTMANAGER()->AddObject(object));
    return object;
}

GraphicObject* GraphicSystemFixture::Shown(const GameObjectPtr& object)
{
    system->AddObject(object);
    system->UpdateObjectLists();
    return system->FindGraphic(object->GetId());
}

GraphicObject* GraphicSystemFixture::ShownAtDepth(const GameObjectPtr& object, float depth)
{
    GraphicObject* graphic = Shown(object);
    if (graphic)
    {
        graphic->shader = SHADER_Standard;
        graphic->root->SetTranslate(NiPoint3(0.0f, 0.0f, depth));
        // SetTranslate changes the local position; the update carries it into the world
        // transforms, so it has to follow the move.
        graphic->root->UpdateTree(0.0f);
        graphic->root->RefreshPropertyStates();
    }
    return graphic;
}

void GraphicSystemFixture::SupportEveryFeature()
{
    GraphicConfig* config = GRAPHICCONFIG();
    config->supportedFeatures = 0xFFFFFFFFu;
    // Cleared so that a test switches on just the features it is about.
    config->enabledFeatures = 0;
}
