/*
 * Keeps two transforms per scene object: callers write the local one, while the world transform
 * and world bound are stored results that lag behind until they are refreshed. Non-virtual entry
 * points such as UpdateTree and CullAndCollect stand beside virtual steps such as
 * UpdateWorldTransform and CollectVisible, which derived types override. NiBSPNode, for one,
 * overrides these two to keep its plane in step and to choose the order in which its children are
 * visited. Properties and the collision object are held through counted pointers, the parent
 * through a plain one.
 */
#pragma once
// Everything that sits in the scene graph: a place in the tree, local and world transforms, a
// world bound, render properties and an optional collision object.
#include "engine/main/core/NiObjectNET.h"
#include "engine/main/math/BoundSphere.h"
#include "engine/main/math/Transform.h"
#include "engine/main/scene/NiCollisionObject.h"

#include <cstdint>
#include <list>

class NiCamera;
class NiDynamicEffectState;
class NiNode;
class NiProperty;
class NiPropertyState;
class NiRenderer;

class NiAVObject : public NiObjectNET
{
    NI_DECLARE_TYPE_RECORD
    friend class NiNode;

public:
    // Bit values that combine in m_usFlags. A new flag needs a bit of its own, because SetFlags
    // and GetFlag work on raw masks.
    enum Flags : std::uint16_t
    {
        APP_CULLED = 0x0001,
        SELECTIVE_UPDATE = 0x0002,
        SELECTIVE_UPDATE_TRANSFORMS = 0x0004,
        SELECTIVE_UPDATE_PROPERTY_CONTROLLERS = 0x0008,
        SELECTIVE_UPDATE_RIGID = 0x0010
    };

    NiAVObject();
    ~NiAVObject() override;

    NiNode* GetParent() const { return m_pkParent; }
    // Removes the object from its current parent first. Only nodes call it.
    void SetParent(NiNode* parent);

    std::uint16_t GetFlags() const { return m_usFlags; }
    // Replaces the whole word, the culling and update bits included. Use SetFlag or SetAppCulled
    // to change one bit and keep the rest.
    void SetFlags(std::uint16_t flags) { m_usFlags = flags; }
    bool GetAppCulled() const { return (m_usFlags & APP_CULLED) != 0; }
    void SetAppCulled(bool culled);
    // True when at least one bit of the mask is set: with flags 0x0004, a mask of 0x000C still
    // gives true.
    bool GetFlag(std::uint16_t bit) const { return (m_usFlags & bit) != 0; }
    void SetFlag(std::uint16_t bit, bool on);

    const Matrix3x3& GetRotate() const { return m_kLocal.m_Rotate; }
    // Like the other local setters, this writes m_kLocal only. GetWorldTransform keeps returning
    // the former placement until m_kWorld is recomputed.
    void SetRotate(const Matrix3x3& rotate) { m_kLocal.m_Rotate = rotate; }
    void SetLocalRotation(const Matrix3x3& rotate) { m_kLocal.m_Rotate = rotate; }
    const NiPoint3& GetTranslate() const { return m_kLocal.m_Translate; }
    void SetTranslate(const NiPoint3& translate) { m_kLocal.m_Translate = translate; }
    float GetScale() const { return m_kLocal.m_fScale; }
    void SetScale(float scale) { m_kLocal.m_fScale = scale; }
    const Transform& GetLocalTransform() const { return m_kLocal; }
    void SetLocalTransform(const Transform& transform) { m_kLocal = transform; }
    const Transform& GetWorldTransform() const { return m_kWorld; }
    const Matrix3x3& GetWorldRotate() const { return m_kWorld.m_Rotate; }
    const NiPoint3& GetWorldTranslate() const { return m_kWorld.m_Translate; }
    float GetWorldScale() const { return m_kWorld.m_fScale; }
    const BoundSphere& GetWorldBound() const { return m_kWorldBound; }
    // Stores the bound on this object alone; the bounds of its ancestors are not touched here.
    void SetWorldBound(const BoundSphere& bound) { m_kWorldBound = bound; }

