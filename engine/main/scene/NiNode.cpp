/*
 * Keeps a scene node's children and attached effects and carries the passes that run over the
 * tree. Children sit in numbered slots that may be empty, and a child's parent pointer has to
 * change together with its slot. Controllers, transforms, properties and effects are handled from
 * parent to child, while bounds are merged back up. Cloning takes two passes, CopyMembers then
 * FinishClone, and so does loading, ReadFromStream then ResolveLinks, because a link may name an
 * object that the first pass has not yet produced.
 */
#include "engine/main/scene/NiNode.h"

#include "engine/main/core/CloneContext.h"
#include "engine/main/core/NiStream.h"
#include "engine/main/render/NiRenderer.h"
#include "engine/main/scene/NiDynamicEffect.h"
#include "engine/main/scene/NiDynamicEffectState.h"
#include "engine/main/scene/NiPropertyState.h"

#include <algorithm>

NI_IMPLEMENT_TYPE_RECORD(NiNode, NiAVObject)

NiObject* NiNode::CreateObject()
{
    return new NiNode(0);
}

// The grow step of 1 lets the child array exceed its initial capacity. A step of 0 would mark a
// node of fixed size, which ReplaceChildAt tests for.
NiNode::NiNode(std::uint32_t initialCapacity) : m_kChildren(initialCapacity, 1) {}

NiNode::~NiNode()
{
    // Effects hold a link back to this node, so they must be told before it goes. Children can
    // outlive the node when others hold references, so each one's parent pointer is cleared as
    // well.
    DetachAllEffects();
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        NiAVObjectPtr child = RemoveChildAt(i);
    }
}

NiAVObject* NiNode::GetAt(std::uint32_t index) const
{
    // Null means either an empty slot or an index past the end.
    return index < m_kChildren.GetSize() ? m_kChildren.GetAt(index).Get() : nullptr;
}

bool NiNode::IsSelfOrAncestor(const NiAVObject* object) const
{
    // Walks from this node up to the root. Callers use it to refuse a child that would close a
    // loop, which would make the recursive passes run without end.
    for (const NiAVObject* walk = this; walk; walk = walk->GetParent())
    {
        if (walk == object)
        {
            return true;
        }
    }
    return false;
}

void NiNode::InsertChild(NiAVObject* child, bool firstFreeSlot)
{
    if (!child || IsSelfOrAncestor(child))
    {
        return;
    }
    // A node of fixed size refuses a child it cannot store before the child leaves its parent,
    // so no child ever names a parent that does not hold it.
    if (!m_kChildren.CanAdd(firstFreeSlot))
    {
        return;
    }
    // Held across the move: the old parent may hold the only reference.
    NiAVObjectPtr keep(child);
    // The move comes before the store: a child that already sits in this node leaves its old slot
    // first and so does not end up in two.
    child->SetParent(this);
    if (firstFreeSlot)
    {
        m_kChildren.PutInFirstHole(keep);
    }
    else
    {
        m_kChildren.Add(keep);
    }
}

NiAVObjectPtr NiNode::RemoveChild(NiAVObject* child)
{
    if (!child)
    {
        return nullptr;
    }
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        // Empty slots compare unequal to the non-null child and are passed over.
        if (m_kChildren.GetAt(i) == child)
        {
            return RemoveChildAt(i);
        }
    }
    return nullptr;
}

NiAVObjectPtr NiNode::RemoveChildAt(std::uint32_t index)
{
    if (index >= m_kChildren.GetSize() || !m_kChildren.GetAt(index))
    {
        return nullptr;
    }
    NiAVObjectPtr child = m_kChildren.TakeOutAt(index);
    // The slot's reference has moved into the local pointer, so the child is still alive here. If
    // the caller drops the result and nobody else holds the child, it is destroyed.
    child->m_pkParent = nullptr;
    return child;
}

