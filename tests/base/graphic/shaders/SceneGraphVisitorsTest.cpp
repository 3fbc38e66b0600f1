// The scene-graph visitors over small hand-built trees: which objects each one reaches, what it
// skips (particle systems, billboard nodes, "particle_" names, hidden branches), and what it
// leaves for the renderer.
#include "EngineTestSupport.h"
#include "GraphicDataFixture.h"
#include "ShaderFactoryStandIn.h"

#include "base/graphic/data/GraphicDataEntry.h"
#include "base/graphic/shaders/SceneGraphVisitors.h"
#include "engine/animation/NiGeomMorpherController.h"
#include "engine/main/geometry/NiTriShape.h"
#include "engine/main/geometry/NiTriShapeData.h"
#include "engine/main/scene/NiBillboardNode.h"
#include "engine/main/scene/NiLODNode.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiTexturingProperty.h"
#include "engine/main/scene/NiValueExtraData.h"
#include "engine/main/textures/NiSourceTexture.h"
#include "engine/particles/NiPSysBoxEmitter.h"
#include "engine/particles/NiPSysData.h"
#include "engine/particles/NiPSysEmitterCtlr.h"
#include "engine/particles/NiPSysGravityModifier.h"
#include "engine/particles/NiParticleSystem.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace
{
// Three vertices; with nbt the data carries normal, binormal and tangent sets.
NiTriShape* MakeShape(const char* name, bool nbt = false, float offset = 0.0f)
{
    // The offset moves the shape along x only: with 5 it spans x 5 to 6, y 0 to 2 and z -3 to 0.
    // The arrays are handed over to the shape data and not freed here.
    auto* positions = new NiPoint3[3]{{offset, 0.0f, 0.0f}, {offset + 1.0f, 2.0f, 0.0f}, {offset, 0.0f, -3.0f}};
    // Nine vectors are three vertices times three sets.
    NiPoint3* normals = nbt ? new NiPoint3[9] : nullptr;
    auto* triangles = new std::uint16_t[3]{0, 1, 2};
    // The mask is cut down to one method bit; with 0 the data would not be marked as carrying the
    // extra sets.
    auto* shape = new NiTriShape(new NiTriShapeData(3, positions, normals, nullptr, nullptr, 0,
                                                    nbt ? NiGeometryData::NBT_METHOD_MASK & 0x1000 : 0, 1, triangles));
    shape->SetName(name);
    return shape;
}

// The name may be null, which the hiding test uses. The node comes back as a plain pointer, so the
// caller has to attach it or hold it in a smart pointer.
NiNode* MakeNode(const char* name)
{
    auto* node = new NiNode;
    node->SetName(name);
    return node;
}

// The object holds the property from here on; the returned pointer is only for further setup.
NiTexturingProperty* AddTexturing(NiAVObject* object)
{
    auto* texturing = new NiTexturingProperty;
    object->AttachProperty(texturing);
    return texturing;
}

// Null means no texturing property, no base map or a base map without texture. Where the
// difference matters, a test has to look for the property itself.
NiTexture* BaseTexture(const NiAVObject* object)
{
    auto* texturing = static_cast<NiTexturingProperty*>(object->FindPropertyOfType(NiProperty::TEXTURING));
    return texturing && texturing->GetBaseMap() ? texturing->GetBaseMap()->m_spTexture.Get() : nullptr;
}

// A particle system with one emitter (driven by an emitter controller) and one gravity modifier.
NiParticleSystem* MakeParticles(const char* name)
{
    auto* system = new NiParticleSystem(new NiPSysData(8, false, false));
    system->SetName(name);
    auto* emitter = new NiPSysBoxEmitter;
    emitter->SetName("box");
    system->AddModifier(emitter);
    auto* gravity = new NiPSysGravityModifier;
    gravity->SetName("gravity");
    system->AddModifier(gravity);
    // The controller is given the emitter's name, not a pointer, so this string has to match the
    // name set above.
    auto* driver = new NiPSysEmitterCtlr("box");
    driver->BindTarget(system);
    return system;
}

// Records what the visitors ask of the renderer instead of drawing, in call order, so tests can
// compare both the objects and their sequence. The feature flags and the preload answer are plain
// members that a test changes between calls.
class VisitorRenderer : public TestRenderer
{
public:
    std::uint32_t QueryFeatureFlags() const override { return m_uiFlags; }
    bool PreloadGeometry(NiGeometry* geometry, std::uint8_t mask, NiObject*, bool, bool) override
    {
        m_kPreloaded.emplace_back(geometry, mask);
        return m_bPreloadAnswer;
    }
    void DropGeometryData(NiGeometryData* data) override { m_kDropped.push_back(data); }
    // The shader is noted at the moment of drawing, because the visitor puts the shape's own
    // shader back afterwards and a later look would miss the temporary one.
    void DrawTriShape(NiTriShape* shape) override { m_kDrawn.emplace_back(shape, shape->GetShader()); }

    std::uint32_t m_uiFlags = 0x200;
    bool m_bPreloadAnswer = true;
    std::vector<std::pair<NiGeometry*, std::uint8_t>> m_kPreloaded;
    std::vector<NiGeometryData*> m_kDropped;
    std::vector<std::pair<NiTriShape*, NiShader*>> m_kDrawn;
};
} // namespace

