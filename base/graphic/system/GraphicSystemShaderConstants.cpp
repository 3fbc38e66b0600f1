// The shader constants of a drawn pass and of each drawn graphic.
#include "base/Application/GraphicConfig.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/effects/MirrorWater.h"
#include "base/graphic/effects/ShadowMapping.h"
#include "base/graphic/effects/WaterSurface.h"
#include "base/graphic/environment/GroundViewer.h"
#include "base/graphic/environment/WeatherSystemImpl.h"
#include "base/graphic/lights/LightSystemImpl.h"
#include "base/graphic/objects/GraphicObject.h"
#include "base/graphic/shaders/ShaderConstantValues.h"
#include "base/graphic/shaders/ShaderSystem.h"
#include "base/graphic/shaders/ShaderVariantTable.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "engine/main/geometry/NiGeometry.h"
#include "engine/main/scene/NiCamera.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/renderer/shaders/NiD3DShaderFactory.h"
#include "engine/renderer/shaders/NiD3DShaderInterface.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Direct3D fill modes.
constexpr std::int32_t kFillWireframe = 2;
constexpr std::int32_t kFillSolid = 3;
// Shader-map indices the game's shaders sample: the shadow map and the caustics.
constexpr std::uint32_t kShadowStage = 5;
constexpr std::uint32_t kCausticsStage = 7;
// Bit 2 of a graphic's content flags: geometry with vertex colours, which carry the vertex
// animation's weights.
constexpr std::uint32_t kContentVertexColours = 2;

// A constant the loaded shaders do not declare is simply not there to write.
void WriteFloat(const char* name, float value)
{
    WriteGlobalShaderConstant(name, sizeof(value), &value);
}

void WriteInt(const char* name, std::int32_t value)
{
    WriteGlobalShaderConstant(name, sizeof(value), &value);
}

void WriteVector(const char* name, float x, float y, float z, float w)
{
    const float values[4] = {x, y, z, w};
    WriteGlobalShaderConstant(name, sizeof(values), values);
}

void WriteColour(const char* name, const NiColorA& colour)
{
    WriteVector(name, colour.r, colour.g, colour.b, colour.a);
}

// Sends three floats, 12 bytes, where WriteVector sends 16; the size has to suit the constant that
// is written.
void WritePoint(const char* name, const NiPoint3& point)
{
    const float values[3] = {point.x, point.y, point.z};
    WriteGlobalShaderConstant(name, sizeof(values), values);
}

// Index 1 selects the second set and any other value the first, so an unexpected index cannot read
// outside the two.
const LightColourSet& CurrentColours(const LightSystemImpl& light)
{
    return light.colourSets[light.colourSetIndex == 1 ? 1 : 0];
}

bool IsFur(std::int32_t shader)
{
    return ShaderVariantTable::IsFurShader(static_cast<EShader>(shader));
}

// The level-of-detail forms among the fur shaders.
bool IsFurLoD(std::int32_t shader)
{
    return shader == SHADER_FurLoD || shader == SHADER_FurSkinningLoD || shader == SHADER_NaturalFurLoD ||
           shader == SHADER_NaturalFurSkinningLoD;
}

// Puts the texture into a shader-map slot of every geometry of the graphic whose slot holds
// another one; a slot that holds it already is left alone, so a steady frame changes nothing.
void BindStage(GraphicObject& graphic, std::uint32_t stage, NiTexture* texture)
{
    // A null texture leaves the slot as it was. To take a texture out of use, a caller has to pass
    // another one in its place.
    if (!texture)
    {
        return;
    }
    for (NiGeometry* geometry : graphic.geometries)
    {
        const auto* texturing = static_cast<NiTexturingProperty*>(geometry->FindPropertyOfType(NiProperty::TEXTURING));
        if (!texturing)
        {
            continue;
        }
        // A stage beyond the geometry's shader maps counts as an empty slot, which makes the
        // texture go in.
        const NiTexturingProperty::ShaderMap* held =
            stage < texturing->GetShaderMapCount() ? texturing->GetShaderMapAt(stage) : nullptr;
        if (!held || held->m_spTexture != texture)
        {
            graphic.ApplyTextureToGeometry(texture, true, 0, stage);
            // The call above is made on the graphic, not on this one geometry, so the first slot
            // that differs settles the matter and the search ends.
            return;
        }
    }
}