NiAVObjectPtr NiNode::ReplaceChildAt(std::uint32_t index, NiAVObject* child)
{
    // Returns the former occupant of the slot. Null can mean a refusal, an empty slot or an index
    // past the used size. A null child is allowed and empties the slot.
    if (child && IsSelfOrAncestor(child))
    {
        return nullptr;
    }
    // Beyond a node of fixed size nothing can be stored; the child stays where it is.
    if (index >= m_kChildren.GetAllocatedSize() && m_kChildren.GetGrowBy() == 0)
    {
        return nullptr;
    }
    NiAVObjectPtr keep(child);
    if (index < m_kChildren.GetSize())
    {
        // This reference keeps the former child alive after its slot is overwritten, so it can be
        // handed back.
        NiAVObjectPtr old = m_kChildren.GetAt(index);
        if (old == keep)
        {
            return old;
        }
        if (old)
        {
            old->m_pkParent = nullptr;
        }
        if (child)
        {
            child->SetParent(this);
        }
        // The move above may have emptied or shifted this node's slots; store at the index anyway.
        if (index >= m_kChildren.GetAllocatedSize())
        {
            m_kChildren.SetSize(index + m_kChildren.GetGrowBy());
        }
        m_kChildren.StoreAt(index, keep);
        return old;
    }
    if (child)
    {
        child->SetParent(this);
    }
    if (index >= m_kChildren.GetAllocatedSize())
    {
        // Grows just far enough for the index: with 4 slots allocated, index 4 and a grow step of
        // 1, the new size is 5. A step of 0 was turned away above.
        m_kChildren.SetSize(index + m_kChildren.GetGrowBy());
    }
    m_kChildren.StoreAt(index, keep);
    return nullptr;
}

void NiNode::PropagateBoundUp()
{
    // The order matters: the parent merges this node's stored bound, so that must be up to date
    // before the parent recomputes. Each ancestor rescans its direct children and not their
    // subtrees.
    RecomputeWorldBound();
    if (m_pkParent)
    {
        m_pkParent->PropagateBoundUp();
    }
}

// --- effects ---

void NiNode::AttachEffect(NiDynamicEffect* effect)
{
    // An effect is listed once per node. Both sides record the link, the node in its list and the
    // effect in its own record, so neither may be changed alone.
    if (!effect || std::find(m_kEffects.begin(), m_kEffects.end(), effect) != m_kEffects.end())
    {
        return;
    }
    m_kEffects.push_front(effect);
    effect->AttachAffectedNode(this);
}

void NiNode::DetachEffect(NiDynamicEffect* effect)
{
    auto found = std::find(m_kEffects.begin(), m_kEffects.end(), effect);
    if (found == m_kEffects.end())
    {
        return;
    }
    m_kEffects.erase(found);
    effect->DetachAffectedNode(this);
}

void NiNode::DetachAllEffects()
{
    while (!m_kEffects.empty())
    {
        NiDynamicEffect* effect = m_kEffects.front();
        // Popped before the effect is told, so the list shrinks on each pass and the loop ends.
        m_kEffects.pop_front();
        effect->DetachAffectedNode(this);
    }
}

NiDynamicEffectState* NiNode::BuildEffectState(NiDynamicEffectState* state, bool copy)
{
    // Derives this node's effects from the inherited state. With nothing to exclude or add, the
    // same pointer comes back, possibly null, and no copy is made.
    NiDynamicEffectState* result = state;
    bool copied = false;
    if (state)
    {
        std::vector<NiDynamicEffect*> excluded;
        state->ForEachEffect(
            [&](NiDynamicEffect* effect)
            {
                if (effect->IsUnaffectedNode(this))
                {
                    excluded.push_back(effect);
                }
            });
        for (NiDynamicEffect* effect : excluded)
        {
            if (!copied)
            {
                // An exclusion forces a copy even when copy is false, since the removal must not
                // show in the inherited state. Two excluded effects still cause one copy: the
                // second is removed from the copy made for the first.
                result = state->Copy();
                copied = true;
            }
            result->RemoveEffect(effect);
        }
    }
    if (!m_kEffects.empty())
    {
        if (state)
        {
            // When copy is false, the node's effects are added straight to the caller's state.
            if (copy && !copied)
            {
                result = state->Copy();
            }
        }
        else
        {
            result = new NiDynamicEffectState;
        }
        for (NiDynamicEffect* effect : m_kEffects)
        {
            result->AddEffect(effect);
        }
    }
    return result;
}

