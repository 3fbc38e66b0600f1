/*
 * Exercises the scene graph: child slots and parent links, transform and bound updates, name
 * lookup, and the property and effect states that leaves receive from their ancestors. Tests build
 * small trees from NiNode and the support geometry, lights and controllers, then call an update or
 * refresh on the root before reading results from the leaves. Attaching a property or effect is
 * followed by a refresh, since the leaf's state is computed there. Parent and child, and light and
 * node, are two-sided links, so many checks look at both ends after one side changes. The last
 * tests cover renderer release and cloning.
 */
#include "EngineTestSupport.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/scene/NiAlphaProperty.h"
#include "engine/main/scene/NiMaterialProperty.h"
#include "engine/main/scene/NiNode.h"
#include "engine/main/scene/NiPropertyState.h"

#include <gtest/gtest.h>

TEST(Node, ChildSlotsHolesAndGrowth)
{
    NiNodePtr node = new NiNode;
    NiNodePtr a = new NiNode, b = new NiNode, c = new NiNode, d = new NiNode, e = new NiNode;
    node->AttachChild(a);
    node->AttachChild(b);
    node->AttachChild(c);
    // Removing from the middle leaves a hole: b's slot becomes null, c keeps index 2 and the array
    // count stays 3.
    EXPECT_EQ(node->RemoveChild(b).Get(), b.Get());
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(node->GetArrayCount(), 3u);
    // Passing true takes the first free slot, so d fills the hole at 1. The plain call that
    // follows for e appends at index 3 instead.
    node->AttachChild(d, true);
    EXPECT_EQ(node->GetAt(1), d.Get());
    node->AttachChild(e);
    EXPECT_EQ(node->GetAt(3), e.Get());

    NiNodePtr other = new NiNode;
    other->AttachChild(a);
    other->AttachChild(c);
    // c sits in the last slot here, so removing it shrinks the array count from 2 to 1, unlike the
    // hole left in the middle above.
    other->RemoveChild(c);
    EXPECT_EQ(other->GetArrayCount(), 1u);
    EXPECT_EQ(node->GetAt(0), nullptr) << "attaching elsewhere removes from the old parent";
    other->RemoveChild(a);
    EXPECT_EQ(other->GetArrayCount(), 0u);

    NiNodePtr fresh = new NiNode;
    NiNodePtr x = new NiNode;
    // Replacing past the end grows the array just far enough: index 5 gives six slots, with 0 to 4
    // null. There was no earlier child, so null comes back.
    EXPECT_EQ(fresh->ReplaceChildAt(5, x).Get(), nullptr);
    EXPECT_EQ(fresh->GetChildCapacity(), 6u);
    EXPECT_EQ(fresh->GetArrayCount(), 6u);
    EXPECT_EQ(fresh->GetAt(4), nullptr);
    EXPECT_EQ(x->GetParent(), fresh.Get());
    // Index 9 lies beyond the six slots; removal there returns null rather than failing.
    EXPECT_EQ(fresh->RemoveChildAt(9).Get(), nullptr);
}

TEST(Node, RefusesCyclesAndSurvivesMovingTheOnlyReference)
{
    NiNodePtr root = new NiNode;
    NiNodePtr child = new NiNode;
    root->AttachChild(child);
    // root is already child's parent, so this would close a loop; the next call would make root
    // its own child. Both are ignored, and the counts below show that the existing link is
    // untouched.
    child->AttachChild(root);
    root->AttachChild(root);
    EXPECT_EQ(child->GetChildCount(), 0u);
    EXPECT_EQ(root->GetChildCount(), 1u);

    NiNodePtr target = new NiNode;
    // A raw pointer is used on purpose: after the first attach, root holds the only reference. The
    // move must take a new reference before root lets go, or the node would be destroyed halfway.
    // A final count of 1 shows that root's reference is gone.
    NiNode* moved = new NiNode;
    root->AttachChild(moved);
    target->AttachChild(moved);
    EXPECT_EQ(moved->GetParent(), target.Get());
    EXPECT_EQ(moved->GetRefCount(), 1u);
}

