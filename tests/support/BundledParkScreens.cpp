#include "BundledParkScreens.h"

#include "BundledLevel.h"

#include "base/Application/BaseApplication.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIStartSteps.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionStartSteps.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/gui/manager/GuiStartSteps.h"
#include "base/utils/FolderFileIndex.h"
#include "base/utils/MTRand.h"
#include "game/ai/AIAnimalStatusScreensHooks.h"
#include "game/ai/AICommandScreensHooks.h"
#include "game/ai/AIObjectInfoScreensHooks.h"
#include "game/ai/AppAI.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/VisitorHomeController.h"
#include "game/build/BuildCommandScreensHooks.h"
#include "game/build/BuildHooks.h"
#include "game/build/BuildSystemImpl.h"
#include "game/build/CBuildToolsImpl.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/EconomyHooks.h"
#include "game/economy/Kontor.h"
#include "game/economy/Statistic.h"
#include "game/location/CUndoSystemImpl.h"
#include "game/location/LocationHooks.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectHooks.h"
#include "game/objects/ObjectCommandScreensHooks.h"
#include "game/screens/GuiScreens.h"
#include "game/screens/ScreensHooks.h"
#include "game/services/LevelSettings.h"
#include "game/services/ServicesCommandScreensHooks.h"
#include "platform/win32/PathResolver.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

namespace
{
// The seed the framework's start gives the program's generator: every run lets in the same visitor.
constexpr std::uint32_t kParkSeed = 1337;

struct Park
{
    std::string levelText;
    std::string levelError;
    std::unique_ptr<FolderFileIndex> index;
    bool running = false;
};

Park& ThePark()
{
    static Park park;
    return park;
}

std::uint32_t ParkClock()
{
    return 5000;
}
} // namespace

void BundledParkScreens::SetUpTestSuite()
{
    // The park as the game ships it, from the staged run folder.
    Park& park = ThePark();
    const std::filesystem::path path = std::filesystem::path(MENAGERIE_RUN_DIR) / "levels" / "freeplay.loc";
    std::ifstream file(path, std::ios::binary);
    park.levelText.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    park.levelError = file ? std::string() : "cannot read " + path.string() + " (target stage_run)";
}

void BundledParkScreens::TearDownTestSuite()
{
    StopPark();
    ScreenHarness::TearDownTestSuite();
}

void BundledParkScreens::SetUp()
{
    ScreenHarness::SetUp();
    if (IsSkipped() || HasFatalFailure())
    {
        return;
    }
    if (!ThePark().running)
    {
        std::string problem;
        ASSERT_TRUE(StartPark(*application, problem)) << problem;
    }
    hub = APPAI();
}

void BundledParkScreens::TearDown()
{
    // A test that stopped half-way leaves no park for the next: both start again.
    if (HasFatalFailure())
    {
        StopPark();
    }
    ScreenHarness::TearDown();
}