// What the per-object constants read of a graphic beyond its own fields (the synchronisation with
// the game object writes them): the layer blend is the texture weight; a graphic in the open
// takes the sun's shadow.
bool TakesShadow(const GraphicObject& graphic)
{
    return (graphic.sync.flags & GraphicSyncValues::kOutdoor) != 0;
}
} // namespace

// One entry for two kinds of call: without a graphic it writes the values shared by a whole pass,
// with one the values of that graphic. The camera is used only for the pass, and may be null.
void GraphicSystemImpl::SetShaderConstants(NiCamera* camera, GraphicObject* graphic)
{
    if (graphic)
    {
        SetObjectConstants(*graphic);
    }
    else
    {
        SetPassConstants(camera);
    }
}

void GraphicSystemImpl::SetPassConstants(NiCamera* camera)
{
    const LightSystemImpl* light = LIGHTSYSTEM();
    const LightColourSet& colours = CurrentColours(*light);
    const float dimmer = light->masterDimmer;
    // The dimmer scales the two light colours below but not the direction or the shadow factor.
    // The fourth component is fixed at 1 and is not dimmed either.
    WriteVector("LightDir", light->masterDirection.x, light->masterDirection.y, light->masterDirection.z, 1.0f);
    WriteVector("LightAmbient", colours.ambient.r * dimmer, colours.ambient.g * dimmer, colours.ambient.b * dimmer,
                1.0f);
    WriteVector("LightDiffuse", colours.diffuse.r * dimmer, colours.diffuse.g * dimmer, colours.diffuse.b * dimmer,
                1.0f);
    WriteFloat("ShadowFactor", light->shadowFactor);
    WriteInt("GROUND_FILL_MODE", m_wireframeOn ? kFillWireframe : kFillSolid);
    WriteFloat("WaterHeight", waterLevel);
    WriteFloat("Time", time);
    WritePoint("MouseWorldPosition", mouseWorldPosition);
    WritePoint("MouseWorldPositionGrid", mouseWorldPositionGrid);
    WriteFloat("GridRadius", gridRadius);
    WriteFloat("GridRadiusFalloff", gridRadiusFalloff);
    WriteFloat("g_WindMaxDisplacement", windMaxDisplacement);
    WriteFloat("g_WindAnimationSpeed", windAnimationSpeed);
    WriteFloat("g_WindHeightFactor", windHeightFactor);
    WriteFloat("g_WindWaveLength", windWaveLength);
    // Two floats are read from the data pointer, so windDirection must hold at least that many.
    WriteGlobalShaderConstant("g_WindDirection", sizeof(float) * 2, windDirection.data());
    const GroundViewer* ground = GROUNDVIEWER();
    // All three low feature bits are needed: flags of 7 pass the factor on, while flags of 3 give
    // 0.
    WriteFloat("DeepSeaFactor", (ground->featureFlags & 7u) == 7u ? ground->deepSeaFactor : 0.0f);
    // Types 1 to 4 go through unchanged and anything else becomes 0, so 5 or -1 is written as 0.
    WriteInt("GRID_TYPE", gridType >= 1 && gridType <= 4 ? gridType : 0);
    const bool geometryOnly = (pass & RenderPass::GeometryOnly) != 0;
    if (camera)
    {
        const NiPoint3& position = camera->GetWorldLocation();
        WriteVector("CamPos", position.x, position.y, position.z, 1.0f);
        // The near to far distance is written for the geometry-only pass alone, which in turn gets
        // none of the shadow constants below.
        if (geometryOnly)
        {
            const Frustum& frustum = camera->GetViewFrustum();
            WriteFloat("g_fNearToFarDistance", frustum.m_fFar - frustum.m_fNear);
        }
    }
    if (shadowsActive && !geometryOnly)
    {
        const ShadowMapping* shadow = SHADOWMAPPING();
        WriteGlobalShaderConstant("matLightViewProj", sizeof(shadow->lightViewProjection),
                                  &shadow->lightViewProjection[0][0]);
        WriteFloat("g_fMaxLightDistance", shadow->lightCamera ? shadow->lightCamera->GetViewFrustum().m_fNear : 0.0f);
    }
}