TEST(SceneGraphVisitors, TextureSkipsBillboardsParticleSystemsAndParticleNames)
{
    NiSourceTexturePtr texture = new NiSourceTexture;

    // A billboard root gets nothing, nor does anything below it.
    NiPointer<NiBillboardNode> billboard = new NiBillboardNode;
    // Without a texturing property there would be nothing to set, and the null results below would
    // not prove that the billboard was skipped.
    AddTexturing(billboard);
    NiTriShape* underBillboard = MakeShape("leaf");
    AddTexturing(underBillboard);
    billboard->AttachChild(underBillboard);
    SetTextureOnSubtree(billboard, texture, false, 0, 0);
    EXPECT_EQ(BaseTexture(billboard), nullptr);
    EXPECT_EQ(BaseTexture(underBillboard), nullptr);

    NiPointer<NiNode> root = MakeNode("root");
    AddTexturing(root);
    NiNode* lowerParticle = MakeNode("particle_smoke");
    AddTexturing(lowerParticle);
    // This shape has an ordinary name and a property, so only the name of its parent can keep the
    // texture away from it.
    NiTriShape* hidden = MakeShape("inside");
    AddTexturing(hidden);
    lowerParticle->AttachChild(hidden);
    // The name check is case-sensitive: a capital P is enough for the node to be treated like any
    // other.
    NiNode* upperParticle = MakeNode("Particle_smoke");
    AddTexturing(upperParticle);
    NiNode* exactPrefix = MakeNode("particle");
    AddTexturing(exactPrefix);
    NiParticleSystem* particles = MakeParticles("sparks");
    AddTexturing(particles);
    NiTriShape* body = MakeShape("body");
    AddTexturing(body);
    NiTriShape* bare = MakeShape("bare"); // no texturing property: nothing to set
    // The list type is spelled out because the children have different pointer types, from which
    // no common element type could be deduced.
    for (NiAVObject* child :
         std::initializer_list<NiAVObject*>{lowerParticle, upperParticle, exactPrefix, particles, body, bare})
    {
        root->AttachChild(child);
    }
    SetTextureOnSubtree(root, texture, false, 0, 0);
    EXPECT_EQ(BaseTexture(root), texture);
    EXPECT_EQ(BaseTexture(lowerParticle), nullptr);
    EXPECT_EQ(BaseTexture(hidden), nullptr);
    EXPECT_EQ(BaseTexture(upperParticle), texture);
    EXPECT_EQ(BaseTexture(exactPrefix), texture); // "particle" lacks the underscore
    EXPECT_EQ(BaseTexture(particles), nullptr);
    EXPECT_EQ(BaseTexture(body), texture);
    // BaseTexture would return null here even if a property had been added, so the property itself
    // is looked up.
    EXPECT_EQ(bare->FindPropertyOfType(NiProperty::TEXTURING), nullptr);

    // As shader map: a new map of the id at the index, replacing one there; the base map stays.
    NiSourceTexturePtr second = new NiSourceTexture;
    auto* texturing = static_cast<NiTexturingProperty*>(body->FindPropertyOfType(NiProperty::TEXTURING));
    // With true the texture goes into a shader map, here with id 42 at index 3, instead of the
    // base map.
    SetTextureOnSubtree(body, second, true, 42, 3);
    ASSERT_NE(texturing->GetShaderMapAt(3), nullptr);
    EXPECT_EQ(texturing->GetShaderMapAt(3)->m_spTexture.Get(), second);
    EXPECT_EQ(texturing->GetShaderMapAt(3)->m_uiID, 42u);
    // The same index again with another id: both texture and id have to be the new ones.
    SetTextureOnSubtree(body, texture, true, 7, 3);
    EXPECT_EQ(texturing->GetShaderMapAt(3)->m_spTexture.Get(), texture);
    EXPECT_EQ(texturing->GetShaderMapAt(3)->m_uiID, 7u);
    EXPECT_EQ(BaseTexture(body), texture);

    SetTextureOnSubtree(root, nullptr, false, 0, 0); // a null texture changes nothing
    EXPECT_EQ(BaseTexture(body), texture);
}

