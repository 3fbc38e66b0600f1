#pragma once
// Interior node of the scene graph: children at fixed indices (holes allowed) and the dynamic
// effects that light its subtree. It carries every recursive pass over the graph.
#include "engine/main/core/NiTArray.h"
#include "engine/main/scene/NiAVObject.h"

#include <list>

class NiDynamicEffect;
class NiDynamicEffectState;

class NiNode : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    explicit NiNode(std::uint32_t initialCapacity = 0);
    ~NiNode() override;

    // Refuses null, the node itself and its ancestors: a cycle would never be freed and would
    // send every pass round in circles.
    virtual void InsertChild(NiAVObject* child, bool firstFreeSlot = false);
    virtual NiAVObjectPtr RemoveChild(NiAVObject* child);
    virtual NiAVObjectPtr RemoveChildAt(std::uint32_t index);
    virtual NiAVObjectPtr ReplaceChildAt(std::uint32_t index, NiAVObject* child);
    virtual void PropagateBoundUp();

    void AttachChild(NiAVObject* child, bool firstFreeSlot = false) { InsertChild(child, firstFreeSlot); }
    std::uint32_t GetArrayCount() const { return m_kChildren.GetSize(); }
    std::uint32_t GetChildCount() const { return m_kChildren.GetEffectiveSize(); }
    std::uint32_t GetChildCapacity() const { return m_kChildren.GetAllocatedSize(); }
    NiAVObject* GetAt(std::uint32_t index) const;
    // True when the object is this node or lies above it.
    bool IsSelfOrAncestor(const NiAVObject* object) const;

    void AttachEffect(NiDynamicEffect* effect);
    void DetachEffect(NiDynamicEffect* effect);
    void DetachAllEffects();
    const std::list<NiDynamicEffect*>& GetEffectList() const { return m_kEffects; }

    const BoundSphere& GetModelBound() const { return m_kModelBound; }
    NiDynamicEffectState* BuildEffectState(NiDynamicEffectState* state, bool copy);
    NiPointer<NiDynamicEffectState> AccumulatedEffectState();

    void RunControllers(float time) override;
    void CollectAnimatedParts(std::vector<NiObjectNET*>& parts) const override;
    void RecomputeModelBound() override;
    void BakeTransform(const Matrix3x3& rotate, const NiPoint3& translate, bool inParentSpace) override;
    NiAVObject* FindObjectByName(const char* name) override;
    void ComputeUpdateFlags(bool& selective, bool transforms, bool& rigid) override;
    void UpdateSubtreeDown(float time, bool runControllers) override;
    void UpdateFlaggedParts(float time) override;
    void UpdateFlaggedRigid(float time) override;
    void PushPropertyState(NiPropertyState* state) override;
    void PushEffectState(NiDynamicEffectState* state) override;
    void RecomputeWorldBound() override;
    void CollectVisible(NiCamera& camera) override;
    void ReleaseRendererData(NiRenderer* renderer) override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;

protected:
    void CopyMembers(NiNode* clone, CloneContext& context);
    // Attaches to the clone each effect's clone of this pass, or the effect itself when it was
    // not cloned.
    void CloneEffects(NiNode* clone, CloneContext& context);
    void MergeChildBound(const NiAVObject* child);

    NiTArray<NiAVObjectPtr> m_kChildren;
    std::list<NiDynamicEffect*> m_kEffects;
    BoundSphere m_kModelBound;
};

using NiNodePtr = NiPointer<NiNode>;
