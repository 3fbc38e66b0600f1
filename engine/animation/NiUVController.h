#pragma once
// Scrolls and tiles one texture-coordinate set of a geometry from the four key curves of an
// NiUVData. The work is done just before the geometry is drawn and is incremental: the
// coordinates are moved from the values applied last (kept in the data) to the new ones.
#include "engine/animation/NiUVData.h"
#include "engine/main/core/NiTimeController.h"

class NiUVController : public NiTimeController
{
    NI_DECLARE_TYPE_RECORD

public:
    static NiObject* CreateObject();
    NiUVController() = default;

    NiUVData* GetData() const { return m_spData; }
    // Restarts the key searches and takes the key range over the channels that have keys.
    void SetData(NiUVData* data);
    std::uint16_t GetTextureSet() const { return m_usTextureSet; }
    void SetTextureSet(std::uint16_t set) { m_usTextureSet = set; }
    bool GetNeedsUpdate() const { return m_bNeedsUpdate; }

    void UpdateAtTime(float time) override;
    void BeforeDraw() override;
    // Restarts the data's applied values at no offset and tiling 1: a new target's coordinates
    // are taken as they are.
    void BindTarget(NiObjectNET* target) override;
    bool ChangesVertexData() const override { return true; }
    bool TargetIsValid(const NiObjectNET* target) const override;

    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream& stream) override;
    void ResolveLinks(NiStream& stream) override;
    bool RegisterForWrite(NiStream& stream) override;
    void WriteToStream(NiStream& stream) override;
    bool IsEqualTo(const NiObject* other) const override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

private:
    float EvaluateChannel(NiUVData::Channel channel, float defaultValue);

    std::uint32_t m_auiLastIdx[NiUVData::CHANNEL_COUNT] = {0, 0, 0, 0};
    std::uint16_t m_usTextureSet = 0;
    NiUVDataPtr m_spData;
    bool m_bNeedsUpdate = false;
};

using NiUVControllerPtr = NiPointer<NiUVController>;