// Writes the constants of one graphic and may change its shader and textures on the way. The order
// matters: the caustics variant is chosen first, then the fur level of detail, and only then are
// the fur constants written for the shader that will really draw.
void GraphicSystemImpl::SetObjectConstants(GraphicObject& graphic)
{
    const std::int32_t current = graphic.attachedShader;
    if (ShaderVariantTable::IsSecondColourShader(static_cast<EShader>(current)))
    {
        WriteFloat("g_fSecondColorDecay", 0.0f);
        WriteFloat("g_fSecondColorBlend", 0.0f);
    }
    const float animationScale = graphic.sync.vertexAnimationScale;
    // Both the content bit and a positive scale are needed. A graphic with vertex colours but a
    // scale of 0 is therefore reported to the shaders as having none, and its scale is not
    // written.
    const bool vertexAnimation = (graphic.contentFlags & kContentVertexColours) != 0 && animationScale > 0.0f;
    if (vertexAnimation)
    {
        WriteFloat("g_VertexAnimationScale", animationScale);
    }
    WriteInt("g_HasVertexColor", vertexAnimation ? 1 : 0);
    // The geometry-only pass needs nothing further; from here on shader variants and texture slots
    // may change, and that pass leaves them alone.
    if ((pass & RenderPass::GeometryOnly) != 0)
    {
        return;
    }

    const bool fur = IsFur(current);
    // Judged by the graphic's position, not its extent: with the water at 10, an object whose
    // origin lies at 10 or higher counts as above water even if part of it reaches below.
    const bool belowWater = waterLevel > graphic.translation.z;
    if (graphic.shader != SHADER_None)
    {
        // The variant is chosen in both directions, so a graphic that has risen out of the water
        // gets its plain shader back. Fur is left out because its variants are chosen by
        // SelectFurDetail.
        if ((GROUNDVIEWER()->featureFlags & 3u) == 3u && caustics && !fur)
        {
            graphic.SelectShaderVariant(SHADERSYSTEM(), belowWater ? SHADERVARIANT_UnderWater : SHADERVARIANT_Plain,
                                        false);
        }
        const bool causticsShown =
            !fur && belowWater && GRAPHICCONFIG()->pixelShaderVersion >= 2.0f && causticsTexture != nullptr;
        // A substitute texture is bound when no caustics show. Passing null would not do, as
        // BindStage then keeps the slot and the caustics would stay on an object that has left the
        // water.
        BindStage(graphic, kCausticsStage,
                  causticsShown ? static_cast<NiTexture*>(causticsTexture) : GRAPHICDATA()->GetTexturingProperty(1));
    }

    WriteFloat("LayerLerpFac", graphic.sync.textureWeight);
    WriteInt("numLayer", graphic.layerCount);
    // Colour 0 is the base colour written below, 1 to 3 belong to the layers and 4 to the fur.
    if (graphic.layerCount > 0)
    {
        WriteColour("ColorLayer0", graphic.colours[1]);
        WriteColour("ColorLayer1", graphic.colours[2]);
        WriteColour("ColorLayer2", graphic.colours[3]);
    }
    WriteFloat("g_fSnowCoverage", ShaderConstantValues::SnowCoverage(graphic.snowFactors[0], snowStages));
    WriteFloat("g_fSnowConstFactor", graphic.snowFactors[1]);

    const LightSystemImpl* light = LIGHTSYSTEM();
    const float gloss = graphic.sync.glossiness;
    // Worsening weather fades the highlight: a dimmer of 1, a weather value of 0.25 and a gloss of
    // 0.5 give 0.375. The gloss itself also goes out undimmed as the fourth component.
    const float specular = light->masterDimmer * (1.0f - WEATHERSYSTEM()->m_Weather) * gloss;
    // The specular colour comes from the first set whichever set is current, unlike the ambient
    // and diffuse colours of the pass.
    const NiColor& lightSpecular = light->colourSets[0].specular;
    WriteVector("LightSpecular", lightSpecular.r * specular, lightSpecular.g * specular, lightSpecular.b * specular,
                gloss);
    WriteColour("ColorBase", graphic.colours[0]);

    // furOverride brings graphics without a fur shader here too, so that they also change detail
    // with distance.
    if (fur || furOverride)
    {
        SelectFurDetail(graphic, graphic.attachedShader);
    }
    // The level of detail may have switched the shader just now.
    const std::int32_t drawn = graphic.attachedShader;
    // The level-of-detail forms keep their full number of passes; only the plain fur shaders are
    // limited.
    if (IsFur(drawn) && !IsFurLoD(drawn))
    {
        LimitFurPasses(graphic, drawn);
    }
    if (IsFur(drawn))
    {
        WriteColour("ColorFur", graphic.colours[4]);
        WriteFloat("g_fFurAlpha", ShaderConstantValues::FurAlpha(graphic.cameraDistance, graphic.furMaxDistance));
        WriteFloat("g_fShellDist", graphic.furShellDistance);
        WriteFloat("g_fBrightness", graphic.furBrightness);
    }

    const std::uint32_t shadowDetail = GRAPHICCONFIG()->shadowDetail;
    // At shadow detail 2 or 3 every graphic gets the shadow map; at other values only one in the
    // open does. The rest get the no-shadow texture, which replaces a shadow map bound earlier.
    if (shadowDetail == 2 || shadowDetail == 3 || TakesShadow(graphic))
    {
        BindStage(graphic, kShadowStage, shadowTexture);
    }
    else
    {
        BindStage(graphic, kShadowStage, ShadowMapping::GetNoShadowTexture());
    }
}

