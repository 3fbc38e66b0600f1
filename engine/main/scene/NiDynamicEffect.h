#pragma once
// The base of lights and texture effects: an object placed in the tree that affects the subtrees
// of the nodes it is attached to. The concrete effects come with the lighting code.
#include "engine/main/scene/NiAVObject.h"

#include <list>

class NiDynamicEffect : public NiAVObject
{
    NI_DECLARE_TYPE_RECORD

public:
    enum EffectType : std::int32_t
    {
        AMBIENT_LIGHT = 0,
        DIR_LIGHT = 1,
        POINT_LIGHT = 2,
        SPOT_LIGHT = 3,
        TEXTURE_EFFECT = 4
    };

    NiDynamicEffect();
    ~NiDynamicEffect() override;

    virtual std::int32_t GetEffectType() const = 0;
    // The texture type of texture effects (projected light 0, projected shadow 1, environment
    // map 2, fog map 3); -1 for lights.
    virtual std::int32_t GetTextureType() const { return -1; }

    std::int32_t GetIndex() const { return m_iIndex; }
    bool GetSwitch() const { return m_bOn; }
    void SetSwitch(bool on) { m_bOn = on; }
    std::uint32_t GetRevision() const { return m_uiRevision; }
    void IncRevision() { ++m_uiRevision; }

    // Both sides of the pairing with a node's effect list stay consistent.
    void AttachAffectedNode(NiNode* node);
    void DetachAffectedNode(NiNode* node);
    // Detaches from every node, each node's effect list included.
    void DetachAllAffectedNodes();
    const std::list<NiNode*>& GetAffectedNodeList() const { return m_kAffectedNodes; }
    void AttachUnaffectedNode(NiNode* node);
    void DetachUnaffectedNode(NiNode* node);
    void ClearUnaffectedNodes();
    bool IsUnaffectedNode(const NiNode* node) const;

    void ReleaseRendererData(NiRenderer* renderer) override;
    // Effects are never drawn and bound nothing.
    void RecomputeWorldBound() override {}
    void CollectVisible(NiCamera&) override {}

    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    // Switch and revision; the clone keeps its own index and empty node lists.
    void CopyMembers(NiDynamicEffect* clone, CloneContext& context);

    bool m_bOn = true;
    std::int32_t m_iIndex;
    std::uint32_t m_uiRevision = 1;
    std::list<NiNode*> m_kAffectedNodes;
    std::list<NiNode*> m_kUnaffectedNodes;
};
