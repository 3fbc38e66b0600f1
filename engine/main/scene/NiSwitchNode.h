#pragma once
// A node that shows exactly one child, the active child, and can restrict the update passes to
// it; inactive children are brought up to date only when they are needed.
#include "engine/main/scene/NiNode.h"

#include <vector>

class NiSwitchNode : public NiNode
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiSwitchNode() = default;

    std::int32_t GetIndex() const { return m_iIndex; }
    // -1 or an index below the child array's used size.
    void SetIndex(std::int32_t index) { m_iIndex = index; }
    bool GetUpdateOnlyActive() const { return (m_usSwitchFlags & 1) != 0; }
    void SetUpdateOnlyActive(bool only)
    {
        m_usSwitchFlags = static_cast<std::uint16_t>(only ? (m_usSwitchFlags | 1) : (m_usSwitchFlags & ~1));
    }
    NiAVObject* GetActiveChild() const;
    std::uint32_t GetUpdateStamp() const { return m_uiUpdateStamp; }
    std::uint32_t GetChildStamp(std::uint32_t index) const
    {
        return index < m_kChildStamps.size() ? m_kChildStamps[index] : 0;
    }

    // Runs the child's downward update (with the last update's time) when it missed one.
    void BringChildUpToDate(std::uint32_t index);

    void InsertChild(NiAVObject* child, bool firstFreeSlot = false) override;
    NiAVObjectPtr RemoveChild(NiAVObject* child) override;
    NiAVObjectPtr RemoveChildAt(std::uint32_t index) override;
    NiAVObjectPtr ReplaceChildAt(std::uint32_t index, NiAVObject* child) override;

    void RunControllers(float time) override;
    void RecomputeModelBound() override;
    void UpdateSubtreeDown(float time, bool runControllers) override;
    void UpdateFlaggedParts(float time) override;
    void UpdateFlaggedRigid(float time) override;
    void RecomputeWorldBound() override;
    void CollectVisible(NiCamera& camera) override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

protected:
    void CopyMembers(NiSwitchNode* clone, CloneContext& context);
    void UpdateActiveSelectively(float time, bool alwaysRigid);
    void ClearIndexWhenGone();

    std::uint16_t m_usSwitchFlags = 1;
    std::int32_t m_iIndex = -1;
    float m_fLastUpdateTime = 0.0f;
    std::uint32_t m_uiUpdateStamp = 1;
    std::vector<std::uint32_t> m_kChildStamps;
    bool m_bLastRunControllers = true;
};

using NiSwitchNodePtr = NiPointer<NiSwitchNode>;
