// The graphic system's start, shutdown and device reset on a headless renderer, with environment
// systems that record their calls: the order of the steps and their texts, the failures that end
// the start and those it survives, the start-up settings, and the texture filter.
#include "DX9RendererFixture.h"
#include "TempFolder.h"
#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObjectHooks.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/data/DataImpl.h"
#include "base/data/DataStart.h"
#include "base/graphic/effects/PostProcessing.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/effects/WaterSurface.h"
#include "base/graphic/environment/DeepSeaEffects.h"
#include "base/graphic/environment/ExteriorAreaImpl.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/graphic/focus/BillboardRenderer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/focus/HighlightVisualisation.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/system/DepthMapImpl.h"
#include "base/graphic/system/FrameRateGraph.h"
#include "base/graphic/system/GraphicEnvironment.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/utilities/ColorPicker.h"
#include "base/graphic/utilities/DeviceCapabilities.h"
#include "base/graphic/utilities/ScreenshotWriter.h"
#include "base/graphic/utilities/TextureFilterChoice.h"
#include "base/utils/Callback.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/Singleton.h"
#include "engine/main/scene/NiFlagProperties.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "platform/d3d9/D3D9Hooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace GraphicFeatureBit;

// The log callbacks are plain functions without an object to write to, so their lines go into
// globals. Restart empties both lists, which lets a test count just the lines of its own start.
std::vector<std::wstring> g_console;
std::vector<std::wstring> g_errors;

void RecordConsole(std::wstring line)
{
    g_console.push_back(std::move(line));
}

void RecordStartError(std::wstring line)
{
    g_errors.push_back(std::move(line));
}

// The log hooks get the whole line, which quotes the text after the source.
bool IsLine(const std::wstring& line, const std::wstring& text)
{
    // The closing quote is part of the search, so the whole text has to match: a line quoting
    // "Init DepthMap failed" does not count as "Init DepthMap".
    return line == text || line.find(L"\"" + text + L"\"") != std::wstring::npos;
}

bool Logged(const std::vector<std::wstring>& lines, const std::wstring& text)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::wstring& line) { return IsLine(line, text); });
}

// The standard environment with every call written into a trace; the calls named in `failing`
// answer false without reaching the system. The shader system is not reached at all: the
// headless renderer has no shader libraries.
class RecordingEnvironment : public GraphicEnvironment
{
public:
    // Calls stand in the order they came, including those told to fail. Tests clear the list to
    // look at one phase alone.
    std::vector<std::string> trace;
    // The names must equal the trace entries exactly. For the reset calls this includes the phase,
    // so a release can be made to fail without its restore.
    std::set<std::string> failing;

    bool InitializeShaderSystem(const std::vector<std::wstring>&) override { return Call("InitializeShaderSystem"); }
    void ReleaseShaderSystem() override { Call("ReleaseShaderSystem"); }
    // The focus system's own start needs its arrow and settings, which this store does not
    // carry; its start is tested on its own.
    bool InitializeFocusSystem() override { return Call("InitializeFocusSystem"); }
    void ReleaseFocusSystem() override
    {
        Call("ReleaseFocusSystem");
        GraphicEnvironment::ReleaseFocusSystem();
    }
    bool InitializeHighlight() override
    {
        // The call is traced first, and && stops there if it is told to fail. The real highlight
        // is then never touched, just as if the step had failed before doing anything.
        return Call("InitializeHighlight") && GraphicEnvironment::InitializeHighlight();
    }
    void SetHighlightOn(bool on) override
    {
        Call("SetHighlightOn");
        GraphicEnvironment::SetHighlightOn(on);
    }
    void ReleaseHighlight() override
    {
        Call("ReleaseHighlight");
        GraphicEnvironment::ReleaseHighlight();
    }
    bool InitializePlantSystem(std::uint32_t features) override
    {
        return Call("InitializePlantSystem") && GraphicEnvironment::InitializePlantSystem(features);
    }
    void ReleasePlantRenderer() override
    {
        Call("ReleasePlantRenderer");
        GraphicEnvironment::ReleasePlantRenderer();
    }
    bool InitializeExteriorArea(const NiColorA& ambient) override
    {
        return Call("InitializeExteriorArea") && GraphicEnvironment::InitializeExteriorArea(ambient);
    }
    void ReleaseExteriorArea() override
    {
        Call("ReleaseExteriorArea");
        GraphicEnvironment::ReleaseExteriorArea();
    }
    void ResetDeepSeaBubbles() override
    {
        Call("ResetDeepSeaBubbles");
        GraphicEnvironment::ResetDeepSeaBubbles();
    }
    bool InitializeDeepSeaVolumes() override
    {
        return Call("InitializeDeepSeaVolumes") && GraphicEnvironment::InitializeDeepSeaVolumes();
    }
    void ClearDeepSea() override
    {
        Call("ClearDeepSea");
        GraphicEnvironment::ClearDeepSea();
    }
    void ReleaseDeepSea() override
    {
        Call("ReleaseDeepSea");
        GraphicEnvironment::ReleaseDeepSea();
    }
    void CreateScreenshotWriter() override
    {
        Call("CreateScreenshotWriter");
        GraphicEnvironment::CreateScreenshotWriter();
    }
    void DestroyScreenshotWriter() override
    {
        Call("DestroyScreenshotWriter");
        GraphicEnvironment::DestroyScreenshotWriter();
    }
    bool IsShadowMapSupported() override
    {
        return Call("IsShadowMapSupported") && GraphicEnvironment::IsShadowMapSupported();
    }
    bool InitializeShadowMap(std::uint32_t size) override
    {
        return Call("InitializeShadowMap") && GraphicEnvironment::InitializeShadowMap(size);
    }
    void ReleaseShadowMap() override
    {
        Call("ReleaseShadowMap");
        GraphicEnvironment::ReleaseShadowMap();
    }
    bool ResizeDepthMap(std::uint32_t width, std::uint32_t height) override
    {
        return Call("ResizeDepthMap") && GraphicEnvironment::ResizeDepthMap(width, height);
    }
    void SetDepthMapInUse(bool inUse) override
    {
        Call("SetDepthMapInUse");
        GraphicEnvironment::SetDepthMapInUse(inUse);
    }
    void ReleaseDepthMap() override
    {
        Call("ReleaseDepthMap");
        GraphicEnvironment::ReleaseDepthMap();
    }
    bool LoadGround(std::uint32_t setting, bool normalMapping) override
    {
        return Call("LoadGround") && GraphicEnvironment::LoadGround(setting, normalMapping);
    }
    void AttachFocusAreaEffects() override
    {
        Call("AttachFocusAreaEffects");
        GraphicEnvironment::AttachFocusAreaEffects();
    }
    void ClearWeatherEffectFlag() override
    {
        Call("ClearWeatherEffectFlag");
        GraphicEnvironment::ClearWeatherEffectFlag();
    }
    void ReleaseGroundViewer() override
    {
        Call("ReleaseGroundViewer");
        GraphicEnvironment::ReleaseGroundViewer();
    }
    bool ResetScreenshotWriter(bool release) override
    {
        // The phase becomes part of the trace entry, so a test can tell releasing from restoring
        // and see which came first.
        return Call(release ? "ResetScreenshotWriter(release)" : "ResetScreenshotWriter(restore)") &&
               GraphicEnvironment::ResetScreenshotWriter(release);
    }
    bool ResetShadowMap(bool release) override
    {
        return Call(release ? "ResetShadowMap(release)" : "ResetShadowMap(restore)") &&
               GraphicEnvironment::ResetShadowMap(release);
    }
    bool ResetDepthMap(bool release) override
    {
        return Call(release ? "ResetDepthMap(release)" : "ResetDepthMap(restore)") &&
               GraphicEnvironment::ResetDepthMap(release);
    }
    // Pretends the mirror water has its target, so that the registration shows.
    bool RegisterMirrorTarget() override { return Call("RegisterMirrorTarget"); }

