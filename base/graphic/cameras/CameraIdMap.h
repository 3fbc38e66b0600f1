#pragma once
// The maps by which the camera and light systems find the engine object of a game object: game-
// object id to a counted engine object, 13 buckets. The camera map's walk order (bucket by
// bucket, the newest key of a bucket first) decides which camera the master cycles to next.
#include "engine/main/core/NiPointer.h"
#include "engine/main/core/NiTPointerMap.h"

#include <cstdint>

class NiAVObject;

template <class T> class ObjectIdMap : public NiTPointerMap<std::uint32_t, NiPointer<T>>
{
public:
    static constexpr std::uint32_t kBuckets = 13;
    ObjectIdMap() : NiTPointerMap<std::uint32_t, NiPointer<T>>(kBuckets) {}
};

using CameraIdMap = ObjectIdMap<NiAVObject>;