NiPointer<NiDynamicEffectState> NiNode::AccumulatedEffectState()
{
    // Recurses to the root and adds each node's effects on the way back down. Adding in place is
    // fine here because the state was created within this same chain of calls. The result is null
    // if no node on the path has effects.
    NiPointer<NiDynamicEffectState> state = m_pkParent ? m_pkParent->AccumulatedEffectState() : nullptr;
    return BuildEffectState(state, false);
}

// --- passes ---

void NiNode::MergeChildBound(const NiAVObject* child)
{
    const BoundSphere& bound = child->GetWorldBound();
    // A radius of 0 stands for an empty bound, so such a child adds nothing.
    if (bound.m_fRadius == 0.0f)
    {
        return;
    }
    if (m_kWorldBound.m_fRadius == 0.0f)
    {
        // Callers reset just the radius and leave the old centre behind. The first real bound is
        // therefore copied; enclosing it would draw in that stale centre.
        m_kWorldBound = bound;
    }
    else
    {
        m_kWorldBound.EncloseSphere(bound);
    }
}

void NiNode::RunControllers(float time)
{
    NiAVObject::RunControllers(time);
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* child = m_kChildren.GetAt(i))
        {
            child->RunControllers(time);
        }
    }
}

void NiNode::RecomputeModelBound()
{
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* child = m_kChildren.GetAt(i))
        {
            child->RecomputeModelBound();
        }
    }
    // Takes the world bound back through the inverse world transform, so both must be current when
    // this runs. UpdateFlaggedRigid later turns the stored model bound into a world bound without
    // visiting the children.
    m_kModelBound.Transform(m_kWorldBound, m_kWorld.InvertedCopy());
}

void NiNode::BakeTransform(const Matrix3x3& rotate, const NiPoint3& translate, bool inParentSpace)
{
    Matrix3x3 childRotate = rotate;
    NiPoint3 childTranslate = translate;
    if (inParentSpace)
    {
        // Re-expresses the transform in this node's space, so that applying it below gives the
        // same result as applying it above. For an unrotated node at (10,0,0) with scale 2, a
        // shift of (4,0,0) becomes (2,0,0) for the children. The transpose serves as the inverse,
        // so the local matrix must be a pure rotation, and the scale must not be 0.
        const Matrix3x3& local = m_kLocal.m_Rotate;
        const NiPoint3& t = m_kLocal.m_Translate;
        childRotate = local.TransposeMultiply(rotate * local);
        const NiPoint3 moved = rotate * t + translate - t;
        childTranslate = local.Transpose() * moved * (1.0f / m_kLocal.m_fScale);
    }
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* child = m_kChildren.GetAt(i))
        {
            // The children's parent space is this node's space, hence true whatever this call was
            // given. This node's own transform stays unchanged.
            child->BakeTransform(childRotate, childTranslate, true);
        }
    }
}

NiAVObject* NiNode::FindObjectByName(const char* name)
{
    // Depth first, self before children and children in slot order, so the first match wins where
    // names repeat.
    if (NiAVObject* self = NiAVObject::FindObjectByName(name))
    {
        return self;
    }
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* child = m_kChildren.GetAt(i))
        {
            if (NiAVObject* found = child->FindObjectByName(name))
            {
                return found;
            }
        }
    }
    return nullptr;
}

void NiNode::ComputeUpdateFlags(bool& selective, bool transforms, bool& rigid)
{
    // On entry, transforms says whether an ancestor's transform is animated. An animated ancestor
    // moves everything below it, so the value is passed down and can turn from false to true but
    // not back.
    const bool own = HasTransformController();
    if (!transforms)
    {
        transforms = own;
    }
    selective = transforms;
    rigid = true;
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        NiAVObject* child = m_kChildren.GetAt(i);
        if (!child)
        {
            continue;
        }
        bool childSelective = false;
        bool childRigid = true;
        child->ComputeUpdateFlags(childSelective, transforms, childRigid);
        selective = selective || childSelective;
        rigid = rigid && childRigid;
    }
    const bool props = HasPropertyControllers();
    // A controller of any kind needs the node visited, even if nothing moves.
    if (props || GetControllers())
    {
        selective = true;
    }
    SetFlag(SELECTIVE_UPDATE, selective);
    SetFlag(SELECTIVE_UPDATE_TRANSFORMS, transforms);
    SetFlag(SELECTIVE_UPDATE_PROPERTY_CONTROLLERS, props);
    SetFlag(SELECTIVE_UPDATE_RIGID, rigid);
    // Reported to the parent after this node's own flag is stored. A node with a transform
    // controller and still children is rigid inside, yet it moves relative to its parent, so the
    // parent is not rigid.
    if (own)
    {
        rigid = false;
    }
}