    std::vector<std::string> From(const std::string& first) const
    {
        const auto start = std::find(trace.begin(), trace.end(), first);
        return {start, trace.end()};
    }

private:
    // The name is recorded before the answer is looked up, so a failing step still stands last in
    // the trace. Overrides that return nothing ignore the answer, so naming one of them in the
    // failing set has no effect.
    bool Call(const char* name)
    {
        trace.emplace_back(name);
        return failing.count(name) == 0;
    }
};

// What a full start takes with shadows, water, post-processing and depth of field.
constexpr std::uint32_t kSupported =
    GraphicConfig::kInitialSupported | Shader2Effects | Water | Shadow | DepthOfField | VolumeLight | AmbientOcclusion;
// Volume light and ambient occlusion are supported but not enabled. Tests that need them add the
// bit themselves, and the difference shows whether a failure clears both bit sets.
constexpr std::uint32_t kEnabled = GraphicConfig::kInitialEnableable | Shader2Effects | Water | Shadow | DepthOfField;

// The tests bring different singletons to life, so the helper asks first and can be called for the
// whole list.
template <class T> void DeleteIfAlive()
{
    if (SingletonExists<T>())
    {
        DeleteSingleton<T>();
    }
}

// Each test gets a fresh graphic system whose environment records its calls. Initialize is left to
// the tests, because most of them change the configuration, the data store or the failing steps
// beforehand.
class GraphicSystemStartTest : public DX9RendererTest
{
protected:
    void SetUp() override
    {
        DX9RendererTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself. TearDown makes the same check and then undoes nothing that was never set up.
        if (IsSkipped())
        {
            return;
        }
        SetLogFolder(testsupport::ProgramLifetimeFolder());
        ERROR()->SetConsoleHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordConsole));
        ERROR()->SetErrorHook(NewCallback<FunctionCallback1Param<void, std::wstring>>(RecordStartError));
        GameObjectHooks objects;
        AddDataStoreHooks(objects);
        GameObjectHooks::Install(objects);
        // The configuration is shared by the whole program and Restart overwrites it, so a full
        // copy is kept and put back in TearDown.
        m_savedConfig = *GRAPHICCONFIG();
        Restart(kSupported, kEnabled);
    }

    void TearDown() override
    {
        if (!IsSkipped())
        {
            // The graphic system goes first, while the data store, the object manager and the
            // hooks it may use on its way out still exist.
            DropSystems();
            DeleteIfAlive<DataImpl>();
            DeleteIfAlive<GameObjectManager>();
            GameObjectHooks::Reset();
            *GRAPHICCONFIG() = m_savedConfig;
            // The hooks are removed before the lists are emptied, so nothing logged after this
            // test ends up in them.
            ERROR()->SetConsoleHook(nullptr);
            ERROR()->SetErrorHook(nullptr);
            g_console.clear();
            g_errors.clear();
        }
        DX9RendererTest::TearDown();
    }

    // A fresh graphic system and environment systems, on a configuration with these feature bits.
    void Restart(std::uint32_t supported, std::uint32_t enabled)
    {
        // The old systems go before the configuration is replaced, so they shut down under the
        // settings they were started with.
        DropSystems();
        GraphicConfig& config = *GRAPHICCONFIG();
        config = GraphicConfig{};
        config.supportedFeatures = supported;
        // Enabled bits are kept within the supported ones. A test that enables volume light
        // without supporting it starts with volume light off.
        config.enabledFeatures = enabled & supported;
        auto environment = std::make_unique<RecordingEnvironment>();
        m_environment = environment.get();
        // The old system is gone, so this access creates the new one, which then owns the
        // environment. m_environment is just a way to look at it.
        GRAPHICSYSTEM()->SetEnvironment(std::move(environment));
        // The lists are emptied last, so lines written while the old systems shut down do not
        // count for the new start.
        g_console.clear();
        g_errors.clear();
    }

    void DropSystems()
    {
        // The graphic system must be first: its destructor runs the shutdown, which releases the
        // systems deleted below through the environment.
        DeleteIfAlive<GraphicSystemImpl>();
        DeleteIfAlive<PlantSystem>();
        DeleteIfAlive<CFocusSystemImpl>();
        DeleteIfAlive<HighlightVisualisation>();
        DeleteIfAlive<CExteriorAreaImpl>();
        DeleteIfAlive<DeepSeaBubbles>();
        DeleteIfAlive<DeepSeaVolumes>();
        DeleteIfAlive<ScreenshotWriter>();
        DeleteIfAlive<ShadowMapping>();
        DeleteIfAlive<DepthMapImpl>();
        DeleteIfAlive<GroundViewer>();
        DeleteIfAlive<DeviceCapabilities>();
        // The environment belonged to the graphic system just deleted, so the pointer would
        // otherwise dangle.
        m_environment = nullptr;
    }

    // The data store of a temporary folder with the graphic settings and the billboard object
    // (none when empty).
    void StartStore(const std::string& graphicSettings, const std::string& billboard)
    {
        // The types file names the type of each key used in the settings. "other" is there for the
        // case in which the settings file exists but holds none of the graphic system's keys.
        m_folder.Write("init/datatypes.ini",
                       "snowstagecount = ulong\nwindvertexdisplacement = float\nwindanimationspeed = float\n"
                       "windheightfactor = float\nwindwavelength = float\nwinddirection = vec3float\n"
                       "maxnumbatchgeometries = ulong\ngridradius = float\ngridradiusfalloff = float\n"
                       "inversedistancescale = float\nmaxsize = float\nminsize = float\niconscale = float\n"
                       "fadeoutindication = bool\nother = long\n");
        // The folder is kept for the whole test and this function can run several times in it.
        // Without the removal, a case that passes an empty string would still read the file of the
        // case before.
        std::filesystem::remove(m_folder.Path() / "init/graphicsettings.ini");
        std::filesystem::remove(m_folder.Path() / "init/billboard.ini");
        if (!graphicSettings.empty())
        {
            m_folder.Write("init/graphicsettings.ini", graphicSettings);
        }
        if (!billboard.empty())
        {
            m_folder.Write("init/billboard.ini", billboard);
        }
        // A new store is made for each set of files, so values read from the earlier ones cannot
        // linger.
        DeleteIfAlive<DataImpl>();
        DataImpl* store = DATA();
        // The folders have to be known before Init, which reads the files from them.
        store->SetProgramFolder(m_folder.ProgramPath());
        store->AddObjectFolder(L"init");
        store->AddTypeFolder(L"init");
        ASSERT_TRUE(store->Init());
    }

    RecordingEnvironment* m_environment = nullptr;
    GraphicConfig m_savedConfig;
    testsupport::TempFolder m_folder;
};