    // Added at the head of the list; the first attached of one type wins in the states.
    void AttachProperty(NiProperty* property);
    NiProperty* FindPropertyOfType(std::int32_t typeId) const;
    // Returns a counted pointer, so the property outlives its removal from the list for as long as
    // the caller holds the result.
    NiPointer<NiProperty> DetachPropertyOfType(std::int32_t typeId);
    // This is the live list, not a copy. Detaching a property while iterating over it invalidates
    // the iterator to that entry.
    const std::list<NiPointer<NiProperty>>& GetProperties() const { return m_kProperties; }
    void RemoveAllProperties();

    // The object keeps its own reference; a caller who needs the collision object for longer must
    // take one too.
    NiCollisionObject* GetCollisionObject() const { return m_spCollisionObject; }
    void SetCollisionObject(NiCollisionObject* collisionObject);

    // The per-frame entry: update downwards, then fold the bound into the ancestors.
    void UpdateTree(float time, bool runControllers = true);
    void UpdateTreeFlagged(float time);
    void RefreshPropertyStates();
    void RefreshEffectStates();
    // NiBSPNode calls this on its children rather than calling their CollectVisible directly.
    void CullAndCollect(NiCamera& camera);
    bool IsOutsideFrustum(NiCamera& camera) const;
    void RunControllersWithProperties(float time, bool withProperties);
    void CollectAnimatedParts(std::vector<NiObjectNET*>& parts) const override;

    NiPropertyState* MergeProperties(NiPropertyState* state, bool copy);
    NiPointer<NiPropertyState> AccumulatedPropertyState();

    virtual void RunControllers(float time);
    virtual void RecomputeModelBound();
    // With inParentSpace true, the rotation and translation are given in the parent's space, and
    // NiBSPNode converts them through m_kLocal before applying them to its plane.
    virtual void BakeTransform(const Matrix3x3& rotate, const NiPoint3& translate, bool inParentSpace);
    virtual NiAVObject* FindObjectByName(const char* name);
    virtual void ComputeUpdateFlags(bool& selective, bool transforms, bool& rigid);
    virtual void UpdateSubtreeDown(float time, bool runControllers);
    virtual void UpdateFlaggedParts(float time);
    virtual void UpdateFlaggedRigid(float time);
    virtual void PushPropertyState(NiPropertyState* state);
    virtual void PushEffectState(NiDynamicEffectState* state);
    // NiBSPNode extends this to recompute its world plane right after the transform. Code that
    // writes m_kWorld by another route leaves that plane stale.
    virtual void UpdateWorldTransform();
    virtual void RecomputeWorldBound();
    virtual void CollectVisible(NiCamera& camera);
    virtual void ReleaseRendererData(NiRenderer* renderer);

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;
    void FinishClone(CloneContext& context) override;
    // The parent node.
    NiObject* GetSceneParent() const override;

    // Files older than 4.1.0.12: the selective-update bits are set, the rigid bit cleared, over
    // the whole subtree.
    void SetOldUpdateFlagsRecursive() override;

protected:
    // Clone methods of derived types first create the new object, then call CopyMembers for the
    // inherited state and copy their own fields themselves.
    void CopyMembers(NiAVObject* clone, CloneContext& context);
    bool HasPropertyControllers() const;
    bool HasTransformController() const;

    std::uint16_t m_usFlags = SELECTIVE_UPDATE_RIGID;
    // A plain pointer, so a child holds no reference to its parent; null means there is no parent.
    NiNode* m_pkParent = nullptr;
    BoundSphere m_kWorldBound;
    Transform m_kLocal;
    Transform m_kWorld;
    std::list<NiPointer<NiProperty>> m_kProperties;
    NiCollisionObjectPtr m_spCollisionObject;
};

using NiAVObjectPtr = NiPointer<NiAVObject>;
