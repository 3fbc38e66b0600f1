#pragma once
// The map by which the camera and light systems find the engine object of a game object: game-
// object id to a counted scene object, 13 buckets. Its walk order (bucket by bucket, the newest
// key of a bucket first) decides which camera the master cycles to next.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiTPointerMap.h"
#include "engine/main/scene/NiAVObject.h"

#include <cstdint>

class CameraIdMap : public NiTPointerMap<std::uint32_t, NiPointer<NiAVObject>>
{
public:
    static constexpr std::uint32_t kBuckets = 13;
    CameraIdMap() : NiTPointerMap(kBuckets) {}
};
