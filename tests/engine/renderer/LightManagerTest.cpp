/*
 * Checks how the light manager turns an effect state, a texturing property and a vertex colour
 * property into render states and device lights. Most tests run on a counting device: they call
 * Prepare, then compare the recorded light calls and the cached render states with what is
 * expected. The log is emptied whenever it is read, so the order of Prepare and LightCalls
 * matters. The manager leaves a pointer in the lights it has entries for, so tests drop or forget
 * lights before these die. The last test uses a device of the layer, because it needs a real limit
 * on enabled lights.
 */
#include "CountingDevice.h"
#include "LayerDevice.h"
#include "RendererServicesStandIn.h"

#include "engine/main/scene/NiAmbientLight.h"
#include "engine/main/scene/NiDirectionalLight.h"
#include "engine/main/scene/NiDynamicEffectState.h"
#include "engine/main/scene/NiPointLight.h"
#include "engine/main/scene/NiSpotLight.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/scene/NiVertexColorProperty.h"
#include "engine/renderer/NiDX9LightManager.h"
#include "engine/renderer/NiDX9RenderState.h"
#include "platform/d3d9/Direct3D9.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using Call = CountingDevice::Call;

// Gives each test a fresh manager on a recording device, with an empty effect state and default
// properties that the test then fills in.
class LightManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        D3DCAPS9 caps;
        d3d9::FillCaps(caps);
        m_spState = NiDX9RenderState::Build(nullptr, &m_kDevice, caps, true, true, false, false);
        // Build hands back an object that already carries a reference, and the smart pointer added
        // another. Giving one back leaves the fixture as the owner.
        m_spState->DecRefCount();
        m_spManager = NiDX9LightManager::Build(m_spState, &m_kDevice);
        m_spEffects = new NiDynamicEffectState;
        // Building the render state and manager may send calls of its own; tests start from an
        // empty log.
        m_kDevice.m_kCalls.clear();
    }

    // The light calls sent since the last call.
    std::vector<Call> LightCalls()
    {
        std::vector<Call> lights;
        for (const Call& call : m_kDevice.m_kCalls)
        {
            if (call.m_kName == "Light" || call.m_kName == "LightEnable")
            {
                lights.push_back(call);
            }
        }
        // The whole log goes, not just the light calls, so a bare LightCalls() also serves to
        // discard what a setup step sent.
        m_kDevice.m_kCalls.clear();
        return lights;
    }
    // Read from the render state cache that the manager writes through, not from the recorded
    // calls.
    DWORD Ambient() const { return m_spState->ReadRenderState(D3DRS_AMBIENT); }
    DWORD Lighting() const { return m_spState->ReadRenderState(D3DRS_LIGHTING); }
    void Prepare() { m_spManager->PrepareLighting(m_spEffects, m_spTexturing, m_spVertexColor); }

    // Expected log records. A sent light carries its type in the second value and an enable
    // carries 1 or 0, so they compare directly with what the device recorded.
    static Call Sent(DWORD index, D3DLIGHTTYPE type) { return {"Light", index, static_cast<std::uint32_t>(type), 0}; }
    static Call Enable(DWORD index, bool on) { return {"LightEnable", index, on ? 1u : 0u, 0}; }

    // Declared first and so destroyed last, after the manager and the render state that were built
    // on it.
    CountingDevice m_kDevice;
    NiDX9RenderStatePtr m_spState;
    NiPointer<NiDX9LightManager> m_spManager;
    NiPointer<NiDynamicEffectState> m_spEffects;
    NiPointer<NiTexturingProperty> m_spTexturing = new NiTexturingProperty;
    NiPointer<NiVertexColorProperty> m_spVertexColor = new NiVertexColorProperty;
};

TEST_F(LightManagerTest, AmbientSumIsTruncatedAndClampedPerChannel)
{
    struct Case
    {
        float r, g, b;
        DWORD word;
    };
    // Each channel is scaled by 255, cut to a whole number and held between 0 and 255, under an
    // alpha that stays 0xFF. For example 0.6 gives 153, which is 0x99, and 0.2 gives 51, which is
    // 0x33. The last row shows that NaN comes out as 0 rather than as an undefined conversion.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0xFF000000}, {0.6f, 0.0f, 0.0f, 0xFF990000},
        {0.5f, 0.0f, 0.0f, 0xFF7F0000},                                  // 127.5 truncated
        {1.2f, 0.5f, 1.0f, 0xFFFF7FFF}, {-0.5f, 0.2f, 0.0f, 0xFF003300}, // negative is dark, not white
        {NAN, 2.0f, -3.0f, 0xFF00FF00},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(NiDX9LightManager::AmbientWord(c.r, c.g, c.b), c.word) << c.r << " " << c.g << " " << c.b;
    }
}

