// The graphic system's start: Initialize in its order, the start-up settings, the shaders anew.
#include "base/Application/GraphicConfig.h"
#include "base/GameObject/GameObject.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/graphic/effects/PostProcessing.h"
#include "base/graphic/effects/SplitAlphaAccumulator.h"
#include "base/graphic/effects/WaterSurface.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/PlantSystem.h"
#include "base/graphic/focus/BillboardRenderer.h"
#include "base/graphic/focus/CFocusSystemImpl.h"
#include "base/graphic/focus/HighlightVisualisation.h"
#include "base/graphic/focus/IndicationSystem.h"
#include "base/graphic/shaders/CDXUtils.h"
#include "base/graphic/system/BatchObject.h"
#include "base/graphic/system/FrameRateGraph.h"
#include "base/graphic/system/GraphicEnvironment.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/graphic/system/SpriteRepository.h"
#include "base/graphic/utilities/DeviceCapabilities.h"
#include "base/utils/LogFormat.h"
#include "engine/main/scene/NiFlagProperties.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/renderer/NiDX9Renderer.h"
#include "engine/renderer/targets/NiDX9ImplicitRenderTarget.h"

#include <cmath>
#include <string>

namespace
{
using namespace GraphicFeatureBit;
// Initialize masks enabledFeatures with this bit once and keeps the answer as a bool, so a later
// change to the configuration does not move startFeatureFlag by itself.
constexpr std::uint32_t kStartFeatureFlag = 0x200;

// Logs the text and hands back false, so a failing step can report and leave in a single return
// statement.
bool Fail(const wchar_t* text)
{
    LogError(LOGSOURCE(), false, text);
    return false;
}

// A float setting that is present replaces the field when it passes the check; a value that
// does not is reported and the field keeps its value.
template <class Check> void ReadFloat(const char* key, const DataObjectRef& settings, float& field, Check check)
{
    // An absent key is no error: nothing is logged, and whatever the field held before the call
    // serves as the default.
    if (!Config::HasFloat(key, settings))
    {
        return;
    }
    const float value = Config::GetFloat(key, settings, nullptr, field);
    // The finite test comes first because the checks alone would not do: AnyValue accepts NaN, and
    // positive infinity is both Positive and NotNegative.
    if (!std::isfinite(value) || !check(value))
    {
        // The key is narrow text and the log wants wide text, so the string is built by widening
        // each char, which is right for plain ASCII keys.
        LogConsoleFormat(LOGSOURCE(), L"The value # in # is out of range; # is kept",
                         std::wstring(key, key + std::char_traits<char>::length(key)), settings.GetObjectName(),
                         std::to_wstring(field));
        return;
    }
    field = value;
}

// Leaves ReadFloat's finite test as the only condition, for settings where negative values and
// zero are accepted.
bool AnyValue(float)
{
    return true;
}
bool NotNegative(float value)
{
    return value >= 0.0f;
}
// Zero is refused as well as negatives; ReadGraphicSettings relies on this when it divides by the
// height factor it has read.
bool Positive(float value)
{
    return value > 0.0f;
}
} // namespace