TEST_F(GraphicSystemStartTest, StartsTheSystemsInOrderWithTheirTexts)
{
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    EXPECT_EQ(system->self, system);
    // These two are set to values a fresh start would not have, so the checks further down show
    // that Initialize puts them back.
    system->mouseOnGround = true;
    system->cameraWaterDepth = 3.0f;
    ASSERT_TRUE(system->Initialize());

    // The whole trace is compared, so an added, missing or swapped step fails. The order matters
    // to the code as well: the depth map is sized before its use is switched, and the ground is
    // loaded before the plant system starts.
    const std::vector<std::string> expected = {
        "InitializeShaderSystem", "InitializeFocusSystem", "InitializeHighlight", "SetHighlightOn",
        // The ground is prepared as part of the start.
        "ClearDeepSea", "LoadGround", "AttachFocusAreaEffects", "ClearWeatherEffectFlag", "InitializePlantSystem",
        "InitializeExteriorArea", "ResetDeepSeaBubbles", "InitializeDeepSeaVolumes", "CreateScreenshotWriter",
        "IsShadowMapSupported", "InitializeShadowMap", "ResizeDepthMap", "SetDepthMapInUse"};
    EXPECT_EQ(m_environment->trace, expected);
    EXPECT_TRUE(g_errors.empty()) << (g_errors.empty() ? std::wstring() : g_errors.front());
    const std::vector<std::wstring> lines = {L"Init ShadowMapping", L"SHADOWMAPPING initialized", L"Init DepthMap",
                                             L"DepthMap initialized"};
    // Each search begins where the last one matched, so the four lines must appear in this order,
    // though other lines may stand between them.
    auto at = g_console.begin();
    for (const std::wstring& line : lines)
    {
        at = std::find_if(at, g_console.end(), [&](const std::wstring& logged) { return IsLine(logged, line); });
        ASSERT_NE(at, g_console.end()) << "missing or out of order: " << std::string(line.begin(), line.end());
    }

    EXPECT_TRUE(system->IsInitialized());
    EXPECT_EQ(system->device, Device());
    EXPECT_TRUE(GraphicSystemImpl::startFeatureFlag) << "enabled bit 0x200";
    EXPECT_TRUE(system->alphaAccumulator && system->colorPicker && system->frameRateGraph && system->indications);
    EXPECT_FALSE(system->rayPicker) << "rays are cast only with ray picking";
    ASSERT_TRUE(system->wireframe);
    // The wireframe property is created by the start but left off, so that it can be switched
    // later without being made anew.
    EXPECT_FALSE(system->wireframe->GetSwitch());
    EXPECT_EQ(system->indications->GetSection(), L"indication");
    EXPECT_EQ(system->indications->GetObjectName(), L"indicationobject");
    EXPECT_TRUE(system->waterSurface && system->waterSurface->IsInitialized());
    EXPECT_TRUE(system->postProcess && system->postProcess->IsInitialized());
    EXPECT_FALSE(system->billboardRenderer) << "no \"billboard\" object";
    // The capacity is a lower bound: a list may hold more room than was asked for.
    EXPECT_GE(system->opaqueList.GetCapacity(), GraphicSystemImpl::kRenderListCapacity);
    EXPECT_GE(system->iconList.GetCapacity(), GraphicSystemImpl::kRenderListCapacity);
    ASSERT_TRUE(system->debugNode);
    auto* colours =
        static_cast<NiVertexColorProperty*>(system->debugNode->FindPropertyOfType(NiProperty::VERTEX_COLOR));
    // The cast passes a null pointer on unchanged, so a missing property is caught here before it
    // is used.
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->GetSourceMode(), 1u);
    EXPECT_EQ(colours->GetLightingMode(), 0u);
    EXPECT_FALSE(system->mouseOnGround);
    EXPECT_EQ(system->cameraWaterDepth, 0.0f);

    // What the environment systems were given.
    EXPECT_FALSE(HIGHLIGHTVISUALISATION()->on);
    EXPECT_EQ(PLANTSYSTEM()->m_wind, 0.5f);
    EXPECT_TRUE(PLANTSYSTEM()->m_initialised);
    EXPECT_TRUE(PLANTSYSTEM()->IsGrassAnimation()) << "bit 0x4";
    EXPECT_TRUE(PLANTSYSTEM()->IsGrassEnabled()) << "bit 0x2";
    EXPECT_FALSE(PLANTSYSTEM()->HasRenderer()) << "the level load builds the grass";
    EXPECT_EQ(EXTERIORAREA()->m_ambient, NiColorA(0.3f, 0.5f, 0.8f, 1.0f)) << "post-processing is supported";
    EXPECT_EQ(SHADOWMAPPING()->GetSize(), 2048u);
    EXPECT_EQ(DepthMap()->GetWidth(), 64u);
    // Depth of field is enabled and the map exists, yet it is not in use: the last step of the
    // start sets that flag to off.
    EXPECT_FALSE(DepthMap()->inUse);
    EXPECT_TRUE(SingletonExists<ScreenshotWriter>());

    // A second start changes nothing.
    m_environment->trace.clear();
    // False here does not mean that the system is down. The running system is left as it was, so
    // callers have to ask IsInitialized for its state.
    EXPECT_FALSE(system->Initialize());
    EXPECT_TRUE(Logged(g_errors, L"GRAPHICSYSTEM: Already initialized!"));
    EXPECT_TRUE(m_environment->trace.empty());
    EXPECT_TRUE(system->IsInitialized());
}