TEST(SceneGraphVisitors, ShadersOnSubtreeAndOnVisibleGeometry)
{
    // The factory knows just these two names, which lets the test ask further down for a shader
    // that does not exist.
    ShaderFactoryStandIn factory({"Standard", "Shadow"});
    NiShader* standard = factory.Shader("Standard");
    NiPointer<NiNode> root = MakeNode("root");
    NiTriShape* a = MakeShape("a");
    NiNode* inner = MakeNode("inner");
    NiTriShape* b = MakeShape("b");
    NiParticleSystem* particles = MakeParticles("sparks");
    root->AttachChild(a);
    root->AttachChild(inner);
    inner->AttachChild(b);
    inner->AttachChild(particles);

    SetShaderOnSubtree(root, nullptr, false);
    EXPECT_EQ(a->GetShader(), nullptr);
    // True leaves particle systems out; the call with false below reaches them as well.
    SetShaderOnSubtree(root, standard, true);
    EXPECT_EQ(a->GetShader(), standard);
    EXPECT_EQ(b->GetShader(), standard);
    EXPECT_EQ(particles->GetShader(), nullptr);
    SetShaderOnSubtree(root, standard, false);
    EXPECT_EQ(particles->GetShader(), standard);

    // The table's shader goes to geometry that is not app-culled itself.
    CShaderSystem* table = SHADERSYSTEM();
    // The lookup by number needs a filled table, so this has to come before
    // ApplyTableShaderToVisibleGeometry.
    ASSERT_TRUE(table->Initialize({}));
    // b keeps the shader from the earlier pass, which shows that it was passed over and not
    // cleared.
    b->SetAppCulled(true);
    ApplyTableShaderToVisibleGeometry(root, SHADER_Shadow);
    EXPECT_EQ(a->GetShader(), factory.Shader("Shadow"));
    EXPECT_EQ(b->GetShader(), standard);
    // A number the table has no shader for changes nothing and is reported.
    ShaderFactoryStandIn::s_kConsole.clear();
    // Bloom is not among the factory's names. The console was emptied just before, so the single
    // line counted below belongs to this call.
    ApplyTableShaderToVisibleGeometry(root, SHADER_Bloom);
    EXPECT_EQ(a->GetShader(), factory.Shader("Shadow"));
    EXPECT_EQ(ShaderFactoryStandIn::s_kConsole.size(), 1u);
    // The table is reached through a global accessor, so it lets go of its shaders before the
    // local factory goes out of scope.
    table->ReleaseShaders();
}