void NiNode::UpdateSubtreeDown(float time, bool runControllers)
{
    if (runControllers)
    {
        RunControllersWithProperties(time, true);
    }
    // Controllers run first because they may change the local transform, and children follow
    // because their world transforms build on this one. Each child's bound is merged once its
    // subtree is finished.
    UpdateWorldTransform();
    m_kWorldBound.m_fRadius = 0.0f;
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* child = m_kChildren.GetAt(i))
        {
            child->UpdateSubtreeDown(time, runControllers);
            MergeChildBound(child);
        }
    }
}

void NiNode::UpdateFlaggedParts(float time)
{
    RunControllersWithProperties(time, GetFlag(SELECTIVE_UPDATE_PROPERTY_CONTROLLERS));
    if (GetFlag(SELECTIVE_UPDATE_TRANSFORMS))
    {
        UpdateWorldTransform();
    }
    // The bound is rebuilt from nothing, so children without the update flag are merged too, with
    // the bound they already have.
    m_kWorldBound.m_fRadius = 0.0f;
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        NiAVObject* child = m_kChildren.GetAt(i);
        if (!child)
        {
            continue;
        }
        if (child->GetFlag(SELECTIVE_UPDATE))
        {
            if (child->GetFlag(SELECTIVE_UPDATE_RIGID))
            {
                child->UpdateFlaggedRigid(time);
            }
            else
            {
                child->UpdateFlaggedParts(time);
            }
        }
        MergeChildBound(child);
    }
}

void NiNode::UpdateFlaggedRigid(float time)
{
    RunControllersWithProperties(time, GetFlag(SELECTIVE_UPDATE_PROPERTY_CONTROLLERS));
    if (GetFlag(SELECTIVE_UPDATE_TRANSFORMS))
    {
        UpdateWorldTransform();
        // In a rigid subtree nothing moves relative to this node, so the stored model bound can
        // simply be transformed in place of a merge. It relies on an earlier RecomputeModelBound.
        m_kWorldBound.Transform(m_kModelBound, m_kWorld);
    }
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        NiAVObject* child = m_kChildren.GetAt(i);
        if (child && child->GetFlag(SELECTIVE_UPDATE))
        {
            // No test of the child's rigid flag is needed: ComputeUpdateFlags marks a node rigid
            // just when each of its children reported itself rigid.
            child->UpdateFlaggedRigid(time);
        }
    }
}

void NiNode::PushPropertyState(NiPropertyState* state)
{
    // Held in a smart pointer so the merged state lives until the last child has received it.
    NiPointer<NiPropertyState> merged = MergeProperties(state, true);
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* child = m_kChildren.GetAt(i))
        {
            child->PushPropertyState(merged);
        }
    }
}

void NiNode::PushEffectState(NiDynamicEffectState* state)
{
    // Asks for a copy because the incoming state is also handed to this node's siblings, which
    // must not see the effects added here.
    NiPointer<NiDynamicEffectState> built = BuildEffectState(state, true);
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* child = m_kChildren.GetAt(i))
        {
            child->PushEffectState(built);
        }
    }
}

void NiNode::RecomputeWorldBound()
{
    // Uses the bounds the children have now and does not descend, so they must already be current.
    // A node without visible content ends with radius 0.
    m_kWorldBound.m_fRadius = 0.0f;
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* child = m_kChildren.GetAt(i))
        {
            MergeChildBound(child);
        }
    }
}