TEST_F(GraphicSystemStartTest, AFailingStepEndsTheStartWithItsText)
{
    // The call name serves twice: it is the step told to fail and also the entry expected last in
    // the trace.
    const struct
    {
        const char* call;
        const wchar_t* text;
    } cases[] = {
        {"InitializeShaderSystem", L"GRAPHICSYSTEM: SHADERSYSTEM.Initialize() failed!"},
        {"InitializeFocusSystem", L"GRAPHICSYSTEM: FOCUSSYSTEM().Initialize() failed!"},
        {"InitializeHighlight", L"GRAPHICSYSTEM: HIGHLIGHTVISUALISATION().Initialize() failed!"},
        {"InitializePlantSystem", L"GRAPHICSYSTEM: PLANTSYSTEM().Initialize() failed!"},
        {"InitializeExteriorArea", L"GRAPHICSYSTEM: EXTERIORAREA().Initialize() failed!"},
    };
    for (const auto& c : cases)
    {
        // A failed start leaves some systems running, so each case begins with new ones.
        Restart(kSupported, kEnabled);
        m_environment->failing = {c.call};
        EXPECT_FALSE(GRAPHICSYSTEM()->Initialize()) << c.call;
        // One failure gives exactly one error line. The size is asserted because the first entry
        // is read right after it.
        ASSERT_EQ(g_errors.size(), 1u) << c.call;
        EXPECT_TRUE(IsLine(g_errors[0], c.text)) << c.call;
        EXPECT_EQ(m_environment->trace.back(), c.call) << "nothing after the failing step";
        EXPECT_FALSE(GRAPHICSYSTEM()->IsInitialized());
    }

    // A plant system that runs already keeps its switches and the start goes on.
    Restart(kSupported, kEnabled);
    // Set by hand to stand for a plant system that was started earlier.
    PLANTSYSTEM()->m_initialised = true;
    PLANTSYSTEM()->SetGrassAnimation(false);
    EXPECT_TRUE(GRAPHICSYSTEM()->Initialize());
    EXPECT_FALSE(Logged(g_errors, L"GRAPHICSYSTEM: PLANTSYSTEM().Initialize() failed!"));
    // The enabled features would switch grass animation on in a normal start. It is still off, so
    // the start did not apply them to the running plant system.
    EXPECT_FALSE(PLANTSYSTEM()->IsGrassAnimation());

    // Without a renderer the start stops at once.
    Restart(kSupported, kEnabled);
    // The renderer is taken away for the one call and put back before the first assertion, because
    // a failing ASSERT would leave the test without restoring it.
    NiRenderer::SetCurrent(nullptr);
    EXPECT_FALSE(GRAPHICSYSTEM()->Initialize());
    NiRenderer::SetCurrent(m_spRenderer);
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_TRUE(IsLine(g_errors[0], L"GRAPHICSYSTEM: GetRenderer() failed!"));
    // The renderer is looked up before the first environment call, so nothing has been started
    // that would need releasing.
    EXPECT_TRUE(m_environment->trace.empty());
}

