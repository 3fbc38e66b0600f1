/*
 * Builds render passes with NiD3DDefaultShader from texture maps, effects, alpha and fog settings,
 * then reads their stages and render states back instead of drawing pixels. The fixture holds one
 * shape, one property state and one effect state, which the tests change between builds. Each
 * Build clears the former passes, so the readers Stages, PassState and Blend describe the latest
 * build. The sorted effect lists outlast a build, so a test that adds an effect after building has
 * to call ForgetEffects first. The last test checks the static computation of effect texture
 * matrices, which needs no passes.
 */
#include "GeometryTestSupport.h"
#include "ShaderCoreFixture.h"

#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiDynamicEffectState.h"
#include "engine/main/scene/NiFogProperty.h"
#include "engine/main/scene/NiPropertyState.h"
#include "engine/main/scene/NiTextureEffect.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/renderer/NiD3DDefaultShader.h"
#include "engine/renderer/buffers/GeometryBufferRecord.h"

#include <string>
#include <vector>

namespace
{
// What a built pass does, read back from its stages and render-state set.
struct StageView
{
    // Borrowed and compared by identity only; null stands for a stage that has no texture.
    NiTexture* texture;
    // A state the stage does not set reads as 0xDEAD, so it stays distinct from one set to 0.
    std::uint32_t colorOp, colorArg1, colorArg2, alphaOp, alphaArg1, alphaArg2;
};

class DefaultShaderTest : public ShaderCoreTest
{
protected:
    void SetUp() override
    {
        ShaderCoreTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure is checked
        // here before m_kServices is used.
        if (HasFatalFailure())
        {
            return;
        }
        m_spShader = new NiD3DDefaultShader;
        ASSERT_TRUE(m_spShader->Initialize(m_kServices.get()));
        // The last argument gives the data two texture coordinate sets, 0 and 1; the expected set
        // numbers in the dark and detail map test rest on it.
        m_spShape = new NiTriShape(MakeShapeData(4, true, true, 2));
        m_spProperties = new NiPropertyState;
        m_spTexturing = new NiTexturingProperty;
        // Attached once. Later SetMapAt and SetApplyMode calls change this same object, so the
        // tests need not set the property again.
        m_spProperties->SetProperty(m_spTexturing);
        m_spEffects = new NiDynamicEffectState;
        for (auto& texture : m_aspTextures)
        {
            texture = new StandInTexture;
        }
    }
    void TearDown() override
    {
        // The shader was initialised with a plain pointer to the services, so it is let go before
        // the base fixture tears down.
        m_spShader = nullptr;
        ShaderCoreTest::TearDown();
    }