void NiNode::CollectVisible(NiCamera& camera)
{
    // An empty bound means nothing below has any extent, so the whole subtree is skipped.
    // Otherwise each child does its own culling.
    if (m_kWorldBound.m_fRadius == 0.0f)
    {
        return;
    }
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* child = m_kChildren.GetAt(i))
        {
            child->CullAndCollect(camera);
        }
    }
}

void NiNode::ReleaseRendererData(NiRenderer* renderer)
{
    NiAVObject::ReleaseRendererData(renderer);
    // A null renderer skips the effects, but the call still reaches the children.
    if (renderer)
    {
        for (NiDynamicEffect* effect : m_kEffects)
        {
            renderer->DropEffectData(effect);
        }
    }
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* child = m_kChildren.GetAt(i))
        {
            child->ReleaseRendererData(renderer);
        }
    }
}

// --- cloning ---

NiObject* NiNode::CloneInstance(CloneContext& context)
{
    // Sized to the source's slot count, so filling the slots needs no growth.
    auto* clone = new NiNode(m_kChildren.GetSize());
    CopyMembers(clone, context);
    return clone;
}

void NiNode::CopyMembers(NiNode* clone, CloneContext& context)
{
    NiAVObject::CopyMembers(clone, context);
    // Room for every slot of the source, also in a clone made with a fixed size.
    if (clone->m_kChildren.GetAllocatedSize() < m_kChildren.GetSize())
    {
        clone->m_kChildren.SetSize(m_kChildren.GetSize());
    }
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* child = m_kChildren.GetAt(i))
        {
            NiAVObjectPtr childClone = static_cast<NiAVObject*>(child->CloneInstance(context));
            // Stores at the source's index, so holes survive and an index kept elsewhere, such as
            // a switch node's, still names the matching child. Effects wait for FinishClone.
            clone->ReplaceChildAt(i, childClone);
        }
    }
}

void NiNode::FinishClone(CloneContext& context)
{
    NiAVObject::FinishClone(context);
    // Runs on the source tree and looks up the matching clone. By now the whole tree has been
    // copied, so an effect cloned in another branch can be found. Without a clone the effects are
    // skipped, but the children are still visited.
    auto found = context.m_kCloneMap.find(this);
    NiNode* clone = found != context.m_kCloneMap.end() ? static_cast<NiNode*>(found->second) : nullptr;
    if (clone && !m_kEffects.empty())
    {
        CloneEffects(clone, context);
    }
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* child = m_kChildren.GetAt(i))
        {
            child->FinishClone(context);
        }
    }
}

void NiNode::CloneEffects(NiNode* clone, CloneContext& context)
{
    for (NiDynamicEffect* effect : m_kEffects)
    {
        // Goes through AttachEffect, so the effect also learns of the new node.
        clone->AttachEffect(ClonedOrSame(context, effect));
    }
}

// --- comparison and description ---

bool NiNode::IsEqualTo(const NiObject* other) const
{
    if (!NiAVObject::IsEqualTo(other))
    {
        return false;
    }
    const auto* node = static_cast<const NiNode*>(other);
    // Equal effect counts also keep the second iterator below within its list.
    if (m_kChildren.GetSize() != node->m_kChildren.GetSize() || m_kEffects.size() != node->m_kEffects.size())
    {
        return false;
    }
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        const NiAVObject* mine = m_kChildren.GetAt(i);
        const NiAVObject* theirs = node->m_kChildren.GetAt(i);
        // Slots are compared by position: a hole matches a hole alone, so the same children in
        // other slots make the nodes unequal.
        if (static_cast<bool>(mine) != static_cast<bool>(theirs) || (mine && !mine->IsEqualTo(theirs)))
        {
            return false;
        }
    }
    auto theirEffect = node->m_kEffects.begin();
    for (const NiDynamicEffect* mine : m_kEffects)
    {
        if (static_cast<bool>(mine) != static_cast<bool>(*theirEffect) || (mine && !mine->IsEqualTo(*theirEffect)))
        {
            return false;
        }
        ++theirEffect;
    }
    return true;
}