TEST(SceneGraphVisitors, NormalSetsBoundsAndHiddenNames)
{
    NiPointer<NiNode> empty = MakeNode("empty");
    empty->AttachChild(MakeNode("child"));
    // The question is whether some geometry lacks the sets, so a tree without geometry, or no tree
    // at all, answers true. One shape without them turns the answer to false, whatever its
    // siblings carry.
    EXPECT_TRUE(SubtreeHasNBT(empty));
    EXPECT_TRUE(SubtreeHasNBT(nullptr));
    empty->AttachChild(MakeShape("with", true));
    EXPECT_TRUE(SubtreeHasNBT(empty));
    empty->AttachChild(MakeShape("without", false));
    EXPECT_FALSE(SubtreeHasNBT(empty));

    // Model-space boxes: the transform of the node is ignored and the box only widens.
    NiPointer<NiNode> root = MakeNode("root");
    root->SetTranslate(NiPoint3(100.0f, 100.0f, 100.0f));
    root->AttachChild(MakeShape("one", false, 0.0f));
    root->AttachChild(MakeShape("two", false, 5.0f));
    // Both corners are input as well as output and start at 1. The shapes reach from (0, 0, -3) to
    // (6, 2, 0), so the upper z stays at the 1 passed in, while 6 comes from the second shape's
    // offset 5 plus its width 1.
    NiPoint3 low(1.0f, 1.0f, 1.0f);
    NiPoint3 high(1.0f, 1.0f, 1.0f);
    ComputeModelBounds(root, low, high);
    EXPECT_EQ(low, NiPoint3(0.0f, 0.0f, -3.0f));
    EXPECT_EQ(high, NiPoint3(6.0f, 2.0f, 1.0f));

    // Only the first match on each path is hidden: a match below a match stays visible.
    NiPointer<NiNode> tree = MakeNode("tree");
    NiNode* outer = MakeNode("wing");
    NiTriShape* innerMatch = MakeShape("wing");
    outer->AttachChild(innerMatch);
    NiTriShape* sideMatch = MakeShape("wing");
    // Names are compared with case, so this one stays visible.
    NiTriShape* otherCase = MakeShape("Wing");
    tree->AttachChild(outer);
    tree->AttachChild(sideMatch);
    tree->AttachChild(otherCase);
    // A node without a name must not break the comparison.
    tree->AttachChild(MakeNode(nullptr));
    HideObjectByName(tree, "wing");
    EXPECT_TRUE(outer->GetAppCulled());
    EXPECT_FALSE(innerMatch->GetAppCulled());
    EXPECT_TRUE(sideMatch->GetAppCulled());
    EXPECT_FALSE(otherCase->GetAppCulled());
    EXPECT_FALSE(tree->GetAppCulled());
}

TEST(SceneGraphVisitors, MaterialColoursExtraDataAndCycleTypes)
{
    NiPointer<NiNode> root = MakeNode("root");
    NiTriShape* shape = MakeShape("shape");
    auto* material = new NiMaterialProperty;
    shape->AttachProperty(material);
    root->AttachChild(shape);
    NiParticleSystem* particles = MakeParticles("sparks");
    root->AttachChild(particles);

    const NiColor red(1.0f, 0.0f, 0.0f);
    const std::uint32_t revision = material->GetRevisionID();
    // 4 and -1 select no colour, so neither the material nor its revision may change. Below, 1
    // selects the diffuse colour and 3 the emittance.
    SetMaterialColour(root, red, 4);
    SetMaterialColour(root, red, -1);
    EXPECT_EQ(material->GetRevisionID(), revision);
    EXPECT_NE(material->GetDiffuseColor(), red);
    SetMaterialColour(root, red, 1);
    EXPECT_EQ(material->GetDiffuseColor(), red);
    EXPECT_NE(material->GetAmbientColor(), red);
    // One changed colour raises the revision by exactly one.
    EXPECT_EQ(material->GetRevisionID(), revision + 1);
    SetMaterialColour(root, red, 3);
    EXPECT_EQ(material->GetEmittance(), red);

    NiPointer<NiIntegerExtraData> id = new NiIntegerExtraData(17);
    id->SetName("ID");
    // The geometries share this one object, as the pointer comparison shows; no copies are made.
    // The particle system and the node itself get nothing.
    AddExtraDataToGeometries(root, id);
    EXPECT_EQ(shape->FindExtraData("ID"), id);
    EXPECT_EQ(particles->FindExtraData("ID"), nullptr);
    EXPECT_EQ(root->FindExtraData("ID"), nullptr);
    RemoveExtraDataFromGeometries(root, "ID");
    EXPECT_EQ(shape->FindExtraData("ID"), nullptr);

    // Controllers of objects and of their properties, nodes included.
    auto* onNode = new TestController;
    onNode->BindTarget(root);
    // This controller hangs on a property, which is not a child in the tree, so the visitor has to
    // look through each object's properties to find it.
    auto* onMaterial = new TestController;
    onMaterial->BindTarget(material);
    SetControllerCycleType(root, NiTimeController::REVERSE);
    EXPECT_EQ(onNode->GetCycleType(), NiTimeController::REVERSE);
    EXPECT_EQ(onMaterial->GetCycleType(), NiTimeController::REVERSE);
    // The first controller of the particle system is the emitter controller that MakeParticles
    // bound.
    EXPECT_EQ(particles->GetControllers()->GetCycleType(), NiTimeController::REVERSE);
    // A second value rules out that the controllers merely had the first one by default.
    SetControllerCycleType(root, NiTimeController::LOOP);
    EXPECT_EQ(onMaterial->GetCycleType(), NiTimeController::LOOP);
}