    NiTexture* Texture(int i) const { return m_aspTextures[i]; }
    // Puts one of the eight fixture textures into a slot, replacing the map that was there. The
    // texture argument is an index from 0 to 7 and is not checked; set is the coordinate set the
    // map asks for, which may exceed what the geometry has.
    void SetMap(std::uint32_t slot, int texture, std::uint32_t set = 0)
    {
        m_spTexturing->SetMapAt(slot, new NiTexturingProperty::Map(Texture(texture), set));
    }
    // Returns a plain pointer that stays valid through the test because m_kEffects keeps a
    // reference. The plane flag decides whether a light or shadow lands in the list with planes or
    // the one without. Lists that were already sorted do not notice the new effect.
    NiTextureEffect* AddEffect(std::uint32_t type, bool plane, int texture)
    {
        NiPointer<NiTextureEffect> effect = new NiTextureEffect;
        effect->SetEffectTexture(Texture(texture));
        effect->SetTextureMode(type);
        effect->SetClippingPlaneEnable(plane);
        m_kEffects.push_back(effect);
        m_spEffects->AddEffect(effect);
        return effect;
    }
    // A return of 0 from BuildPasses means success. The assertion only leaves this helper, so a
    // test runs on after a failed build; the pass counts asserted next are what stop it.
    void Build()
    {
        m_spShader->ResetPasses();
        ASSERT_EQ(m_spShader->BuildPasses(m_spShape, &m_kRecord, m_spProperties, m_spEffects), 0u);
    }
    // Gives one view per stage in use, in stage order. A pass that does not exist gives an empty
    // list, which the size assertions in the tests catch before they index into it.
    std::vector<StageView> Stages(std::uint32_t pass) const
    {
        std::vector<StageView> views;
        NiD3DPass* built = m_spShader->GetPass(pass);
        if (!built)
        {
            return views;
        }
        for (std::uint32_t i = 0; i < built->GetNextStageIndex(); ++i)
        {
            NiD3DTextureStage* stage = built->GetStage(i);
            auto read = [stage](std::uint32_t state)
            {
                std::uint32_t value = 0;
                bool restore = false;
                return stage->GetStageStates()->FindStageState(state, value, restore) ? value : 0xDEADu;
            };
            views.push_back({stage->GetTexture(), read(D3DTSS_COLOROP), read(D3DTSS_COLORARG1), read(D3DTSS_COLORARG2),
                             read(D3DTSS_ALPHAOP), read(D3DTSS_ALPHAARG1), read(D3DTSS_ALPHAARG2)});
        }
        return views;
    }
    // The pass's render state, or 0xDEAD when the pass does not set it.
    std::uint32_t PassState(std::uint32_t pass, std::uint32_t state) const
    {
        // The pass has to exist here, since it is used without the null check that Stages makes. A
        // pass without a render-state set reads as unset for every state.
        const RenderStateSet* set = m_spShader->GetPass(pass)->GetRenderStateSet();
        std::uint32_t value = 0;
        bool restore = false;
        return set && set->Find(state, value, restore) ? value : 0xDEADu;
    }
    // Source factor first, then destination factor; the frame becomes source * first + frame *
    // second. So (ONE, ONE) adds a pass to the frame, and (ZERO, SRCCOLOR) multiplies the frame by
    // the colour of the pass.
    std::pair<std::uint32_t, std::uint32_t> Blend(std::uint32_t pass) const
    {
        return {PassState(pass, D3DRS_SRCBLEND), PassState(pass, D3DRS_DESTBLEND)};
    }