void NiNode::AddViewerStrings(NiViewerStringsArray& strings) const
{
    NiAVObject::AddViewerStrings(strings);
    strings.push_back(MakeViewerHeaderString("NiNode"));
    strings.push_back(MakeBoolViewerString("m_bVisual", m_kWorldBound.m_fRadius != 0.0f));
    int position = 0;
    for (const NiDynamicEffect* effect : m_kEffects)
    {
        const std::string label = FormatViewerText("effect[%d]", position++);
        strings.push_back(MakePointerViewerString(label.c_str(), effect));
    }
}

// --- streaming ---

void NiNode::CollectAnimatedParts(std::vector<NiObjectNET*>& parts) const
{
    NiAVObject::CollectAnimatedParts(parts);
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* child = m_kChildren.GetAt(i))
        {
            // Appends the direct children and does not descend into them.
            parts.push_back(child);
        }
    }
}

void NiNode::ReadFromStream(NiStream& stream)
{
    NiAVObject::ReadFromStream(stream);
    // The first list holds the children, the second the effects. ResolveLinks must take them in
    // this order, after the base class's links.
    stream.ReadLinkList();
    stream.ReadLinkList();
}

void NiNode::ResolveLinks(NiStream& stream)
{
    NiAVObject::ResolveLinks(stream);
    const std::uint32_t count = stream.NextLinkCount();
    if (count)
    {
        m_kChildren.SetSize(count);
    }
    for (std::uint32_t i = 0; i < count; ++i)
    {
        NiAVObject* child = stream.NextLinkedObjectAs<NiAVObject>();
        if (!child)
        {
            // The link has been consumed already, so skipping leaves a hole and the later children
            // keep their slots.
            continue;
        }
        if (IsSelfOrAncestor(child))
        {
            stream.MarkCorrupt("a node lists itself or an ancestor as its child");
            // Such a child would close a loop in the tree; the rest of the list is still read so
            // that the effect links stay aligned.
            continue;
        }
        ReplaceChildAt(i, child);
    }
    const std::uint32_t effects = stream.NextLinkCount();
    // Newer files list effects back to front: a list A, B, C is stored as C, B, A, and pushing
    // each to the front restores A, B, C. Older files are appended in the order read.
    const bool appendAtTail = stream.GetFileVersion() < NiStream::Version(4, 1, 0, 8);
    for (std::uint32_t i = 0; i < effects; ++i)
    {
        NiDynamicEffect* effect = stream.NextLinkedObjectAs<NiDynamicEffect>();
        if (!effect || std::find(m_kEffects.begin(), m_kEffects.end(), effect) != m_kEffects.end())
        {
            continue;
        }
        if (appendAtTail)
        {
            m_kEffects.push_back(effect);
        }
        else
        {
            m_kEffects.push_front(effect);
        }
        effect->AttachAffectedNode(this);
    }
}

bool NiNode::RegisterForWrite(NiStream& stream)
{
    // A false from the base stops the walk here, before the children and effects are registered.
    if (!NiAVObject::RegisterForWrite(stream))
    {
        return false;
    }
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        if (NiAVObject* child = m_kChildren.GetAt(i))
        {
            child->RegisterForWrite(stream);
        }
    }
    for (NiDynamicEffect* effect : m_kEffects)
    {
        effect->RegisterForWrite(stream);
    }
    return true;
}

void NiNode::WriteToStream(NiStream& stream)
{
    NiAVObject::WriteToStream(stream);
    // Writes the number of slots, not of children; empty ones go out as null links, so positions
    // survive a round trip.
    stream.Write(m_kChildren.GetSize());
    for (std::uint32_t i = 0; i < m_kChildren.GetSize(); ++i)
    {
        stream.WriteLink(m_kChildren.GetAt(i));
    }
    // The cast fixes the count at 32 bits, since the width of size_t depends on the platform.
    stream.Write(static_cast<std::uint32_t>(m_kEffects.size()));
    // Back to front, to match the front insertion in ResolveLinks.
    for (auto it = m_kEffects.rbegin(); it != m_kEffects.rend(); ++it)
    {
        stream.WriteLink(*it);
    }
}