TEST(SceneGraphVisitors, EmittersSwitchAndRemoval)
{
    NiPointer<NiNode> root = MakeNode("root");
    NiNode* holder = MakeNode("holder");
    NiParticleSystem* particles = MakeParticles("sparks");
    holder->AttachChild(particles);
    root->AttachChild(MakeShape("shape"));
    root->AttachChild(holder);

    // The particle system sits two levels below the root, so both the switch and the query have to
    // descend.
    SetEmittersActive(root, false);
    EXPECT_FALSE(HasActiveEmitter(root));
    SetEmittersActive(root, true);
    EXPECT_TRUE(HasActiveEmitter(root));
    EXPECT_FALSE(HasActiveEmitter(nullptr));

    NiPointer<NiParticleSystem> plain = new NiParticleSystem(new NiPSysData(4, false, false));
    EXPECT_FALSE(HasActiveEmitter(plain)); // no emitter controller

    // Emitters go with their driving controllers; other modifiers stay.
    NiPointer<NiPSysModifier> emitter = particles->GetModifierByName("box");
    ASSERT_NE(emitter, nullptr);
    RemoveParticleEmitters(particles);
    EXPECT_EQ(particles->GetModifierByName("box"), nullptr);
    EXPECT_EQ(emitter->GetSystemPointer(), nullptr);
    EXPECT_NE(particles->GetModifierByName("gravity"), nullptr);
    EXPECT_EQ(particles->GetModifierCount(), 1u);
    // A controller left behind would still name an emitter that is gone.
    EXPECT_EQ(particles->FindControllerOfType(&NiPSysEmitterCtlr::ms_kTypeRecord), nullptr);
    EXPECT_FALSE(HasActiveEmitter(root));
    RemoveParticleEmitters(nullptr);
}

TEST(SceneGraphVisitors, LevelsOfDetailCollectPerLevel)
{
    NiPointer<NiNode> root = MakeNode("root");
    NiTriShape* outside = MakeShape("outside");
    // The child's index is its level: near is 0, middle 1 and far 2. A geometry deeper down, like
    // middleShape, takes the level of the branch it is in.
    auto* lod = new NiLODNode;
    NiTriShape* near = MakeShape("near");
    NiNode* middle = MakeNode("middle");
    NiTriShape* middleShape = MakeShape("middleShape");
    middle->AttachChild(middleShape);
    NiTriShape* far = MakeShape("far");
    lod->AttachChild(near);
    lod->AttachChild(middle);
    lod->AttachChild(far);
    NiParticleSystem* particles = MakeParticles("sparks");
    root->AttachChild(outside);
    root->AttachChild(lod);
    root->AttachChild(particles);

    std::map<std::int32_t, std::vector<NiGeometry*>> levels;
    // With -1 geometry outside the LOD node is filed under level 0, together with the nearest
    // level. True leaves the particle system out.
    CollectGeometriesByLODLevel(root, levels, true, -1);
    EXPECT_EQ(levels[0], (std::vector<NiGeometry*>{outside, near}));
    EXPECT_EQ(levels[1], (std::vector<NiGeometry*>{middleShape}));
    EXPECT_EQ(levels[2], (std::vector<NiGeometry*>{far}));
    // Reading with [] creates missing entries, but 0 to 2 are the expected ones, so a size of 3
    // shows that nothing was filed under another level such as -1.
    EXPECT_EQ(levels.size(), 3u);

    levels.clear();
    // Given a level of its own, geometry outside the LOD node goes there, and false lets the
    // particle system in. The LOD node's shapes do not turn up under 5.
    CollectGeometriesByLODLevel(root, levels, false, 5);
    EXPECT_EQ(levels[5], (std::vector<NiGeometry*>{outside, particles}));
}