TEST(Node, UpdateComposesTransformsAndMergesBounds)
{
    NiNodePtr root = new NiNode;
    root->SetTranslate(NiPoint3(1, 0, 0));
    root->SetScale(2.0f);
    NiNodePtr group = new NiNode;
    group->SetTranslate(NiPoint3(1, 0, 0));
    root->AttachChild(group);
    NiPointer<TestGeometry> g1 = new TestGeometry(NiPoint3(0, 0, 0), 1);
    NiPointer<TestGeometry> g2 = new TestGeometry(NiPoint3(2, 0, 0), 1);
    group->AttachChild(g1);
    group->AttachChild(g2);

    root->UpdateTree(0.0f);
    // World x is the parent's translation plus its scale times the local value: 1 + 2 * 1 = 3.
    EXPECT_EQ(group->GetWorldTranslate(), NiPoint3(3, 0, 0));
    EXPECT_EQ(group->GetWorldScale(), 2.0f);
    // Unit spheres at 0 and 2 in group space become radius-2 spheres at x = 3 and 7.
    EXPECT_EQ(root->GetWorldBound().m_kCenter, NiPoint3(5, 0, 0));
    // The merged sphere spans x = 1 to 9, from 3 - 2 to 7 + 2, which gives centre 5 and radius 4.
    EXPECT_EQ(root->GetWorldBound().m_fRadius, 4.0f);

    // A local change folds into every ancestor through the bound propagation.
    g2->SetTranslate(NiPoint3(10, 0, 0));
    // Only the leaf is updated, yet root's bound must change. g2's centre moves to x = 3 + 2 * (10
    // + 2) = 27, so the spheres now span 1 to 29 and an exact merge would have radius 14.
    g2->UpdateTree(0.0f);
    EXPECT_GT(root->GetWorldBound().m_fRadius, 4.0f);

    NiNodePtr empty = new NiNode;
    empty->AttachChild(new NiNode);
    empty->UpdateTree(0.0f);
    // A tree without geometry ends up with a zero radius, as the empty child adds nothing to its
    // parent's bound.
    EXPECT_EQ(empty->GetWorldBound().m_fRadius, 0.0f);
}

TEST(Node, SelectiveUpdateFlags)
{
    NiNodePtr root = new NiNode;
    NiNodePtr animated = new NiNode;
    NiNodePtr still = new NiNode;
    root->AttachChild(animated);
    root->AttachChild(still);
    NiPointer<TestController> controller = new TestController(true);
    animated->PrependController(controller);

    bool selective = false;
    bool rigid = true;
    // The two reference arguments carry the result out of the subtree. One animated child is
    // enough to turn selective on and rigid off for the caller, while the sibling without a
    // controller gets no selective flags.
    root->ComputeUpdateFlags(selective, false, rigid);
    EXPECT_TRUE(selective);
    EXPECT_FALSE(rigid);
    EXPECT_TRUE(root->GetFlag(NiAVObject::SELECTIVE_UPDATE));
    EXPECT_FALSE(root->GetFlag(NiAVObject::SELECTIVE_UPDATE_RIGID));
    EXPECT_TRUE(animated->GetFlag(NiAVObject::SELECTIVE_UPDATE));
    EXPECT_TRUE(animated->GetFlag(NiAVObject::SELECTIVE_UPDATE_RIGID));
    EXPECT_FALSE(still->GetFlag(NiAVObject::SELECTIVE_UPDATE));
    EXPECT_FALSE(still->GetFlag(NiAVObject::SELECTIVE_UPDATE_TRANSFORMS));

    root->UpdateTreeFlagged(2.5f);
    EXPECT_EQ(controller->m_fUpdatedAt, 2.5f);
    // With false as second argument the controller is not run again, so its count stays at the one
    // update made by the flagged pass.
    root->UpdateTree(3.0f, false);
    EXPECT_EQ(controller->m_iUpdates, 1);
}

TEST(Node, FindByNameDepthFirst)
{
    NiNodePtr root = new NiNode;
    NiNodePtr a = new NiNode;
    NiNodePtr deep = new NiNode;
    NiNodePtr b = new NiNode;
    a->SetName("a");
    deep->SetName("target");
    b->SetName("target");
    root->AttachChild(a);
    a->AttachChild(deep);
    root->AttachChild(b);
    // Both deep and b carry the name. b is nearer the root, but a's subtree is searched first, so
    // deep is found. Matching is case-sensitive, and a null name finds nothing.
    EXPECT_EQ(root->FindObjectByName("target"), deep.Get());
    EXPECT_EQ(root->FindObjectByName("Target"), nullptr);
    EXPECT_EQ(root->FindObjectByName(nullptr), nullptr);
}