    NiD3DDefaultShaderPtr m_spShader;
    NiPointer<NiTriShape> m_spShape;
    GeometryBufferRecord m_kRecord;
    NiPointer<NiPropertyState> m_spProperties;
    NiPointer<NiTexturingProperty> m_spTexturing;
    NiPointer<NiDynamicEffectState> m_spEffects;
    NiPointer<StandInTexture> m_aspTextures[8];
    std::vector<NiPointer<NiTextureEffect>> m_kEffects;
};

// Has to equal the literal that Stages and PassState return for a state that was not set.
constexpr std::uint32_t kUnset = 0xDEAD;

// Each case gives one pass with one stage. Mode 2 multiplies the base texel by the vertex colour,
// and mode 0 takes the texel alone. Without a map the vertex colour is selected with no texture
// bound. SELECTARG1 ignores the second argument, yet its value is pinned as well.
TEST_F(DefaultShaderTest, BaseAndVertexColourPassesFollowTheApplyMode)
{
    struct Case
    {
        const char* name;
        bool base;
        std::uint32_t applyMode;
        StageView stage;
    };
    NiTexture* base = Texture(0);
    const Case cases[] = {
        {"base, modulate",
         true,
         2,
         {base, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE}},
        {"base, replace",
         true,
         0,
         {base, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT}},
        {"no maps, modulate",
         false,
         2,
         {nullptr, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTA_CURRENT}},
    };
    // The limit is static, so it holds for the pass class as a whole and not for one shader. No
    // case here needs more than one stage.
    NiD3DPass::StoreTextureLimit(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one property, so the slot is written each time: null takes out the map
        // that the case before left behind.
        m_spTexturing->SetMapAt(NiTexturingProperty::BASE_INDEX,
                                c.base ? new NiTexturingProperty::Map(base, 0) : nullptr);
        m_spTexturing->SetApplyMode(c.applyMode);
        Build();
        ASSERT_EQ(m_spShader->CountPasses(), 1u);
        const std::vector<StageView> stages = Stages(0);
        ASSERT_EQ(stages.size(), 1u);
        const StageView& s = stages[0];
        EXPECT_EQ(s.texture, c.stage.texture);
        EXPECT_EQ(s.colorOp, c.stage.colorOp);
        EXPECT_EQ(s.colorArg1, c.stage.colorArg1);
        EXPECT_EQ(s.colorArg2, c.stage.colorArg2);
        EXPECT_EQ(s.alphaOp, c.stage.alphaOp);
        EXPECT_EQ(s.alphaArg1, c.stage.alphaArg1);
        EXPECT_EQ(s.alphaArg2, c.stage.alphaArg2);
        EXPECT_EQ(m_spShader->GetPass(0)->GetRenderStateSet(), nullptr) << "the first pass keeps the frame's blending";
    }
}

TEST_F(DefaultShaderTest, DarkAndDetailMapsShareThePassWithTheBase)
{
    SetMap(NiTexturingProperty::BASE_INDEX, 0);
    SetMap(NiTexturingProperty::DARK_INDEX, 1, 1);
    SetMap(NiTexturingProperty::DETAIL_INDEX, 2, 5);
    Build();
    ASSERT_EQ(m_spShader->CountPasses(), 1u);
    const std::vector<StageView> stages = Stages(0);
    ASSERT_EQ(stages.size(), 3u);
    // The dark map first, with the vertex colour folded in; then the base and the detail map.
    EXPECT_EQ(stages[0].texture, Texture(1));
    // The vertex colour enters once, in this first stage, as dark texel times diffuse. The alpha
    // operation picks the diffuse alpha alone, so the dark map's own alpha has no effect.
    EXPECT_EQ(stages[0].colorOp, D3DTOP_MODULATE);
    EXPECT_EQ(stages[0].colorArg2, D3DTA_DIFFUSE);
    EXPECT_EQ(stages[0].alphaOp, D3DTOP_SELECTARG2);
    EXPECT_EQ(stages[0].alphaArg2, D3DTA_DIFFUSE);
    EXPECT_EQ(stages[1].texture, Texture(0));
    EXPECT_EQ(stages[1].colorOp, D3DTOP_MODULATE);
    EXPECT_EQ(stages[1].alphaOp, D3DTOP_SELECTARG1);
    EXPECT_EQ(stages[2].texture, Texture(2));
    // MODULATE2X doubles the product, so a detail texel of 0.5 leaves the colour as it was: 2 *
    // 0.5 * c = c. Darker texels dim it and brighter ones lift it.
    EXPECT_EQ(stages[2].colorOp, D3DTOP_MODULATE2X);
    // The detail map's set 5 is beyond the data's two sets: the last one is used.
    EXPECT_EQ(m_spShader->GetPass(0)->GetStage(2)->GetTexCoordWord(), 1u);
    // The dark map asked for set 1, which exists, and keeps it. Both words are 1, but only the
    // detail map's was brought down from 5.
    EXPECT_EQ(m_spShader->GetPass(0)->GetStage(0)->GetTexCoordWord(), 1u);
}

TEST_F(DefaultShaderTest, OnlyEffectsThatAreOnAndHaveAUsableTextureAreSorted)
{
    // Four effects go in and one qualifies. The others each fail for one reason: switched off,
    // without a texture, or with a texture the services call unusable.
    NiTextureEffect* used = AddEffect(NiTextureEffect::PROJECTED_LIGHT, false, 1);
    NiTextureEffect* off = AddEffect(NiTextureEffect::PROJECTED_LIGHT, false, 2);
    off->SetSwitch(false);
    NiTextureEffect* bare = AddEffect(NiTextureEffect::PROJECTED_SHADOW, true, 3);
    // Taken away after the effect was added: what counts is the effect's condition when
    // SortEffects runs, not when it joined the state.
    bare->SetEffectTexture(nullptr);
    AddEffect(NiTextureEffect::PROJECTED_SHADOW, false, 4);
    m_kServices->m_kUnusable.insert(Texture(4));
    m_spShader->SortEffects(m_spEffects);
    ASSERT_EQ(m_spShader->GetEffectList(NiD3DDefaultShader::LIGHTS).size(), 1u);
    EXPECT_EQ(m_spShader->GetEffectList(NiD3DDefaultShader::LIGHTS)[0], used);
    EXPECT_TRUE(m_spShader->GetEffectList(NiD3DDefaultShader::SHADOWS_WITH_PLANE).empty());
    EXPECT_TRUE(m_spShader->GetEffectList(NiD3DDefaultShader::SHADOWS).empty()) << "no usable format";

    // The same state again is not sorted again; another one is.
    m_kServices->m_kUnusable.clear();
    m_spShader->SortEffects(m_spEffects);
    EXPECT_TRUE(m_spShader->GetEffectList(NiD3DDefaultShader::SHADOWS).empty());
    // Drops the memory of the last sorted state, so the same pointer is sorted afresh. The fourth
    // effect, usable since m_kUnusable was cleared, now brings the shadow list from 0 to 1.
    m_spShader->ForgetEffects();
    m_spShader->SortEffects(m_spEffects);
    EXPECT_EQ(m_spShader->GetEffectList(NiD3DDefaultShader::SHADOWS).size(), 1u);
}

TEST_F(DefaultShaderTest, ProjectedLightsWithPlanesTakeAPassEachAndTheBaseMultiplies)
{
    SetMap(NiTexturingProperty::BASE_INDEX, 0);
    NiTextureEffect* first = AddEffect(NiTextureEffect::PROJECTED_LIGHT, true, 3);
    NiTextureEffect* second = AddEffect(NiTextureEffect::PROJECTED_LIGHT, true, 4);
    NiPointer<StandInTexture> clip = new StandInTexture;
    // Has to be set before Build; each light pass then uses it as its second stage to cut the
    // light off at the effect's plane.
    m_spShader->SetClipTexture(clip);
    Build();
    EXPECT_EQ(m_spShader->GetEffectList(NiD3DDefaultShader::LIGHTS_WITH_PLANE).size(), 2u);
    ASSERT_EQ(m_spShader->CountPasses(), 3u);
    for (std::uint32_t pass = 0; pass < 2; ++pass)
    {
        const std::vector<StageView> stages = Stages(pass);
        ASSERT_EQ(stages.size(), 2u) << pass;
        EXPECT_EQ(stages[0].texture, pass == 0 ? first->GetEffectTexture() : second->GetEffectTexture());
        EXPECT_EQ(stages[1].texture, clip.Get());
        EXPECT_EQ(stages[1].colorOp, D3DTOP_MODULATE);
        EXPECT_EQ(stages[1].alphaOp, D3DTOP_SELECTARG2);
        // The clip stage takes no coordinates from the vertices: they are generated from the
        // position in camera space.
        EXPECT_EQ(m_spShader->GetPass(pass)->GetStage(1)->GetTexCoordWord(), D3DTSS_TCI_CAMERASPACEPOSITION);
    }
    // The lights are summed before the base multiplies the sum. If pass 0 leaves 0.25, pass 1 adds
    // 0.5 and the last pass yields 0.8, the frame ends at (0.25 + 0.5) * 0.8 = 0.6. Putting the
    // base between the lights would leave the second one untextured.
    EXPECT_EQ(Blend(1), std::make_pair(D3DBLEND_ONE, D3DBLEND_ONE));
    EXPECT_EQ(Blend(2), std::make_pair(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR));
    const std::vector<StageView> last = Stages(2);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].texture, Texture(0));
    EXPECT_EQ(last[0].colorOp, D3DTOP_MODULATE);
    EXPECT_EQ(last[0].colorArg2, D3DTA_DIFFUSE);
}