// The steps run in a fixed order, and a required one that fails returns false while initialized is
// still unset, so a further call gets past the first check and begins again from the top. Deep sea
// volumes, post-processing, shadow map and depth map are optional: their failure does not end the
// start.
bool GraphicSystemImpl::Initialize()
{
    if (initialized)
    {
        return Fail(L"GRAPHICSYSTEM: Already initialized!");
    }
    GraphicConfig& config = *GRAPHICCONFIG();
    startFeatureFlag = (config.enabledFeatures & kStartFeatureFlag) != 0;

    NiRenderer* renderer = NiRenderer::GetCurrent();
    if (!renderer)
    {
        return Fail(L"GRAPHICSYSTEM: GetRenderer() failed!");
    }
    auto* dx9 = dynamic_cast<NiDX9Renderer*>(renderer);
    // A renderer of another kind gives a null device here, so the wrong renderer and a missing
    // device end in the same failure below.
    device = dx9 ? dx9->GetD3DDevice() : nullptr;
    if (!device)
    {
        return Fail(L"GRAPHICSYSTEM: GetD3DDevice9() failed!");
    }
    // Texture filtering and the mirror water follow the capabilities from here on.
    DEVICECAPABILITIES()->Read(device);

    if (!CDXUtils::Initialize())
    {
        return Fail(L"GRAPHICSYSTEM: CDXUtils::Initialize failed!");
    }
    alphaAccumulator = new SplitAlphaAccumulator;
    if (!InitializePicker())
    {
        return Fail(L"GRAPHICSYSTEM: InitializePicker() failed!");
    }
    frameRateGraph = std::make_unique<FrameRateGraph>();
    frameRateGraph->Reset();
    wireframe = new NiWireframeProperty;
    wireframe->SetSwitch(false);

    GraphicEnvironment& environment = *m_environment;
    if (!environment.InitializeShaderSystem(config.shaderFolders))
    {
        return Fail(L"GRAPHICSYSTEM: SHADERSYSTEM.Initialize() failed!");
    }
    if (!environment.InitializeFocusSystem())
    {
        return Fail(L"GRAPHICSYSTEM: FOCUSSYSTEM().Initialize() failed!");
    }
    if (!environment.InitializeHighlight())
    {
        return Fail(L"GRAPHICSYSTEM: HIGHLIGHTVISUALISATION().Initialize() failed!");
    }
    environment.SetHighlightOn(visualisationMode == 1);

    indications = std::make_unique<IndicationSystem>();
    indications->LoadSettings(L"indication", L"indicationobject");
    indications->LoadEntries();
    PrepareForTerrain();

    if (!environment.InitializePlantSystem(config.enabledFeatures))
    {
        return Fail(L"GRAPHICSYSTEM: PLANTSYSTEM().Initialize() failed!");
    }
    // The choice goes by what is supported, not by what is enabled: with the effects supported but
    // switched off, the darker, bluer first colour is still taken.
    const NiColorA ambient =
        config.IsSupported(Shader2Effects) ? NiColorA(0.3f, 0.5f, 0.8f, 1.0f) : NiColorA(0.79f, 0.82f, 0.94f, 1.0f);
    if (!environment.InitializeExteriorArea(ambient))
    {
        return Fail(L"GRAPHICSYSTEM: EXTERIORAREA().Initialize() failed!");
    }
    environment.ResetDeepSeaBubbles();
    if (!environment.InitializeDeepSeaVolumes())
    {
        // The deep sea goes without its light volumes.
        LogConsoleFormat(LOGSOURCE(), L"GRAPHICSYSTEM: DEEP_SEA_VOLUMES().Initialize() failed!");
    }

    // The object is made only when the effects are enabled; InitializeShaders later takes a null
    // postProcess to mean there is nothing to renew.
    if (config.IsEnabled(Shader2Effects))
    {
        // Their results do not stop the start: the passes check for themselves.
        postProcess = std::make_unique<PostProcessing>();
        LoadPostProcessSettings(postProcessSettings);
        postProcess->ApplySettings(postProcessSettings);
        postProcess->Initialize();
    }
    if (device)
    {
        // The configured filter is reduced to two levels: 0 and 1 both give 1, and 2 or more gives
        // 2.
        SetTextureFilter(config.anisotropy, config.textureFilter <= 1 ? 1 : 2);
    }
    ReadGraphicSettings();
    if (config.IsEnabled(BillboardTextures) && DataObjectExists(L"billboard", L"."))
    {
        // Read before the billboards are set up, so that the scale and size fields already hold
        // the configured values at that point.
        ReadBillboardSettings();
        InitializeBillboards();
    }
    if (config.IsSupported(Water))
    {
        waterSurface = std::make_unique<WaterSurface>();
        if (!waterSurface->Initialize())
        {
            return false;
        }
    }
    environment.CreateScreenshotWriter();
    // This may clear feature bits in the configuration. The feature tests above have already run
    // by then and saw the bits as they were configured.
    StartShadowAndDepthMaps();

    debugNode = new NiNode;
    // Debug geometry shows its vertex colours as emitted light, so the lights of the scene do not
    // change them.
    auto* vertexColors = new NiVertexColorProperty;
    vertexColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    vertexColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    debugNode->AttachProperty(vertexColors);

    initialized = true;
    opaqueList.Reset();
    iconList.Reset();
    CDXUtils::Initialize();
    return true;
}