bool BundledParkScreens::StartPark(MinimalApplication& application, std::string& problem)
{
    Park& park = ThePark();
    if (park.levelText.empty())
    {
        problem = park.levelError.empty() ? "the free-play level is empty" : park.levelError;
        return false;
    }
    park.running = true;
    MTRAND()->Seed(kParkSeed);

    // The module hooks of the program's start that the park's screens and systems call.
    AppGameObjectHooks layer;
    AddUndoSystemHooks(layer);
    AddAppAIObjectLayerHooks(layer);
    AddBuildSystemObjectLayerHooks(layer);
    park.index = std::make_unique<FolderFileIndex>(win32::ToProgramPath(testsupport::BundledDataPath().string()));
    if (!testsupport::StartBundledPark(*park.index, layer))
    {
        problem = "the bundled data did not start";
        return false;
    }
    EconomyHooks economy;
    AddAppAIEconomyHooks(economy);
    AddAppGameObjectEconomyHooks(economy);
    EconomyHooks::Install(economy);
    BuildHooks build;
    AddBuildSystemLocationHooks(build);
    BuildHooks::Install(build);
    ScreensHooks screens;
    AddBuildSystemScreensHooks(screens);
    AddEconomyItemScreensHooks(screens);
    AddAIItemScreensHooks(screens);
    AddBuildCommandScreensHooks(screens);
    // The build option detail panel's template objects among them: without them every hovered
    // entry opened an empty panel.
    AddObjectCommandScreensHooks(screens);
    AddAICommandScreensHooks(screens);
    AddAIAnimalStatusScreensHooks(screens);
    AddAIObjectInfoScreensHooks(screens);
    AddServicesCommandScreensHooks(screens);
    AddStatisticScreensHooks(screens);
    AddLevelSettingsScreensHooks(screens);
    ScreensHooks::Install(screens);
    for (const KeyId flag : {OPEN, VISITOR, ANIMAL, STAFF, ANIMALDEVICE, SERVICE, PLANT, DECORATION, FOODPRODUCTION})
    {
        GAMEOBJECTMANAGER()->AddIndexFlag(flag);
    }

    // The harness's window is the running program; the park is played locally.
    SetBaseApplication(&application);
    application.SetAppModeFlags(kAppModeLocal);
    if (!StartCollisionSystem(application) || !StartAISystem(application))
    {
        problem = "the collision or AI system did not start";
        return false;
    }
    if (!ECOSIM()->Init() || !STATISTIC()->Init())
    {
        problem = "the economy or the statistics did not start";
        return false;
    }
    AppAI* hub = APPAI();
    if (!hub->Initialize())
    {
        problem = "the AI hub did not start";
        return false;
    }
    hub->SetMillisecondClock(&ParkClock);
    if (!testsupport::LoadLevelText(park.levelText))
    {
        problem = "the free-play level did not load";
        return false;
    }
    BUILDSYSTEM()->Initialize();
    BUILDTOOLS()->Initialize();
    LoadIndications();
    // The GUI's standard values are read before any screen is made, as the program's start does:
    // every layer copies them when it is made (the item grids' hover and press scales among them).
    gui::StartGuiStandardValues(application);
    // The screens start in a running park, as the program starts them.
    application.RequestState("ingame", true);
    application.StringStateMachine::Update();
    InitGuiScreens();
    return true;
}

void BundledParkScreens::LoadIndications()
{
    // The entries as the graphic system's start reads them; of the cast, only the folders their
    // pictures name are indexed (a scan of the whole cast is the program's start, not a screen's).
    auto indications = std::make_unique<IndicationSystem>();
    indications->LoadSettings(L"indication", L"indicationobject");
    indications->LoadEntries();
    GraphicData* graphicData = GRAPHICDATA();
    graphicData->AddCastFolder(RunFolder("cast"));
    std::set<std::wstring> folders;
    for (const IndicationSystem::IndicationEntry& entry : indications->GetEntries())
    {
        if (entry.hasPictures && !entry.pictureFolder.empty() && folders.insert(entry.pictureFolder).second)
        {
            graphicData->RescanFolder(entry.pictureFolder);
        }
    }
    GRAPHICSYSTEM()->indications = std::move(indications);
}

void BundledParkScreens::StopPark()
{
    Park& park = ThePark();
    if (!park.running)
    {
        return;
    }
    park.running = false;
    GAMEOBJECTMANAGER()->Clear();
    SetBaseApplication(nullptr);
    ScreensHooks::Reset();
    BuildHooks::Reset();
    EconomyHooks::Reset();
    testsupport::StopBundledPark();
    park.index.reset();
}

GameObjectPtr BundledParkScreens::Find(const wchar_t* name)
{
    GameObjectPtr found;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (object && object->GetName() == name && (!found || id < found->GetId()))
        {
            found = object;
        }
    }
    return found;
}

GameObjectPtr BundledParkScreens::LetVisitorIn()
{
    auto* home = dynamic_cast<VisitorHomeController*>(AISYSTEM()->GetController("visitorhome"));
    const GameObjectPtr gate = Find(L"entrance");
    if (!home || !gate)
    {
        return GameObjectPtr();
    }
    *gate->BoolAt(OPEN) = true;
    *gate->LongAt(FEE) = 0;
    STATISTIC()->Reset();
    STATISTIC()->EvaluateMonth();
    const auto before = GAMEOBJECTMANAGER()->GetFlaggedObjects(VISITOR);
    MTRAND()->Seed(kParkSeed);
    home->Update(gate);
    for (const auto& [id, visitor] : GAMEOBJECTMANAGER()->GetFlaggedObjects(VISITOR))
    {
        if (before.find(id) == before.end())
        {
            return visitor;
        }
    }
    return GameObjectPtr();
}