TEST(SceneGraphVisitors, RendererPreparationDrawingAndRelease)
{
    ShaderFactoryStandIn factory({"Standard", "Shadow"});
    NiPointer<VisitorRenderer> renderer = new VisitorRenderer;
    // The preparing and releasing visitors take no renderer argument and work on the current one.
    NiRenderer::SetCurrent(renderer);

    NiPointer<NiNode> root = MakeNode("root");
    NiTriShape* still = MakeShape("still");
    NiTriShape* morphing = MakeShape("morphing");
    (new NiGeomMorpherController)->BindTarget(morphing);
    NiTriShape* culled = MakeShape("culled");
    culled->SetAppCulled(true);
    NiParticleSystem* particles = MakeParticles("sparks");
    for (NiAVObject* child : std::initializer_list<NiAVObject*>{still, morphing, culled, particles})
    {
        root->AttachChild(child);
    }
    // The pending change has to survive the preparation, or the renderer would not learn of the
    // new vertices; the loop checks this flag in each case.
    still->GetModelData()->MarkChanged(NiGeometryData::DIRTY_VERTEX);

    struct Case
    {
        std::uint32_t flags;
        bool mayBeStatic;
        std::uint16_t stillConsistency;
    };
    // Fixed data needs both the caller's permission and the feature flag; if either is missing,
    // the shape stays at per-draw consistency.
    const Case cases[] = {
        {0x200, true, NiGeometryData::CONSISTENCY_FIXED},
        {0x200, false, NiGeometryData::CONSISTENCY_PER_DRAW},
        {0x000, true, NiGeometryData::CONSISTENCY_PER_DRAW}, // no four-bone blending
    };
    for (const Case& c : cases)
    {
        renderer->m_uiFlags = c.flags;
        // The lists add up over calls, so each case starts with an empty one.
        renderer->m_kPreloaded.clear();
        EXPECT_TRUE(PrepareSubtreeForRenderer(root, c.mayBeStatic));
        EXPECT_EQ(still->GetModelData()->GetConsistency(), c.stillConsistency);
        EXPECT_EQ(still->GetModelData()->GetDirtyFlags() & NiGeometryData::DIRTY_MASK, NiGeometryData::DIRTY_VERTEX);
        // A morphing shape changes its vertices while it runs, so it is never made fixed, not even
        // in the first case.
        EXPECT_EQ(morphing->GetModelData()->GetConsistency(), NiGeometryData::CONSISTENCY_PER_DRAW);
        EXPECT_EQ(still->GetModelData()->GetCompressFlags(), 31);
        // The culled shape and the particle system are not preloaded.
        ASSERT_EQ(renderer->m_kPreloaded.size(), 2u);
        EXPECT_EQ(renderer->m_kPreloaded[0].first, still);
        EXPECT_EQ(renderer->m_kPreloaded[0].second, 0); // no texturing property
    }
    // The culled shape was not just kept from preloading: its data was left untouched through all
    // three cases.
    EXPECT_EQ(culled->GetModelData()->GetCompressFlags(), 0);

    // With a texturing property the mask names the sets no map uses.
    auto* texturing = AddTexturing(still);
    texturing->SetMapAt(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(nullptr, 1));
    renderer->m_kPreloaded.clear();
    EXPECT_TRUE(PreloadSubtree(still));
    ASSERT_EQ(renderer->m_kPreloaded.size(), 1u);
    // The expected mask comes from the same helper, so this checks that the mask is passed on, not
    // how it is worked out.
    EXPECT_EQ(renderer->m_kPreloaded[0].second, NiRenderer::UnusedTextureSetMask(texturing));
    // The last case of the loop left the shape at per-draw. PreloadSubtree only hands geometry to
    // the renderer and does not decide on consistency.
    EXPECT_EQ(still->GetModelData()->GetConsistency(), NiGeometryData::CONSISTENCY_PER_DRAW); // unchanged
    // From here on the renderer refuses each geometry, and both visitors have to report that to
    // their caller.
    renderer->m_bPreloadAnswer = false;
    EXPECT_FALSE(PrepareSubtreeForRenderer(root, true));
    EXPECT_FALSE(PreloadSubtree(root));
    EXPECT_TRUE(PreloadSubtree(culled)); // app-culled: skipped as true

    // Drawing with a shader gives each shape its own shader back.
    NiShader* standard = factory.Shader("Standard");
    NiShader* shadow = factory.Shader("Shadow");
    // Only one of the two drawn shapes gets a shader of its own, so restoring is tried with a real
    // shader and with none.
    AttachShader(still, standard);
    DrawSubtreeWithShader(renderer, root, shadow);
    ASSERT_EQ(renderer->m_kDrawn.size(), 2u); // not the culled one, not the particles
    EXPECT_EQ(renderer->m_kDrawn[0], std::make_pair(still, shadow));
    EXPECT_EQ(renderer->m_kDrawn[1], std::make_pair(morphing, shadow));
    EXPECT_EQ(still->GetShader(), standard);
    EXPECT_EQ(morphing->GetShader(), nullptr);
    renderer->m_kDrawn.clear();
    // A null shader means drawing with the one the shape already has. at() throws if nothing was
    // drawn, where [] would read past the end.
    DrawGeometryWithShader(still, renderer, nullptr);
    EXPECT_EQ(renderer->m_kDrawn.at(0).second, standard);
    // Without a renderer nothing is drawn, so the count stays at the one call before.
    DrawSubtreeWithShader(nullptr, root, shadow);
    EXPECT_EQ(renderer->m_kDrawn.size(), 1u);

    // Released buffers: every geometry but the particle system.
    EXPECT_TRUE(ReleaseRendererData(root));
    EXPECT_EQ(renderer->m_kDropped,
              (std::vector<NiGeometryData*>{still->GetModelData(), morphing->GetModelData(), culled->GetModelData()}));
    // This tries the visitors without a renderer and also keeps the local one from staying current
    // after the test. With no renderer there is nothing to release, which counts as success.
    NiRenderer::SetCurrent(nullptr);
    EXPECT_TRUE(ReleaseRendererData(root));
    EXPECT_FALSE(PrepareSubtreeForRenderer(root, true)); // nothing to preload into
}