TEST_F(LightManagerTest, DimLightsAreIgnoredAndAmbientLightsAreSummed)
{
    NiPointer<NiAmbientLight> first = new NiAmbientLight;
    NiPointer<NiAmbientLight> second = new NiAmbientLight;
    NiPointer<NiPointLight> dim = new NiPointLight;
    NiPointer<NiAmbientLight> dimAmbient = new NiAmbientLight;
    // Two lights of red 0.6 sum to 1.2, so the total exceeds the range although neither light
    // does. This shows that clamping follows the sum.
    for (NiAmbientLight* light : {first.Get(), second.Get()})
    {
        light->SetAmbientColor({0.6f, 0.0f, 0.0f});
        m_spEffects->AddEffect(light);
    }
    dim->SetDimmer(0.005f);
    dimAmbient->SetDimmer(0.005f);
    dimAmbient->SetAmbientColor({0.0f, 1.0f, 0.0f});
    m_spEffects->AddEffect(dim);
    m_spEffects->AddEffect(dimAmbient);

    Prepare();
    // Lighting stays on with ambient light alone, since the ambient word has no effect on unlit
    // geometry.
    EXPECT_EQ(Lighting(), 1u);
    EXPECT_EQ(Ambient(), 0xFFFF0000u) << "1.2 x 255 clamps to 255; the dim ambient adds no green";
    EXPECT_TRUE(LightCalls().empty()) << "a light below the dimmer threshold never reaches the device";
    // Four effects were added, yet none has an entry: the bright ambient lights live in the
    // ambient word alone, and the dim ones are passed over.
    EXPECT_EQ(m_spManager->EntryCount(), 0u);
    EXPECT_EQ(dim->GetRendererData(), nullptr);
}