TEST_F(GraphicSystemStartTest, SurvivedFailuresClearTheirFeatures)
{
    // The two masks name the features that fall together: those lost with the shadow map and those
    // lost with the depth map. Volume light needs both maps, so it stands in each.
    constexpr std::uint32_t kShadowAndLight = Shadow | VolumeLight;
    constexpr std::uint32_t kDepthUsers = DepthOfField | VolumeLight | AmbientOcclusion;
    const struct
    {
        const char* call;
        std::uint32_t enabled;
        bool error; // the line is an error line, else a console line
        const wchar_t* text;
        // Zero means that the failure is logged but costs no feature: both bit sets stay as they
        // were given.
        std::uint32_t clearedBits; // cleared in both bit sets
        // Started means tried, not succeeded. The case in which InitializeShadowMap itself fails
        // therefore expects true.
        bool shadowStarted;
    } cases[] = {
        // Volume light with post-processing would start the shadow map on its own: both go.
        {"IsShadowMapSupported", kEnabled | VolumeLight, false, L"ShadowMapping not supported!", kShadowAndLight,
         false},
        {"InitializeShadowMap", kEnabled, true, L"SHADOWMAPPING().Initialize() failed!", 0, true},
        {"ResizeDepthMap", kEnabled | AmbientOcclusion, false, L"DepthMap().Initialize() failed!", kDepthUsers, true},
        {"InitializeDeepSeaVolumes", kEnabled, false, L"GRAPHICSYSTEM: DEEP_SEA_VOLUMES().Initialize() failed!", 0,
         true},
    };
    for (const auto& c : cases)
    {
        Restart(kSupported, c.enabled);
        m_environment->failing = {c.call};
        // Unlike the steps in the test before, these failures do not end the start, so Initialize
        // still answers true.
        EXPECT_TRUE(GRAPHICSYSTEM()->Initialize()) << c.call;
        EXPECT_TRUE(Logged(c.error ? g_errors : g_console, c.text)) << c.call;
        // A failure that is reported on the console must not be logged as an error as well.
        if (!c.error)
        {
            EXPECT_TRUE(g_errors.empty()) << c.call;
        }
        const GraphicConfig& config = *GRAPHICCONFIG();
        // In the first case volume light is enabled on top of the usual set. Both it and the
        // shadow bit must be gone from the supported and the enabled features, while the other
        // bits stay untouched.
        EXPECT_EQ(config.supportedFeatures, kSupported & ~c.clearedBits) << c.call;
        EXPECT_EQ(config.enabledFeatures, c.enabled & ~c.clearedBits) << c.call;
        // The console line and the environment call have to agree. If shadow maps are not
        // supported, neither appears; if the set-up fails, both appear once it has been tried.
        EXPECT_EQ(Logged(g_console, L"Init ShadowMapping"), c.shadowStarted) << c.call;
        const auto& trace = m_environment->trace;
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "InitializeShadowMap"), c.shadowStarted ? 1 : 0) << c.call;
    }
}