namespace
{
// An uncompressed 2 x 2 true-colour TGA.
std::string TinyTga()
{
    // A TGA header is 18 bytes long. Width and height are 16-bit little-endian values, so their
    // upper bytes at 13 and 15 stay zero.
    std::string bytes(18, '\0');
    bytes[2] = 2;   // uncompressed true colour
    bytes[12] = 2;  // width
    bytes[14] = 2;  // height
    bytes[16] = 24; // bits per pixel
    // Bit 5 of the descriptor byte puts the first row at the top of the image.
    bytes[17] = 0x20;
    // Four pixels of three bytes each, all mid-grey.
    bytes += std::string(12, '\x80');
    return bytes;
}

// Adds nothing to the fixture; it only gives the test a suite name of its own.
class GraphicDataTextureVisitorTest : public GraphicDataFixture
{
};
} // namespace

TEST_F(GraphicDataTextureVisitorTest, TexturesByNameLoadOnceAndMissingOnesSetNothing)
{
    // The file and its label are written before Start, so that the entry exists when the data is
    // loaded.
    Write("cast1/props/stone.tga", TinyTga());
    WriteLabels({{L"props", L"stone"}});
    GraphicData* graphicData = Start(false);

    GraphicDataEntry* entry = nullptr;
    // The label is written in lower case, so this lookup ignores case, unlike the object names in
    // the visitors above.
    NiPointer<NiTexture> texture = GetGraphicDataTexture(L"Stone", L"props", &entry);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(texture, entry->texture);
    EXPECT_EQ(entry->useCount, 1u);
    // Loaded already: the same texture without a second use.
    EXPECT_EQ(GetGraphicDataTexture(L"stone", L"props", nullptr), texture);
    EXPECT_EQ(entry->useCount, 1u);

    // Starting from a valid entry shows that a failed lookup overwrites the pointer with null and
    // does not leave the old value in place.
    GraphicDataEntry* missing = entry;
    EXPECT_EQ(GetGraphicDataTexture(L"pebble", L"props", &missing), nullptr);
    EXPECT_EQ(missing, nullptr);

    NiPointer<NiNode> root = MakeNode("root");
    NiTriShape* shape = MakeShape("shape");
    AddTexturing(shape);
    root->AttachChild(shape);
    // The result tells whether the texture was found; on failure the tree is left as it was.
    EXPECT_FALSE(SetTextureOnSubtreeByName(root, L"pebble", L"props", false, 0, 0));
    EXPECT_EQ(BaseTexture(shape), nullptr);
    // The name is resolved first and the texture then set as a shader map, here with id 9 at index
    // 2. It is the very texture loaded above.
    EXPECT_TRUE(SetTextureOnSubtreeByName(root, L"stone", L"props", true, 9, 2));
    auto* texturing = static_cast<NiTexturingProperty*>(shape->FindPropertyOfType(NiProperty::TEXTURING));
    ASSERT_NE(texturing->GetShaderMapAt(2), nullptr);
    EXPECT_EQ(texturing->GetShaderMapAt(2)->m_spTexture, texture);
    EXPECT_EQ(texturing->GetShaderMapAt(2)->m_uiID, 9u);
    graphicData->UnloadResource(L"stone", L"props", true);
}