TEST_F(DefaultShaderTest, DecalsMergeIntoThePassOrTakePassesOfTheirOwn)
{
    SetMap(NiTexturingProperty::BASE_INDEX, 0);
    for (int i = 0; i < 3; ++i)
    {
        SetMap(NiTexturingProperty::DECAL_BASE + i, 1 + i);
    }
    m_spTexturing->SetApplyMode(0);
    Build();
    ASSERT_EQ(m_spShader->CountPasses(), 1u) << "three decals fit beside the base in four stages";
    std::vector<StageView> stages = Stages(0);
    ASSERT_EQ(stages.size(), 4u);
    // Starts at 1 because stage 0 belongs to the base. Each decal then covers the result so far by
    // its own alpha: texel * a + current * (1 - a).
    for (int i = 1; i < 4; ++i)
    {
        EXPECT_EQ(stages[i].texture, Texture(i));
        EXPECT_EQ(stages[i].colorOp, D3DTOP_BLENDTEXTUREALPHA);
    }

    // Four decals: the fourth goes to a pass of its own blended by its alpha.
    SetMap(NiTexturingProperty::DECAL_BASE + 3, 4);
    Build();
    ASSERT_EQ(m_spShader->CountPasses(), 2u);
    EXPECT_EQ(Blend(1), std::make_pair(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA));
    stages = Stages(1);
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0].texture, Texture(4));
    EXPECT_EQ(stages[0].colorOp, D3DTOP_MODULATE);
    // ALPHAREPLICATE copies the texture's alpha into red, green and blue, so the decal's colour is
    // scaled by its own alpha and not by the vertex colour.
    EXPECT_EQ(stages[0].colorArg2, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);

    // Modulated decals never merge: each is its own pass with the vertex colour.
    m_spTexturing->SetApplyMode(2);
    Build();
    // One base pass and four decal passes, 1 + 4 = 5, even though three of the decals would fit
    // into the free stages of the base pass.
    ASSERT_EQ(m_spShader->CountPasses(), 5u);
    for (std::uint32_t pass = 1; pass < 5; ++pass)
    {
        stages = Stages(pass);
        ASSERT_EQ(stages.size(), 1u);
        EXPECT_EQ(stages[0].colorOp, D3DTOP_MODULATE);
        EXPECT_EQ(stages[0].colorArg2, D3DTA_DIFFUSE);
        EXPECT_EQ(stages[0].alphaOp, D3DTOP_MODULATE);
    }
}