TEST_F(GraphicSystemStartTest, TheStartUpSettingsKeepTheirDefaultsUnlessGivenGoodValues)
{
    // This instance is never initialized, so its fields keep the values from construction and can
    // serve as the yardstick for the started system.
    const GraphicSystemImpl defaults;
    // The snow check can be left out because a snow count of 0 changes that one field and must
    // leave the others at their defaults.
    const auto expectDefaults = [&](const char* name, bool exceptSnow)
    {
        const GraphicSystemImpl& s = *GRAPHICSYSTEM();
        if (!exceptSnow)
        {
            EXPECT_EQ(s.snowStages, defaults.snowStages) << name;
        }
        EXPECT_EQ(s.windMaxDisplacement, defaults.windMaxDisplacement) << name;
        EXPECT_EQ(s.windAnimationSpeed, defaults.windAnimationSpeed) << name;
        EXPECT_FLOAT_EQ(s.windHeightFactor, defaults.windHeightFactor) << name;
        EXPECT_EQ(s.windWaveLength, defaults.windWaveLength) << name;
        EXPECT_EQ(s.windDirection, defaults.windDirection) << name;
        EXPECT_EQ(s.gridRadius, defaults.gridRadius) << name;
        EXPECT_EQ(s.gridRadiusFalloff, defaults.gridRadiusFalloff) << name;
        EXPECT_EQ(s.maxBatchGeometries, defaults.maxBatchGeometries) << name;
        EXPECT_EQ(s.billboardDistanceScale, defaults.billboardDistanceScale) << name;
        EXPECT_EQ(s.billboardMinSize, defaults.billboardMinSize) << name;
        EXPECT_EQ(s.iconScale, defaults.iconScale) << name;
        EXPECT_EQ(s.fadeOutIndication, defaults.fadeOutIndication) << name;
    };
    EXPECT_EQ(defaults.snowStages, 1u);
    // The height factor is held as a reciprocal, so the default corresponds to a setting of 600.
    // Such divided values are compared with a float tolerance, values taken over directly are
    // compared exactly.
    EXPECT_FLOAT_EQ(defaults.windHeightFactor, 1.0f / 600.0f);

    const struct
    {
        const char* name;
        const char* settings;
        // Tells whether the console must carry an "out of range" line. Settings that are absent
        // keep their defaults silently; only bad ones are reported.
        bool rangeLine;
    } keepers[] = {
        {"no settings", "", false},
        {"no keys", "other = 1\n", false},
        {"out of range", "windheightfactor = 0\ngridradius = -5\ngridradiusfalloff = -1\nwindwavelength = -3\n", true},
    };
    // The last case holds negative lengths and a windheightfactor of 0, which has no reciprocal.
    // All of them are passed over in favour of the defaults, and none of them stops the start or
    // counts as an error.
    for (const auto& c : keepers)
    {
        StartStore(c.settings, "");
        // Restart leaves the data store alone, so the start below reads the files that were just
        // written.
        Restart(kSupported, kEnabled);
        ASSERT_TRUE(GRAPHICSYSTEM()->Initialize()) << c.name;
        expectDefaults(c.name, false);
        const bool reported =
            std::any_of(g_console.begin(), g_console.end(),
                        [](const std::wstring& line) { return line.find(L"out of range") != std::wstring::npos; });
        EXPECT_EQ(reported, c.rangeLine) << c.name;
        EXPECT_TRUE(g_errors.empty()) << c.name;
    }

    StartStore("snowstagecount = 0\n", "");
    Restart(kSupported, kEnabled);
    ASSERT_TRUE(GRAPHICSYSTEM()->Initialize());
    EXPECT_TRUE(Logged(g_console, L"The value snowstagecount in graphicsettings.ini must be 1 or greater"));
    // The 0 is reported but still taken over, so the field ends at 0 and not at the default of 1.
    // It also does not wrap around below zero, although it is unsigned and larger counts are
    // stored one lower.
    EXPECT_EQ(GRAPHICSYSTEM()->snowStages, 0u);
    expectDefaults("snow 0", true);

    StartStore("snowstagecount = 4\nwindvertexdisplacement = 12\nwindanimationspeed = 3\nwindheightfactor = 300\n"
               "windwavelength = 500\nwinddirection = 0.5, -1, 7\nmaxnumbatchgeometries = 20\ngridradius = 400\n"
               "gridradiusfalloff = 50\n",
               "maxsize = 40\n");
    Restart(kSupported, kEnabled);
    ASSERT_TRUE(GRAPHICSYSTEM()->Initialize());
    const GraphicSystemImpl& s = *GRAPHICSYSTEM();
    // The field holds one less than the count in the file: 4 becomes 3.
    EXPECT_EQ(s.snowStages, 3u);
    EXPECT_EQ(s.windMaxDisplacement, 12.0f);
    EXPECT_EQ(s.windAnimationSpeed, 3.0f);
    // The file gives 300 and the field holds its reciprocal, 1/300.
    EXPECT_FLOAT_EQ(s.windHeightFactor, 1.0f / 300.0f);
    EXPECT_EQ(s.windWaveLength, 500.0f);
    // The file gives three components, but the field keeps the first two; the 7 is dropped.
    EXPECT_EQ(s.windDirection, (std::array<float, 2>{0.5f, -1.0f}));
    EXPECT_EQ(s.maxBatchGeometries, 20u);
    EXPECT_EQ(s.gridRadius, 400.0f);
    EXPECT_EQ(s.gridRadiusFalloff, 50.0f);
    // Only "maxsize" in "billboard": the others keep theirs, and the billboards are set up.
    EXPECT_EQ(s.billboardMaxSize, 40.0f);
    EXPECT_EQ(s.billboardMinSize, 25.0f);
    EXPECT_EQ(s.billboardDistanceScale, 22.5f);
    ASSERT_TRUE(s.billboardRenderer);
    // The indications borrow the renderer that the system owns, so both must point at the same
    // one.
    EXPECT_EQ(s.indications->GetBillboardRenderer(), s.billboardRenderer.get());

    // Without the billboard-texture bit the "billboard" object is not read.
    Restart(kSupported, kEnabled & ~BillboardTextures);
    ASSERT_TRUE(GRAPHICSYSTEM()->Initialize());
    EXPECT_EQ(GRAPHICSYSTEM()->billboardMaxSize, -1.0f);
    EXPECT_FALSE(GRAPHICSYSTEM()->billboardRenderer);
}

