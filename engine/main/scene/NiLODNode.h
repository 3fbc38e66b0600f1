/*
 * Adds LOD data and an on/off switch for selection to the switch node, whose index it drives
 * during CollectVisible.
 */
#pragma once
// A switch node whose active child is chosen at culling time by its LOD data.
#include "engine/main/scene/NiLODData.h"
#include "engine/main/scene/NiSwitchNode.h"

class NiLODNode : public NiSwitchNode
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    // Slot 0 is the starting choice and stays in force until a selection or a caller changes the
    // index.
    NiLODNode() { m_iIndex = 0; }

    NiLODData* GetLODData() const { return m_spLODData; }
    void SetLODData(NiLODData* data) { m_spLODData = data; }
    bool GetSelectionEnabled() const { return m_bSelectionEnabled; }
    // Turning selection off freezes the current index, so the same child slot stays chosen
    // whatever the camera does.
    void SetSelectionEnabled(bool enabled) { m_bSelectionEnabled = enabled; }

    void UpdateWorldTransform() override;
    void CollectVisible(NiCamera& camera) override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    NiLODDataPtr m_spLODData;
    bool m_bSelectionEnabled = true;
};