TEST_F(DefaultShaderTest, FogGetsItsOwnPassOnlyAfterTwoOrMorePasses)
{
    NiPointer<NiFogProperty> fog = new NiFogProperty;
    fog->SetFog(true);
    m_spProperties->SetProperty(fog);
    // The build takes the fog colour from the current render state, not from the property, so it
    // has to be written before Build. The fog pass is expected to carry this very value.
    m_kServices->GetRenderState()->WriteRenderState(D3DRS_FOGCOLOR, 0xFF336699);
    SetMap(NiTexturingProperty::BASE_INDEX, 0);
    Build();
    EXPECT_EQ(m_spShader->CountPasses(), 1u);
    EXPECT_EQ(PassState(0, D3DRS_FOGENABLE), kUnset) << "one pass keeps the property's fog";

    // The apply mode is left at its default here, under which decals do not merge, so two of them
    // are enough to go past one pass.
    SetMap(NiTexturingProperty::DECAL_BASE, 1);
    SetMap(NiTexturingProperty::DECAL_BASE + 1, 2);
    Build();
    ASSERT_EQ(m_spShader->CountPasses(), 4u) << "base, two decal passes and the fog pass";
    for (std::uint32_t pass = 0; pass < 3; ++pass)
    {
        EXPECT_TRUE(m_spShader->IsPassFogged(pass)) << pass;
        EXPECT_EQ(PassState(pass, D3DRS_FOGENABLE), 1u);
        EXPECT_EQ(PassState(pass, D3DRS_FOGCOLOR), 0xFF000000u) << "colour passes fog to black";
    }
    // The default alpha property's source function (source alpha) over the frame.
    EXPECT_EQ(Blend(3), std::make_pair(D3DBLEND_SRCALPHA, D3DBLEND_ONE));
    EXPECT_EQ(PassState(3, D3DRS_FOGCOLOR), 0xFF336699u);
    // Opaque black: fog turns the black into the fog colour, and the alpha of 0xFF makes the
    // source factor 1. With a fog factor of 0.75, the colour passes fade c to 0.75 * c and this
    // pass adds 0.25 * fog, the same mix a single fogged pass would give.
    EXPECT_EQ(PassState(3, D3DRS_TEXTUREFACTOR), 0xFF000000u);
    const std::vector<StageView> stages = Stages(3);
    ASSERT_EQ(stages.size(), 1u);
    EXPECT_EQ(stages[0].colorOp, D3DTOP_SELECTARG1);
    EXPECT_EQ(stages[0].colorArg1, D3DTA_TFACTOR);
    EXPECT_EQ(stages[0].alphaOp, D3DTOP_SELECTARG1);

    // A pass that multiplies the frame must not multiply the fog again.
    m_spTexturing->SetMapAt(NiTexturingProperty::DECAL_BASE, nullptr);
    m_spTexturing->SetMapAt(NiTexturingProperty::DECAL_BASE + 1, nullptr);
    AddEffect(NiTextureEffect::PROJECTED_SHADOW, true, 5);
    // The effect state was already sorted while it was empty. Without this the new shadow would
    // not be seen and no shadow pass would be built.
    m_spShader->ForgetEffects();
    Build();
    ASSERT_EQ(m_spShader->CountPasses(), 3u) << "base, shadow and the fog pass";
    EXPECT_EQ(Blend(1), std::make_pair(D3DBLEND_ZERO, D3DBLEND_SRCCOLOR));
    EXPECT_TRUE(m_spShader->IsPassFogged(0));
    EXPECT_FALSE(m_spShader->IsPassFogged(1));
    // Written as 0 and not left unset, because a render state stays in force until it is changed
    // and pass 0 turned fog on. Fogging the shadow s to black as well would fade the frame twice:
    // 0.75 * 0.75 = 0.5625 instead of 0.75.
    EXPECT_EQ(PassState(1, D3DRS_FOGENABLE), 0u);
    EXPECT_TRUE(m_spShader->IsPassFogged(2));
}