TEST_F(GraphicSystemStartTest, ShutdownTearsDownInOrderOnceAndTheDestructorShutsDown)
{
    // The billboard object is given so that a billboard renderer exists and its removal can be
    // checked.
    StartStore("", "maxsize = 40\n");
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    ASSERT_TRUE(system->Initialize());
    // A value other than 0, so the check after the shutdown shows that it was cleared.
    system->terrainObjectId = 12;
    // The calls of the start are dropped, so the comparison below sees the shutdown alone.
    m_environment->trace.clear();

    system->Shutdown();
    const std::vector<std::string> expected = {"DestroyScreenshotWriter", "ReleaseGroundViewer", "ReleasePlantRenderer",
                                               "ReleaseDeepSea",          "ReleaseFocusSystem",  "ReleaseShaderSystem",
                                               "ReleaseExteriorArea",     "ReleaseHighlight",    "ReleaseShadowMap",
                                               "ReleaseDepthMap"};
    EXPECT_EQ(m_environment->trace, expected);
    EXPECT_FALSE(system->IsInitialized());
    EXPECT_EQ(system->terrainObjectId, 0u);
    EXPECT_FALSE(system->billboardRenderer || system->spriteRepository || system->frameRateGraph ||
                 system->waterSurface || system->postProcess || system->rayPicker || system->indications);
    EXPECT_FALSE(system->colorPicker || system->debugNode || system->wireframe || system->alphaAccumulator);
    EXPECT_EQ(system->GetObjectCount(), 0u);
    EXPECT_FALSE(SingletonExists<ScreenshotWriter>());
    // Not every part is deleted by the shutdown. The screenshot writer is gone as an object, while
    // the plant system and the shadow map still exist and are merely back in their unstarted
    // state.
    EXPECT_FALSE(PLANTSYSTEM()->m_initialised);
    EXPECT_FALSE(SHADOWMAPPING()->IsInitialized());

    m_environment->trace.clear();
    system->Shutdown();
    EXPECT_TRUE(m_environment->trace.empty()) << "a second shutdown does nothing";

    // A started system that is deleted shuts down on its way out (from its own heap).
    auto environment = std::make_unique<RecordingEnvironment>();
    // The system can be started again after a shutdown. Its new environment is not kept in
    // m_environment, since it goes away with the system a few lines below.
    system->SetEnvironment(std::move(environment));
    ASSERT_TRUE(system->Initialize());
    EXPECT_FALSE(Logged(g_errors, L"GRAPHICSYSTEM: Already initialized!"));
    DeleteSingleton<GraphicSystemImpl>();
    EXPECT_FALSE(SingletonExists<GraphicSystemImpl>());
    // Deleting the writer is a step of the shutdown, so its absence proves that the destructor ran
    // it.
    EXPECT_FALSE(SingletonExists<ScreenshotWriter>()) << "the destructor ran the shutdown";
    EXPECT_FALSE(PLANTSYSTEM()->m_initialised);
    // The environment this pointed to is gone, and the pointer must not be used again in TearDown.
    m_environment = nullptr;
}

TEST_F(GraphicSystemStartTest, AForcedDeviceLossReleasesAndRestoresEveryPartOnce)
{
    GraphicSystemImpl* system = GRAPHICSYSTEM();
    ASSERT_TRUE(system->Initialize());
    // The capabilities must be valid beforehand; otherwise finding them invalid during the reset
    // would prove nothing.
    ASSERT_TRUE(DEVICECAPABILITIES()->IsValid());
    m_environment->trace.clear();
    // Starts as true, so the check for false further down fails as well when the notification
    // never runs.
    bool capabilitiesValidWhileReset = true;
    // The notification gets its data as an untyped pointer and its lambda captures nothing, so the
    // address of the result travels in this small struct.
    struct Watch
    {
        bool* validWhileReset;
    } watch{&capabilitiesValidWhileReset};
    const auto notify = [](bool before, void* data)
    {
        // Called with true before the device is reset and with false after it. The capabilities
        // are read right after the release, when they must already have been invalidated.
        const bool ok = GRAPHICSYSTEM()->ResetDeviceObjects(before);
        if (before)
        {
            *static_cast<Watch*>(data)->validWhileReset = DEVICECAPABILITIES()->IsValid();
        }
        return ok;
    };
    m_spRenderer->AddResetNotification(notify, &watch);
    d3d9::ForceDeviceLoss(Device());
    // The first question reports the loss and the second one carries out the reset, so the reset
    // counter is read between the two.
    EXPECT_FALSE(m_spRenderer->TestDeviceReady()) << "lost";
    const std::uint32_t resets = m_spRenderer->GetResetCount();
    EXPECT_TRUE(m_spRenderer->TestDeviceReady()) << "reset";
    // Removed before the test ends, because the struct it was registered with lives on this
    // function's stack.
    m_spRenderer->RemoveResetNotification(notify, &watch);

    EXPECT_EQ(m_spRenderer->GetResetCount(), resets + 1);
    // All releases come before the first restore, and the mirror target follows last. As the whole
    // trace is compared, a part handled twice would fail the test.
    const std::vector<std::string> expected = {"ResetScreenshotWriter(release)",
                                               "ResetShadowMap(release)",
                                               "ResetDepthMap(release)",
                                               "ResetScreenshotWriter(restore)",
                                               "ResetShadowMap(restore)",
                                               "ResetDepthMap(restore)",
                                               "RegisterMirrorTarget"};
    EXPECT_EQ(m_environment->trace, expected);
    EXPECT_FALSE(capabilitiesValidWhileReset);
    EXPECT_TRUE(DEVICECAPABILITIES()->IsValid()) << "read again after the reset";
    EXPECT_FALSE(SCREENSHOTWRITER()->IsReleased());
    EXPECT_FALSE(system->colorPicker->IsLost());
    EXPECT_TRUE(g_errors.empty());
}