TEST_F(LightManagerTest, EntriesAreFilledPerLightType)
{
    NiPointer<NiDirectionalLight> directional = new NiDirectionalLight;
    NiPointer<NiPointLight> point = new NiPointLight;
    NiPointer<NiSpotLight> spot = new NiSpotLight;
    point->SetTranslate({1.0f, 2.0f, 3.0f});
    // Brings the translation into the world transform, so that the entry can be expected to hold z
    // = 3.
    point->UpdateWorldTransform();
    point->SetConstantAttenuation(0.5f);
    point->SetLinearAttenuation(0.25f);
    point->SetQuadraticAttenuation(0.125f);
    point->SetDimmer(0.5f);
    point->SetDiffuseColor({1.0f, 0.5f, 0.0f});
    spot->SetSpotAngle(45.0f);
    spot->SetSpotExponent(2.0f);
    spot->UpdateWorldTransform();

    // RefreshEntry is called directly here, without a device. It returns true when it has filled
    // the entry and false when the entry already matches the light's revision.
    NiDX9LightManager::LightEntry entry;
    ASSERT_TRUE(NiDX9LightManager::RefreshEntry(entry, *directional));
    EXPECT_EQ(entry.m_kD3DLight.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_FLOAT_EQ(entry.m_kD3DLight.Direction.x, directional->GetWorldDirection().x);
    EXPECT_FALSE(NiDX9LightManager::RefreshEntry(entry, *directional)) << "same revision";

    // A blank entry makes the next light start from scratch, so no value left by the previous type
    // can satisfy a check.
    entry = {};
    ASSERT_TRUE(NiDX9LightManager::RefreshEntry(entry, *point));
    const D3DLIGHT9& p = entry.m_kD3DLight;
    EXPECT_EQ(p.Type, D3DLIGHT_POINT);
    EXPECT_FLOAT_EQ(p.Position.z, 3.0f);
    // Roughly the square root of FLT_MAX, the largest range Direct3D 9 accepts. Distance is thus
    // limited by the attenuation factors and not by a cut-off.
    EXPECT_FLOAT_EQ(p.Range, 1.8446743e19f);
    EXPECT_FLOAT_EQ(p.Attenuation0, 0.5f);
    EXPECT_FLOAT_EQ(p.Attenuation1, 0.25f);
    EXPECT_FLOAT_EQ(p.Attenuation2, 0.125f);
    // The dimmer of 0.5 is multiplied into the colours: red 1.0 becomes 0.5 and green 0.5 becomes
    // 0.25. Specular was never set and still comes out as 0.5, so it is dimmed as well.
    EXPECT_FLOAT_EQ(p.Diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(p.Diffuse.g, 0.25f);
    EXPECT_FLOAT_EQ(p.Diffuse.a, 0.0f);
    EXPECT_FLOAT_EQ(p.Specular.r, 0.5f);

    entry = {};
    ASSERT_TRUE(NiDX9LightManager::RefreshEntry(entry, *spot));
    EXPECT_EQ(entry.m_kD3DLight.Type, D3DLIGHT_SPOT);
    EXPECT_FLOAT_EQ(entry.m_kD3DLight.Phi, 3.14159265f / 2.0f) << "the full cone of a 45 degree half angle";
    // A zero inner cone means that no part of the beam is held at full strength; the light fades
    // from the axis outwards, shaped by Falloff, which takes the spot exponent.
    EXPECT_FLOAT_EQ(entry.m_kD3DLight.Theta, 0.0f);
    EXPECT_FLOAT_EQ(entry.m_kD3DLight.Falloff, 2.0f);
    EXPECT_FLOAT_EQ(entry.m_kD3DLight.Range, 1.8446743e19f);
}

TEST_F(LightManagerTest, LightsAreSentOnChangeAndOnlyReEnabledOtherwise)
{
    NiPointer<NiPointLight> light = new NiPointLight;
    m_spEffects->AddEffect(light);
    // The light's own index doubles as its device slot, so the expected calls can be written down
    // before the manager has seen the light.
    const DWORD index = static_cast<DWORD>(light->GetIndex());

    Prepare();
    EXPECT_EQ(LightCalls(), (std::vector<Call>{Sent(index, D3DLIGHT_POINT), Enable(index, true)}));
    Prepare();
    EXPECT_TRUE(LightCalls().empty()) << "the same effect state again costs nothing";

    // Next frame, unchanged: only enabled again.
    m_spManager->SwitchOffAllLights();
    EXPECT_EQ(LightCalls(), (std::vector<Call>{Enable(index, false)}));
    // The same effect state was skipped a moment ago but is worked through now. Switching the
    // lights off must therefore also end that shortcut, or the light would stay dark for the
    // frame.
    Prepare();
    EXPECT_EQ(LightCalls(), (std::vector<Call>{Enable(index, true)}));

    // Next frame, changed: sent once more.
    m_spManager->SwitchOffAllLights();
    light->SetDiffuseColor({0.0f, 1.0f, 0.0f});
    // The revision, not the colour, decides whether the light is sent again, so it is raised after
    // the edit.
    light->IncRevision();
    // Throws away the disable call from the switch-off, leaving just what Prepare sends.
    LightCalls();
    Prepare();
    EXPECT_EQ(LightCalls(), (std::vector<Call>{Sent(index, D3DLIGHT_POINT), Enable(index, true)}));
    EXPECT_FLOAT_EQ(m_kDevice.m_kLights[index].Diffuse.g, 1.0f);

    // Another state without the light switches it off.
    NiPointer<NiDynamicEffectState> other = new NiDynamicEffectState;
    m_spManager->PrepareLighting(other, m_spTexturing, m_spVertexColor);
    EXPECT_EQ(LightCalls(), (std::vector<Call>{Enable(index, false)}));
    EXPECT_EQ(m_spManager->EnabledCount(), 0u);
    // Being switched off does not cost a light its entry. If it returns unchanged, it can be
    // enabled without being sent again.
    EXPECT_EQ(m_spManager->EntryCount(), 1u);
    // No renderer passes the light's deletion on to this manager: forget it before it goes.
    m_spManager->ForgetDeletedEffect(light);
}

TEST_F(LightManagerTest, ReplaceModeTexturesAndEmissiveOnlyVertexColourAreUnlit)
{
    NiPointer<NiPointLight> light = new NiPointLight;
    m_spEffects->AddEffect(light);
    NiPointer<StandInTexture> texture = new StandInTexture;
    m_spTexturing->SetBaseMapTexture(texture);
    m_spTexturing->SetApplyMode(0);
    m_spVertexColor->SetSourceMode(NiVertexColorProperty::SOURCE_AMB_DIFF);
    // Lighting is put on first, so a 0 afterwards proves that Prepare switched it off and did not
    // merely find it off.
    m_spState->WriteRenderState(D3DRS_LIGHTING, 1);
    Prepare();
    EXPECT_EQ(Lighting(), 0u);
    EXPECT_TRUE(LightCalls().empty());

    // Leaving replace mode removes the first reason for being unlit, so the second half rests on
    // the vertex colour modes alone. The base texture stays in place.
    m_spTexturing->SetApplyMode(2);
    m_spVertexColor->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    m_spVertexColor->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    m_spState->WriteRenderState(D3DRS_LIGHTING, 1);
    Prepare();
    EXPECT_EQ(Lighting(), 0u);
    EXPECT_TRUE(LightCalls().empty());
}

TEST_F(LightManagerTest, VertexColourChoosesTheMaterialSources)
{
    struct Case
    {
        std::uint32_t source;
        std::uint32_t mode;
        DWORD emissive, ambient, diffuse;
        // Whether the one directional light should be enabled after the row.
        bool lightsOn;
    };
    // Rows run in order: each starts from the sources the previous one left.
    const Case cases[] = {
        {NiVertexColorProperty::SOURCE_EMISSIVE, 1, D3DMCS_COLOR1, D3DMCS_MATERIAL, D3DMCS_MATERIAL, true},
        {NiVertexColorProperty::SOURCE_AMB_DIFF, 1, D3DMCS_MATERIAL, D3DMCS_COLOR1, D3DMCS_COLOR1, true},
        {NiVertexColorProperty::SOURCE_IGNORE, 1, D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_MATERIAL, true},
        {NiVertexColorProperty::SOURCE_EMISSIVE, 1, D3DMCS_COLOR1, D3DMCS_MATERIAL, D3DMCS_MATERIAL, true},
        // Emissive-only lighting: the sources go back to the material, lit but without lights.
        {NiVertexColorProperty::SOURCE_AMB_DIFF, 0, D3DMCS_MATERIAL, D3DMCS_MATERIAL, D3DMCS_MATERIAL, false},
    };
    NiPointer<NiDirectionalLight> light = new NiDirectionalLight;
    m_spEffects->AddEffect(light);
    for (const Case& c : cases)
    {
        m_spVertexColor->SetSourceMode(c.source);
        m_spVertexColor->SetLightingMode(c.mode);
        // The effect state is the same object in each row, yet the sources must change and the
        // last row must take the enabled count from 1 to 0. An unchanged effect state is therefore
        // not enough to skip the vertex colour work.
        Prepare();
        EXPECT_EQ(m_spState->ReadRenderState(D3DRS_EMISSIVEMATERIALSOURCE), c.emissive) << c.source << c.mode;
        EXPECT_EQ(m_spState->ReadRenderState(D3DRS_AMBIENTMATERIALSOURCE), c.ambient) << c.source << c.mode;
        EXPECT_EQ(m_spState->ReadRenderState(D3DRS_DIFFUSEMATERIALSOURCE), c.diffuse) << c.source << c.mode;
        // Holds for the last row too: without a base texture and with the ambient and diffuse
        // source mode, emissive-only lighting keeps the lighting state on and just leaves the
        // lights out.
        EXPECT_EQ(Lighting(), 1u);
        EXPECT_EQ(m_spManager->EnabledCount(), c.lightsOn ? 1u : 0u) << c.source << c.mode;
    }
    // No renderer passes the light's deletion on to this manager.
    m_spManager->DropAllLights();
}

TEST_F(LightManagerTest, DroppingLightsClearsTheirEntriesAndDeviceLights)
{
    NiPointer<NiPointLight> first = new NiPointLight;
    NiPointer<NiSpotLight> second = new NiSpotLight;
    m_spEffects->AddEffect(first);
    m_spEffects->AddEffect(second);
    Prepare();
    ASSERT_EQ(m_spManager->EnabledCount(), 2u);
    LightCalls();

    // Dropping differs from switching off: the device light is disabled, and the entry and the
    // light's pointer to it go as well.
    m_spManager->DropLight(first);
    EXPECT_EQ(LightCalls(), (std::vector<Call>{Enable(static_cast<DWORD>(first->GetIndex()), false)}));
    EXPECT_EQ(first->GetRendererData(), nullptr);
    EXPECT_EQ(m_spManager->FindEntry(first), nullptr);
    m_spManager->DropLight(first);
    EXPECT_TRUE(LightCalls().empty()) << "a light without an entry is left alone";

    m_spManager->DropAllLights();
    // One call and not two, because the first light has already lost its entry and must not be
    // disabled again.
    EXPECT_EQ(LightCalls(), (std::vector<Call>{Enable(static_cast<DWORD>(second->GetIndex()), false)}));
    EXPECT_EQ(second->GetRendererData(), nullptr);
    EXPECT_EQ(m_spManager->EntryCount(), 0u);

    // The same state after a drop sets its lights up again.
    Prepare();
    EXPECT_EQ(m_spManager->EnabledCount(), 2u);
    // Ends the manager while both lights are still alive, so its clean-up can be read from them.
    m_spManager = nullptr;
    EXPECT_EQ(first->GetRendererData(), nullptr) << "destruction clears every light's pointer";
    EXPECT_EQ(second->GetRendererData(), nullptr);
}
} // namespace

namespace
{
// On the layer, which keeps at most eight lights on: a new set of eight replaces the old one.
TEST(LightManagerLayerTest, LightsLeavingGoOffBeforeNewOnesComeOn)
{
    std::string reason;
    IDirect3DDevice9* device = CreateLayerDevice(reason);
    if (!device)
    {
        GTEST_SKIP() << reason;
    }
    {
        // The inner scope makes the manager, the render state and the lights go before the device
        // is released below.
        NiDX9RenderStatePtr state =
            NiDX9RenderState::Build(nullptr, device, LayerDeviceCaps(), true, true, false, false);
        state->DecRefCount();
        NiPointer<NiDX9LightManager> manager = NiDX9LightManager::Build(state, device);
        NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty;
        NiPointer<NiVertexColorProperty> vertexColor = new NiVertexColorProperty;
        NiPointer<NiDynamicEffectState> first = new NiDynamicEffectState;
        NiPointer<NiDynamicEffectState> second = new NiDynamicEffectState;
        std::vector<NiPointer<NiPointLight>> lights;
        for (int i = 0; i < 16; ++i)
        {
            lights.push_back(new NiPointLight);
            (i < 8 ? first : second)->AddEffect(lights.back());
        }
        manager->PrepareLighting(first, texturing, vertexColor);
        ASSERT_EQ(manager->EnabledCount(), 8u);
        // The two sets share no light. Enabling the new eight before disabling the old eight would
        // ask for up to sixteen at once, and the layer would refuse some of them.
        manager->PrepareLighting(second, texturing, vertexColor);
        EXPECT_EQ(manager->EnabledCount(), 8u);
        for (int i = 0; i < 16; ++i)
        {
            BOOL enabled = FALSE;
            // The device itself is asked, since the manager's count could be right while the wrong
            // lights were on.
            ASSERT_EQ(device->GetLightEnable(static_cast<DWORD>(lights[i]->GetIndex()), &enabled), D3D_OK) << i;
            EXPECT_EQ(enabled, i < 8 ? FALSE : TRUE) << i;
        }
        // A ninth light of one state is refused by the device and not counted as on.
        NiPointer<NiPointLight> ninth = new NiPointLight;
        second->AddEffect(ninth);
        // The state being added to is also the current one. Switching off makes the next call go
        // through its lights again and meet the ninth.
        manager->SwitchOffAllLights();
        manager->PrepareLighting(second, texturing, vertexColor);
        EXPECT_EQ(manager->EnabledCount(), 8u);
        // The refused light still has an entry; the flag in it has to follow the device's answer,
        // not the request.
        EXPECT_FALSE(manager->FindEntry(ninth)->m_bEnabled);
        // No renderer passes the lights' deletion on to this manager.
        manager->DropAllLights();
    }
    device->Release();
}
} // namespace