// Chooses between the plain and the level-of-detail variant and switches the shader only if the
// choice differs from the attached one.
void GraphicSystemImpl::SelectFurDetail(GraphicObject& graphic, std::int32_t current)
{
    const bool fur = IsFur(current);
    bool lod = false;
    // With fur detail switched off, fur takes the simpler form at any distance and in every pass.
    if (!furDetail && fur)
    {
        lod = true;
    }
    else if (furOverride || fur)
    {
        // Reflections take the simpler form at once. Otherwise the distance must exceed the limit:
        // with a limit of 50, a graphic at exactly 50 still has the plain form.
        lod = (pass & RenderPass::WaterReflection) != 0 || graphic.cameraDistance > graphic.furMaxDistance;
    }
    else
    {
        lod = IsFurLoD(current);
    }
    // The lookup starts from the graphic's own shader, not the attached one, so a graphic now
    // drawn in its simpler form can find its way back to the plain one.
    const EShader target = SHADERVARIANTTABLE()->Lookup(static_cast<EShader>(graphic.shader),
                                                        lod ? SHADERVARIANT_LoD : SHADERVARIANT_Plain);
    // When the lookup gives a shadow-map shader, the attached shader stays, except for the two
    // shaders named here.
    if (ShaderVariantTable::IsShadowMapShader(target) && target != SHADER_ShadowMapGeneration_NoTex &&
        target != SHADER_ShadowMapGeneration_BillboardUnlit)
    {
        return;
    }
    if (target != current)
    {
        graphic.SelectShaderVariant(SHADERSYSTEM(), lod ? SHADERVARIANT_LoD : SHADERVARIANT_Plain, false);
    }
}

void GraphicSystemImpl::LimitFurPasses(GraphicObject& graphic, std::int32_t current)
{
    auto* shader = dynamic_cast<NiD3DShaderInterface*>(SHADERSYSTEM()->GetShader(static_cast<EShader>(current)));
    // The cast gives null for a shader of another kind, and a shader of one pass has nothing to
    // limit. In both cases g_fLimitPass is not written.
    if (!shader || shader->CountPasses() <= 1)
    {
        return;
    }
    // The count comes from the quality setting and from where the camera distance lies against the
    // graphic's near and far fur distances, so it has to be worked out anew for each graphic.
    const std::uint32_t count =
        ShaderConstantValues::FurPassCount(shader->CountPasses(), GRAPHICCONFIG()->furQuality, graphic.cameraDistance,
                                           graphic.furMinDistance, graphic.sync.furFarDistance);
    shader->StoreEffectValue(count);
    WriteFloat("g_fLimitPass", static_cast<float>(count));
}