TEST(TextureFilterChoice, OptionsBecomeDeviceFiltersWithinTheCapabilities)
{
    // The bits come in three groups, for minification, mip levels and magnification. Each has a
    // point and a linear bit; minification and magnification have an anisotropic one too.
    constexpr DWORD kAll = 0x100 | 0x200 | 0x400 | 0x10000 | 0x20000 | 0x1000000 | 0x2000000 | 0x4000000;
    constexpr DWORD kNoAnisotropicMag = kAll & ~0x4000000;
    constexpr DWORD kPointOnly = 0x100 | 0x10000 | 0x1000000;
    // With an anisotropy above 1 the filter option no longer matters: filter 9 gives no filters at
    // anisotropy 1 but {3, 3, 2} at 1000. The result is also held between 1 and the device's
    // maximum, so 1000 becomes 16 and 0 becomes 1.
    const struct
    {
        DWORD caps;
        DWORD maxAnisotropy;
        std::uint32_t anisotropy;
        std::uint32_t filter;
        // The filter values are Direct3D's own: 0 is none, 1 point, 2 linear and 3 anisotropic.
        TextureFilterChoice expected; // min, mag, mip, anisotropy
    } cases[] = {
        {kAll, 16, 1, 0, {1, 1, 0, 1}},
        {kAll, 16, 1, 1, {2, 2, 0, 1}},
        {kAll, 16, 0, 2, {2, 2, 2, 1}},
        {kAll, 16, 1, 3, {1, 1, 1, 1}},
        {kAll, 16, 1, 4, {1, 1, 2, 1}},
        {kAll, 16, 1, 5, {2, 2, 1, 1}},
        {kAll, 16, 1, 9, {0, 0, 0, 1}},
        {kAll, 16, 8, 1, {3, 3, 2, 8}},
        {kNoAnisotropicMag, 16, 8, 1, {3, 2, 2, 8}},
        {kAll, 16, 1000, 9, {3, 3, 2, 16}},
        {kPointOnly, 16, 8, 2, {1, 1, 1, 8}},
        {kPointOnly, 4, 1, 2, {1, 1, 1, 1}},
        {0, 0, 8, 1, {0, 0, 0, 1}},
    };
    for (const auto& c : cases)
    {
        D3DCAPS9 caps;
        // Zeroed first, so that nothing but the two fields set below can influence the choice.
        std::memset(&caps, 0, sizeof(caps));
        caps.TextureFilterCaps = c.caps;
        caps.MaxAnisotropy = c.maxAnisotropy;
        // A filter the device lacks falls back one step at a time. Without anisotropic
        // magnification {3, 3, 2} becomes {3, 2, 2}; with point filters alone it ends at 1, and
        // with no bits at all at 0. The anisotropy is worked out separately, so the point-only
        // device still answers 8.
        const TextureFilterChoice choice = ChooseTextureFilter(c.anisotropy, c.filter, &caps);
        const std::string label =
            std::to_string(c.caps) + " a" + std::to_string(c.anisotropy) + " f" + std::to_string(c.filter);
        EXPECT_EQ(choice.minFilter, c.expected.minFilter) << label;
        EXPECT_EQ(choice.magFilter, c.expected.magFilter) << label;
        EXPECT_EQ(choice.mipFilter, c.expected.mipFilter) << label;
        EXPECT_EQ(choice.anisotropy, c.expected.anisotropy) << label;
    }
    // Without capabilities the wish for anisotropy 8 is ignored as well, and the result is 1 and
    // not 0.
    const TextureFilterChoice unknown = ChooseTextureFilter(8, 2, nullptr);
    EXPECT_EQ(unknown.minFilter + unknown.magFilter + unknown.mipFilter, 0u) << "no capabilities: nothing";
    EXPECT_EQ(unknown.anisotropy, 1u);
}

TEST_F(GraphicSystemStartTest, TheTextureFilterReachesTheShaderConstants)
{
    const char* names[] = {"MIN_FILTERTYPE", "MAG_FILTERTYPE", "MIP_FILTERTYPE", "MAX_ANISOTROPY"};
    for (const char* name : names)
    {
        // The constants are registered by the test, since a name has to exist before it can be
        // written or read. Each holds a single value of 4 bytes.
        ASSERT_TRUE(RegisterGlobalShaderConstant(name, 0, 4, nullptr)) << name;
    }
    const auto read = [](const char* name)
    {
        std::uint32_t size = 0;
        const void* data = nullptr;
        EXPECT_TRUE(ReadGlobalShaderConstant(name, size, data));
        // -1 is no filter value, so a constant that could not be read is not mistaken for filter
        // 0.
        std::int32_t value = -1;
        if (data && size == 4)
        {
            std::memcpy(&value, data, 4);
        }
        return value;
    };
    D3DCAPS9 caps;
    ASSERT_TRUE(SUCCEEDED(Device()->GetDeviceCaps(&caps)));
    // The real capabilities are used with one bit removed, so the fallback to linear magnification
    // shows even on a device that has the anisotropic kind.
    caps.TextureFilterCaps &= ~0x4000000u;
    DEVICECAPABILITIES()->Set(caps);
    GRAPHICSYSTEM()->SetTextureFilter(8, 1);
    EXPECT_EQ(read("MIN_FILTERTYPE"), 3);
    EXPECT_EQ(read("MAG_FILTERTYPE"), 2) << "without the anisotropic magnification cap: linear";
    EXPECT_EQ(read("MIP_FILTERTYPE"), 2);
    EXPECT_EQ(read("MAX_ANISOTROPY"), 8);
    // With the capabilities invalid the same call behaves as it does without any: filters drop to
    // 0 and anisotropy to 1. The earlier 3 and 8 must be overwritten, not left standing.
    DEVICECAPABILITIES()->Invalidate();
    GRAPHICSYSTEM()->SetTextureFilter(8, 1);
    EXPECT_EQ(read("MIN_FILTERTYPE"), 0);
    EXPECT_EQ(read("MAX_ANISOTROPY"), 1);
    // The constants are global, so they are taken out again and do not carry over into other
    // tests.
    for (const char* name : names)
    {
        UnregisterGlobalShaderConstant(name);
    }
}
} // namespace
