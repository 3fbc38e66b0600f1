#pragma once
// Chooses the active child of an LOD node from the camera.
#include "engine/main/core/NiObject.h"

#include <cstdint>

class NiCamera;
class NiLODNode;

class NiLODData : public NiObject
{
    NI_DECLARE_TYPE_RECORD

public:
    // Child index, or -1 for none.
    virtual std::int32_t GetLODLevel(const NiCamera& camera, NiLODNode& node) = 0;
    virtual void UpdateWorldData(NiLODNode& node) = 0;
    virtual NiLODData* Duplicate() const = 0;
    virtual std::int32_t IndexForLevel(std::int32_t level) const = 0;

    bool IsEqualTo(const NiObject* other) const override { return NiObject::IsEqualTo(other); }
};

using NiLODDataPtr = NiPointer<NiLODData>;

// GlobalLODLevel: the process-wide override of every LOD node's choice when 0 or more.
std::int32_t GetGlobalLODLevel();
void SetGlobalLODLevel(std::int32_t level);
