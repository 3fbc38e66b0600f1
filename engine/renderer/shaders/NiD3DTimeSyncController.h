#pragma once
// Keeps the float extra data "KVX_UpdateTime" of a geometry at the application time of the last
// controller update, for the shader constants that read the time. It exists only at run time:
// scene files never carry it.
#include "engine/main/core/NiPointer.h"
#include "engine/renderer/shaders/NiD3DController.h"

class NiFloatExtraData;
class NiGeometry;

class NiD3DTimeSyncController : public NiD3DController
{
    NI_DECLARE_TYPE_RECORD

public:
    static constexpr const char* kUpdateTimeName = "KVX_UpdateTime";

    NiD3DTimeSyncController();
    ~NiD3DTimeSyncController() override;

    // The clone holds no extra data until it is bound.
    NiObject* CloneInstance(CloneContext& context) override;
    void ReadFromStream(NiStream&) override {}
    void ResolveLinks(NiStream&) override {}
    void WriteToStream(NiStream&) override {}
    // Only the rest of the chain: the controller itself is never written.
    bool RegisterForWrite(NiStream& stream) override;
    void AddViewerStrings(NiViewerStringsArray& strings) const override;

    // Stores the application time as given (not the scaled controller time).
    void UpdateAtTime(float time) override;
    // Holds the target's float "KVX_UpdateTime", adding one (0.0) when it has none of that class.
    void BindTarget(NiObjectNET* target) override;
    bool SavedWithTarget() const override { return false; }
    // Geometry only.
    bool TargetIsValid(const NiObjectNET* target) const override;

    NiFloatExtraData* GetUpdateTimeData() const;

    // What a shader that reads the time does to its geometry: one controller per geometry (a
    // shader set up again must not lengthen the chain), and selective update on the geometry and
    // every parent so that the controller runs.
    static void AttachOnce(NiGeometry* geometry);

private:
    NiPointer<NiFloatExtraData> m_spUpdateTime;
};

using NiD3DTimeSyncControllerPtr = NiPointer<NiD3DTimeSyncController>;