TEST_F(DefaultShaderTest, EnvironmentGlowAndFogMapsAddTheirStages)
{
    SetMap(NiTexturingProperty::BASE_INDEX, 0);
    SetMap(NiTexturingProperty::GLOW_INDEX, 1);
    // The stage order does not follow the texture numbers: base, environment, glow, fog map.
    // Together they fill the four stages, so one pass is enough. The sphere map's coordinates come
    // from the reflection vector.
    NiTextureEffect* environment = AddEffect(NiTextureEffect::ENVIRONMENT_MAP, false, 2);
    environment->SetTextureCoordGen(NiTextureEffect::SPHERE_MAP);
    AddEffect(NiTextureEffect::FOG_MAP, false, 3);
    Build();
    ASSERT_EQ(m_spShader->CountPasses(), 1u);
    const std::vector<StageView> stages = Stages(0);
    ASSERT_EQ(stages.size(), 4u);
    EXPECT_EQ(stages[1].texture, Texture(2));
    EXPECT_EQ(stages[1].colorOp, D3DTOP_ADD);
    EXPECT_EQ(m_spShader->GetPass(0)->GetStage(1)->GetTexCoordWord(), D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    EXPECT_EQ(stages[2].texture, Texture(1));
    EXPECT_EQ(stages[2].colorOp, D3DTOP_ADD);
    EXPECT_EQ(stages[3].texture, Texture(3));
    EXPECT_EQ(stages[3].colorOp, D3DTOP_BLENDTEXTUREALPHA);

    // A gloss map needs a pass of its own for the environment: added with (ONE, ONE).
    SetMap(NiTexturingProperty::GLOSS_INDEX, 4);
    // No ForgetEffects is needed, because the gloss map belongs to the texturing property and the
    // effects are the same as before.
    Build();
    ASSERT_EQ(m_spShader->CountPasses(), 3u) << "base, environment with gloss and glow, fog map";
    EXPECT_EQ(Blend(1), std::make_pair(D3DBLEND_ONE, D3DBLEND_ONE));
    const std::vector<StageView> environmentPass = Stages(1);
    ASSERT_EQ(environmentPass.size(), 3u);
    EXPECT_EQ(environmentPass[0].texture, Texture(2));
    // The stages work out environment * gloss + glow, so the gloss map dims the reflection but not
    // the glow. With 0.5, 0.4 and 0.1 the pass adds 0.5 * 0.4 + 0.1 = 0.3 to the frame. In the
    // shared pass the gloss would have scaled the base too.
    EXPECT_EQ(environmentPass[0].colorOp, D3DTOP_SELECTARG1);
    EXPECT_EQ(environmentPass[1].texture, Texture(4));
    EXPECT_EQ(environmentPass[1].colorOp, D3DTOP_MODULATE);
    EXPECT_EQ(environmentPass[2].texture, Texture(1));
    EXPECT_EQ(environmentPass[2].colorOp, D3DTOP_ADD);
    EXPECT_EQ(Blend(2), std::make_pair(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA));
}

TEST_F(DefaultShaderTest, AlphaBlendingKeepsAStageForTheBaseAlpha)
{
    NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(true);
    alpha->SetSrcBlendMode(NiAlphaProperty::ALPHA_SRCALPHA);
    alpha->SetDestBlendMode(NiAlphaProperty::ALPHA_INVSRCALPHA);
    m_spProperties->SetProperty(alpha);
    SetMap(NiTexturingProperty::BASE_INDEX, 0);
    AddEffect(NiTextureEffect::PROJECTED_LIGHT, true, 3);
    AddEffect(NiTextureEffect::PROJECTED_LIGHT, true, 4);
    Build();
    ASSERT_EQ(m_spShader->CountPasses(), 3u);
    // The light passes add with the alpha property's source factor and end with the base alpha.
    EXPECT_EQ(Blend(1), std::make_pair(D3DBLEND_SRCALPHA, D3DBLEND_ONE));
    const std::vector<StageView> first = Stages(0);
    // One stage more than the light passes have without alpha blending. The source factor reads
    // the alpha of each pass, so the base map's alpha has to be present in the light passes and
    // not only in the base pass.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].alphaArg2, D3DTA_DIFFUSE) << "the first stage takes the vertex alpha";
    EXPECT_EQ(first[2].texture, Texture(0));
    // The base texture is bound for its alpha only: the colour operation selects the second
    // argument, while the alpha is multiplied by the texture's. A vertex alpha of 0.5 and a base
    // alpha of 0.5 give 0.25.
    EXPECT_EQ(first[2].colorOp, D3DTOP_SELECTARG2);
    EXPECT_EQ(first[2].alphaOp, D3DTOP_MODULATE);
    EXPECT_EQ(first[2].alphaArg2, D3DTA_DIFFUSE);
}

TEST_F(DefaultShaderTest, GeometryThatCannotBeDrawnIsRefused)
{
    EXPECT_EQ(m_spShader->BuildPasses(m_spShape, nullptr, m_spProperties, m_spEffects),
              NiD3DDefaultShader::BUILD_FAILED);
    EXPECT_EQ(m_spShader->BuildPasses(nullptr, &m_kRecord, m_spProperties, m_spEffects),
              NiD3DDefaultShader::BUILD_FAILED)
        << "without geometry the buffers must be packed";
    // Without texture sets no map counts: the vertex colour alone.
    NiPointer<NiTriShape> bare = new NiTriShape(MakeShapeData(4, true, true, 0));
    SetMap(NiTexturingProperty::BASE_INDEX, 0);
    // Build always uses m_spShape, so its two steps are repeated here for the other shape.
    m_spShader->ResetPasses();
    ASSERT_EQ(m_spShader->BuildPasses(bare, &m_kRecord, m_spProperties, m_spEffects), 0u);
    ASSERT_EQ(m_spShader->CountPasses(), 1u);
    EXPECT_EQ(Stages(0).size(), 1u);
    EXPECT_EQ(Stages(0)[0].texture, nullptr);
}

TEST_F(DefaultShaderTest, EffectCoordinatesMapCameraSpaceThroughTheEffect)
{
    NiPointer<NiTextureEffect> effect = new NiTextureEffect;
    // A camera at (1, 2, 3) looking along world +x; the effect projects world x and y, offset 0.5.
    D3DMATRIX camera{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 2, 3, 1}}};
    // With positional set, the mode starts from a position, so the camera's location has to enter
    // the matrix. Reflection vectors and normals are directions, and their translation row has to
    // be zero.
    struct Case
    {
        std::uint32_t mode;
        std::uint32_t generation;
        std::uint32_t flags;
        bool positional;
    };
    const Case cases[] = {
        {0, D3DTSS_TCI_CAMERASPACEPOSITION, D3DTTFF_COUNT2, true},
        {1, D3DTSS_TCI_CAMERASPACEPOSITION, 259, true},
        {2, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTTFF_COUNT2, false},
        {3, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, D3DTTFF_COUNT3, false},
        {4, D3DTSS_TCI_CAMERASPACENORMAL, D3DTTFF_COUNT3, false},
    };
    for (const Case& c : cases)
    {
        std::uint32_t generation = 0;
        std::uint32_t flags = 0;
        D3DMATRIX m;
        // Mode 1 hands back the flags passed in, 259 here, while the other modes choose a
        // coordinate count of their own. The effect keeps its default projection.
        ASSERT_TRUE(NiD3DDefaultShader::EffectCoordinates(c.mode, *effect, camera, 259, generation, flags, m));
        EXPECT_EQ(generation, c.generation);
        EXPECT_EQ(flags, c.flags);
        // Camera-space (0, 0, 1) is world +x: with the identity projection it comes out as (1, 0, 0).
        EXPECT_FLOAT_EQ(m.m[2][0], 1.0f) << c.mode;
        EXPECT_FLOAT_EQ(m.m[2][1], 0.0f) << c.mode;
        EXPECT_FLOAT_EQ(m.m[0][2], -1.0f) << c.mode << ": camera right is world -z";
        // Vectors multiply from the left, so row 3 is the translation. For a positional mode the
        // camera-space point (0, 0, 1) becomes (1, 0, 0) + (1, 2, 3) = (2, 2, 3).
        EXPECT_FLOAT_EQ(m.m[3][0], c.positional ? 1.0f : 0.0f) << c.mode << ": the camera's location";
        EXPECT_FLOAT_EQ(m.m[3][2], c.positional ? 3.0f : 0.0f) << c.mode;
    }
    std::uint32_t generation = 0;
    std::uint32_t flags = 0;
    D3DMATRIX m;
    // Modes run from 0 to 4. A number beyond them is refused by the return value, and the outputs
    // are not looked at.
    EXPECT_FALSE(NiD3DDefaultShader::EffectCoordinates(5, *effect, camera, 259, generation, flags, m));
}
} // namespace