TEST(PropertyState, NearestPropertyWinsAndDefaultsFillTheRest)
{
    NiNodePtr root = new NiNode;
    NiPointer<TestGeometry> leaf = new TestGeometry(NiPoint3(), 1);
    root->AttachChild(leaf);
    root->RefreshPropertyStates();
    for (std::int32_t type = 0; type < NiProperty::MAX_TYPES; ++type)
    {
        // With nothing attached anywhere, every property type from 0 up to MAX_TYPES must resolve
        // to the shared default object, not to null.
        EXPECT_EQ(leaf->CurrentPropertyState()->GetProperty(type), GetDefaultProperty(type));
    }

    NiPointer<NiMaterialProperty> a = new NiMaterialProperty;
    NiPointer<NiMaterialProperty> b = new NiMaterialProperty;
    root->AttachProperty(a);
    root->RefreshPropertyStates();
    EXPECT_EQ(leaf->CurrentPropertyState()->GetProperty(NiProperty::MATERIAL), a.Get());
    leaf->AttachProperty(b);
    root->RefreshPropertyStates();
    // Both materials are in reach of the leaf; its own b overrides a, which it would inherit from
    // root.
    EXPECT_EQ(leaf->CurrentPropertyState()->GetProperty(NiProperty::MATERIAL), b.Get());

    NiPointer<NiAlphaProperty> first = new NiAlphaProperty;
    NiPointer<NiAlphaProperty> second = new NiAlphaProperty;
    leaf->AttachProperty(first);
    leaf->AttachProperty(second);
    leaf->RefreshPropertyStates();
    // Two properties of one type on the same object do not replace each other: the one attached
    // first ends up in the state.
    EXPECT_EQ(leaf->CurrentPropertyState()->GetProperty(NiProperty::ALPHA), first.Get());

    // Subtrees without properties share one state object.
    NiNodePtr bare = new NiNode;
    NiPointer<TestGeometry> l1 = new TestGeometry(NiPoint3(), 1);
    NiPointer<TestGeometry> l2 = new TestGeometry(NiPoint3(), 1);
    bare->AttachChild(l1);
    bare->AttachChild(l2);
    bare->RefreshPropertyStates();
    EXPECT_EQ(l1->CurrentPropertyState().Get(), l2->CurrentPropertyState().Get());
}

TEST(EffectState, LightsSortedAndExcludedBelowUnaffectedNodes)
{
    NiNodePtr root = new NiNode;
    NiNodePtr excluded = new NiNode;
    NiNodePtr sibling = new NiNode;
    NiPointer<TestGeometry> inside = new TestGeometry(NiPoint3(), 1);
    NiPointer<TestGeometry> outside = new TestGeometry(NiPoint3(), 1);
    root->AttachChild(excluded);
    root->AttachChild(sibling);
    excluded->AttachChild(inside);
    sibling->AttachChild(outside);

    NiPointer<TestLight> l1 = new TestLight, l2 = new TestLight, l3 = new TestLight;
    // The lights are attached in an order other than that of their creation, so the ascending
    // indices checked below cannot come from attachment order alone.
    for (TestLight* light : {l3.Get(), l1.Get(), l2.Get()})
    {
        root->AttachEffect(light);
    }
    // l2 now reaches the outside leaf twice, through root and through sibling, but must be listed
    // once: three lights, not four.
    sibling->AttachEffect(l2);
    // Excluding the node takes l1 away from everything below it, so the inside leaf sees two of
    // root's three lights.
    l1->AttachUnaffectedNode(excluded);
    root->RefreshEffectStates();

    const auto& lights = outside->GetEffectState()->GetLights();
    ASSERT_EQ(lights.size(), 3u);
    EXPECT_LT(lights[0]->GetIndex(), lights[1]->GetIndex());
    EXPECT_LT(lights[1]->GetIndex(), lights[2]->GetIndex());
    ASSERT_EQ(inside->GetEffectState()->GetLights().size(), 2u);
    for (const NiDynamicEffect* light : inside->GetEffectState()->GetLights())
    {
        EXPECT_NE(light, l1.Get());
    }

    // Detaching on the light's side keeps both lists consistent.
    l2->DetachAffectedNode(sibling);
    EXPECT_TRUE(sibling->GetEffectList().empty());
    // l3 is the last owner. Neither the node's effect list nor the computed states keep the light
    // alive, so its destruction has to remove it from root's list.
    l3 = nullptr;
    EXPECT_EQ(root->GetEffectList().size(), 2u) << "a destroyed light leaves its nodes";
}