// The shadow part must come first, because it can clear VolumeLight, which the depth map test then
// reads. If VolumeLight was the only depth map user enabled and shadow maps are unsupported, no
// depth map is made. A shadow map that fails to initialize is only logged and leaves the feature
// bits as they are.
void GraphicSystemImpl::StartShadowAndDepthMaps()
{
    GraphicConfig& config = *GRAPHICCONFIG();
    GraphicEnvironment& environment = *m_environment;
    if (config.IsSupported(Shadow) && !environment.IsShadowMapSupported())
    {
        LogConsoleFormat(LOGSOURCE(), L"ShadowMapping not supported!");
        // VolumeLight goes together with Shadow, and both masks are cleared so that later tests
        // for support and for enabling agree.
        config.supportedFeatures &= ~(Shadow | VolumeLight);
        config.enabledFeatures &= ~(Shadow | VolumeLight);
    }
    if (config.IsEnabled(Shadow) || config.IsEnabled(VolumeLight | Shader2Effects))
    {
        LogConsoleFormat(LOGSOURCE(), L"Init ShadowMapping");
        if (!environment.InitializeShadowMap(config.shadowTextureSize))
        {
            LogError(LOGSOURCE(), false, L"SHADOWMAPPING().Initialize() failed!");
        }
        else
        {
            LogConsoleFormat(LOGSOURCE(), L"SHADOWMAPPING initialized");
        }
    }
    constexpr std::uint32_t kDepthMapUsers = DepthOfField | VolumeLight | AmbientOcclusion;
    // One enabled user of the three is enough to need the map, hence the comparison with 0 and not
    // with the whole mask.
    if (config.IsEnabled(Shader2Effects) && (config.enabledFeatures & kDepthMapUsers) != 0)
    {
        LogConsoleFormat(LOGSOURCE(), L"Init DepthMap");
        auto* dx9 = dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent());
        const NiDX9ImplicitRenderTarget* target = dx9 ? dx9->GetDefaultRenderTarget() : nullptr;
        // Without a DX9 renderer or a default target the size becomes 0 by 0, and ResizeDepthMap's
        // result decides what follows.
        const std::uint32_t width = target ? target->GetWidth() : 0;
        const std::uint32_t height = target ? target->GetHeight() : 0;
        if (!environment.ResizeDepthMap(width, height))
        {
            LogConsoleFormat(LOGSOURCE(), L"DepthMap().Initialize() failed!");
            // All three users are dropped at once, since none of them has a map to read; the start
            // itself goes on.
            config.supportedFeatures &= ~kDepthMapUsers;
            config.enabledFeatures &= ~kDepthMapUsers;
        }
        else
        {
            // The map is created now but marked as not in use.
            environment.SetDepthMapInUse(false);
            LogConsoleFormat(LOGSOURCE(), L"DepthMap initialized");
        }
    }
}