void GraphicSystemImpl::SetLightColourConstant()
{
    const LightSystemImpl* light = LIGHTSYSTEM();
    const LightColourSet& colours = CurrentColours(*light);
    // The dimmer is handed over separately, so the colours passed in must not be dimmed
    // beforehand.
    WriteColour("LIGHT_COLOR",
                ShaderConstantValues::LightColour(colours.ambient, colours.diffuse, light->masterDimmer));
}

// Writes the values of the water surface and does nothing without one. The sun's values go out
// again under names of their own, so a change to the light in SetPassConstants has to be
// considered here as well.
void GraphicSystemImpl::SetWaterConstants(NiCamera* camera)
{
    if (!waterSurface)
    {
        return;
    }
    const WaterSurfaceSettings& water = waterSurface->settings;
    WriteGlobalShaderConstant("matBump", sizeof(water.bumpMatrix), water.bumpMatrix.data());
    WriteFloat("WaterPowerVI", water.powerVI);
    WriteFloat("WaterGlossVI", water.glossVI);
    WriteFloat("WaterPower", water.power);
    WriteFloat("WaterGloss", water.gloss);
    WriteFloat("WaterAlpha", underwater ? water.underwaterAlpha : water.alpha);
    float waterView[4][4];
    // waterView has no value until GetWaterViewMatrix succeeds, so it may be sent only then.
    if (SingletonExists<MirrorWater>() && MIRRORWATER()->GetWaterViewMatrix(waterView))
    {
        WriteGlobalShaderConstant("matWorldViewWater", sizeof(waterView), waterView);
    }
    WriteColour("EW_WATER_COLOR", environmentWaterColour);
    WriteInt("EW_CULL_MODE", underwater ? 3 : 2);
    WriteInt("ENVIRONMENT_WATER_FILL_MODE", waterSurface->wireframe ? kFillWireframe : kFillSolid);
    const LightSystemImpl* light = LIGHTSYSTEM();
    const LightColourSet& colours = CurrentColours(*light);
    const float dimmer = light->masterDimmer;
    WritePoint("SUN_LIGHT_DIRECTION_WS", light->masterDirection);
    WriteVector("SUN_LIGHT_AMBIENT", colours.ambient.r * dimmer, colours.ambient.g * dimmer, colours.ambient.b * dimmer,
                1.0f);
    WriteVector("SUN_LIGHT_DIFFUSE", colours.diffuse.r * dimmer, colours.diffuse.g * dimmer, colours.diffuse.b * dimmer,
                1.0f);
    const NiColor& specular = light->colourSets[0].specular;
    // Each component is squared after dimming: 0.8 at a dimmer of 0.5 gives 0.4 and then 0.16.
    // Halving the dimmer thus quarters the highlight, while ambient and diffuse light merely
    // halve.
    const auto squared = [dimmer](float value) { return (value * dimmer) * (value * dimmer); };
    WriteVector("SUN_LIGHT_SPECULAR", squared(specular.r), squared(specular.g), squared(specular.b), 1.0f);
    if (camera)
    {
        WritePoint("CAMERA_POS_WS", camera->GetWorldLocation());
    }
    // The graphic system's time is the game's time of the frame.
    const float windAndTime[3] = {0.4f, 0.7f, time};
    WriteGlobalShaderConstant("WIND_AND_TIME", sizeof(windAndTime), windAndTime);
    WriteFloat("g_NormTLyr0Scale", water.normalLayer0Scale);
    // Eight bytes are read here and again for the second layer, so both arrays must hold at least
    // two floats.
    WriteGlobalShaderConstant("g_NormTLyr0DirNSpeed", sizeof(float) * 2, water.normalLayer0DirectionSpeed.data());
    WriteFloat("g_NormLyr0Factor", water.normalLayer0Factor);
    WriteFloat("g_NormTLyr1Scale", water.normalLayer1Scale);
    WriteGlobalShaderConstant("g_NormTLyr1DirNSpeed", sizeof(float) * 2, water.normalLayer1DirectionSpeed.data());
    WriteFloat("g_NormLyr1Factor", water.normalLayer1Factor);
    WriteFloat("g_ReflScale", water.reflectionScale);
    WriteFloat("g_RefractScale", water.refractionScale);
    WriteFloat("g_NormStrength", water.normalStrength);
    WriteFloat("r0", water.r0);
    WriteFloat("r1", water.r1);
}