TEST(EffectState, TextureEffectFlag)
{
    NiPointer<NiDynamicEffectState> state = new NiDynamicEffectState;
    NiPointer<TestTextureEffect> shadow = new TestTextureEffect(1);
    NiPointer<TestTextureEffect> fog = new TestTextureEffect(3);
    state->AddEffect(shadow);
    state->AddEffect(fog);
    // One texture effect remains after this, so the flag must hold until the second removal;
    // clearing it on any removal would be wrong.
    state->RemoveEffect(shadow);
    EXPECT_TRUE(state->HasTextureEffects());
    state->RemoveEffect(fog);
    EXPECT_FALSE(state->HasTextureEffects());
}

TEST(SceneGraphRenderer, OnlyTheFirstMaterialIsReleased)
{
    NiPointer<TestRenderer> renderer = new TestRenderer(640, 480);
    NiNodePtr node = new NiNode;
    NiPointer<NiMaterialProperty> a = new NiMaterialProperty;
    NiPointer<NiMaterialProperty> b = new NiMaterialProperty;
    node->AttachProperty(b);
    node->AttachProperty(a);
    // The material attached last is the one released. This is the reverse of the property state,
    // where the first attached of two wins.
    node->ReleaseRendererData(renderer);
    ASSERT_EQ(renderer->m_kReleasedMaterials.size(), 1u);
    EXPECT_EQ(renderer->m_kReleasedMaterials[0], a.Get());
}

namespace
{
// A light that can be cloned along with the tree it hangs in. CloneInstance creates the most
// derived type, then passes the clone context on to CopyMembers.
class CloneableLight : public TestLight
{
public:
    NiObject* CloneInstance(CloneContext& context) override
    {
        auto* clone = new CloneableLight;
        CopyMembers(clone, context);
        return clone;
    }
};
} // namespace

TEST(Node, ClonedEffectsFollowTheirClones)
{
    NiNodePtr root = new NiNode;
    NiPointer<CloneableLight> light = new CloneableLight;
    root->AttachChild(light);
    // The light is both a child and an effect of root. The cloned node must therefore refer to the
    // cloned light in its slot 0, not to the original.
    root->AttachEffect(light);
    NiNodePtr clone = static_cast<NiNode*>(root->CloneObject());
    ASSERT_EQ(clone->GetEffectList().size(), 1u);
    EXPECT_EQ(clone->GetEffectList().front(), clone->GetAt(0));
    EXPECT_NE(clone->GetEffectList().front(), light.Get());

    NiNodePtr lit = new NiNode;
    // Here the light is an effect but no child, so it lies outside the cloned tree and the clone
    // keeps pointing at the original. The light then counts three affected nodes: root, lit and
    // litClone.
    lit->AttachEffect(light);
    NiNodePtr litClone = static_cast<NiNode*>(lit->CloneObject());
    ASSERT_EQ(litClone->GetEffectList().size(), 1u);
    EXPECT_EQ(litClone->GetEffectList().front(), light.Get());
    EXPECT_EQ(light->GetAffectedNodeList().size(), 3u);

    // Detaching the light from all its nodes empties both sides of every pairing.
    light->AttachUnaffectedNode(lit);
    light->DetachAllAffectedNodes();
    EXPECT_TRUE(light->GetAffectedNodeList().empty());
    EXPECT_TRUE(root->GetEffectList().empty());
    EXPECT_TRUE(litClone->GetEffectList().empty());
    EXPECT_TRUE(light->IsUnaffectedNode(lit));
    light->ClearUnaffectedNodes();
    EXPECT_FALSE(light->IsUnaffectedNode(lit));
}