void GraphicSystemImpl::ReadGraphicSettings()
{
    const DataObjectRef settings(L"graphicsettings", L".");
    if (!settings)
    {
        return;
    }
    if (Config::Has<VariableMap::ULong>("snowstagecount", settings))
    {
        // The file gives a count, while the field holds one less: 4 is stored as 3, and the
        // default adds the 1 back. The count is unsigned, so a 0 must be raised to 1 first;
        // otherwise the subtraction would wrap to 4294967295.
        std::uint32_t count = Config::GetULong("snowstagecount", settings, nullptr, snowStages + 1);
        if (count < 1)
        {
            LogConsoleFormat(LOGSOURCE(), L"The value snowstagecount in graphicsettings.ini must be 1 or greater");
            count = 1;
        }
        snowStages = count - 1;
    }
    ReadFloat("windvertexdisplacement", settings, windMaxDisplacement, AnyValue);
    ReadFloat("windanimationspeed", settings, windAnimationSpeed, AnyValue);
    // The field holds the reciprocal of the setting, so a 4 in the file is stored as 0.25. Turning
    // the field back into file units first lets ReadFloat keep and report a value on the scale the
    // file uses; an absent setting simply goes there and back.
    float heightFactor = 1.0f / windHeightFactor;
    ReadFloat("windheightfactor", settings, heightFactor, Positive);
    windHeightFactor = 1.0f / heightFactor;
    ReadFloat("windwavelength", settings, windWaveLength, Positive);
    if (Config::HasVec3("winddirection", settings))
    {
        const Vec3f direction =
            Config::GetVec3("winddirection", settings, nullptr, Vec3f(windDirection[0], windDirection[1], 0.0f));
        // Only x and y are used, so z is neither checked nor stored. Both must be finite, or the
        // old direction stays whole; the length is not normalised here.
        if (std::isfinite(direction.x) && std::isfinite(direction.y))
        {
            windDirection = {direction.x, direction.y};
        }
        else
        {
            LogConsoleFormat(LOGSOURCE(), L"The value winddirection in graphicsettings is out of range; it is kept");
        }
    }
    if (Config::Has<VariableMap::ULong>("maxnumbatchgeometries", settings))
    {
        maxBatchGeometries = Config::GetULong("maxnumbatchgeometries", settings, nullptr, maxBatchGeometries);
    }
    ReadFloat("gridradius", settings, gridRadius, NotNegative);
    ReadFloat("gridradiusfalloff", settings, gridRadiusFalloff, NotNegative);
}

// Each value is read on its own, so a refused one leaves its field alone and does not stop the
// rest. The smallest size may be 0, while the two scales must be above 0.
void GraphicSystemImpl::ReadBillboardSettings()
{
    const DataObjectRef settings(L"billboard", L".");
    if (!settings)
    {
        return;
    }
    ReadFloat("inversedistancescale", settings, billboardDistanceScale, Positive);
    // Not positive is allowed: no upper limit.
    ReadFloat("maxsize", settings, billboardMaxSize, AnyValue);
    ReadFloat("minsize", settings, billboardMinSize, NotNegative);
    ReadFloat("iconscale", settings, iconScale, Positive);
    if (Config::HasBool("fadeoutindication", settings))
    {
        fadeOutIndication = Config::GetBool("fadeoutindication", settings, nullptr, fadeOutIndication);
    }
}

// Replaces the shader system and then has its users renew their shaders. If the new system cannot
// start, this returns at once; after that point a failure is only remembered, and the remaining
// parts still get their turn.
bool GraphicSystemImpl::InitializeShaders()
{
    GraphicEnvironment& environment = *m_environment;
    environment.ReleaseShaderSystem();
    m_missingShadowForms.clear();
    if (!environment.InitializeShaderSystem(GRAPHICCONFIG()->shaderFolders))
    {
        return Fail(L"GRAPHICSYSTEM: SHADERSYSTEM.Initialize() failed!");
    }
    // The environment parts whose stand-ins hold no shaders yet are left out; the highlight is
    // made anew.
    bool ok = true;
    environment.ReleaseHighlight();
    // The call stands to the left of the && on purpose: with ok first, one earlier failure would
    // short-circuit and skip the call. The same order is kept in the steps below.
    ok = environment.InitializeHighlight() && ok;
    // Water, post-processing and billboards exist only if they were set up; a missing one is
    // passed over and does not count as a failure.
    if (waterSurface)
    {
        ok = waterSurface->InitializeShaders() && ok;
    }
    if (postProcess)
    {
        ok = postProcess->InitializeShaders() && ok;
    }
    if (billboardRenderer)
    {
        ok = billboardRenderer->InitializeShaders() && ok;
    }
    for (const auto& group : batchGroups)
    {
        ok = group->ApplyShader() && ok;
    }
    // Without grass nodes there is nothing to give shaders: not a failure.
    environment.ReloadPlantShaders();
    return ok;
}
