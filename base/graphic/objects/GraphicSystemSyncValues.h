#pragma once
// The values the graphic system copies from a game object into its graphic each frame that have
// no field of the graphic's own: the synchronisation's state bits, appearance values the shader
// constants read, and what the object links to. Written only by GraphicSystemImpl::SyncGraphic
// and its helpers; the shader constants and the scene update read them.
#include "engine/main/math/NiPoint3.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct GraphicSyncValues
{
    // flags
    // Synchronised this frame; the scene update clears it for every graphic as a frame starts.
    static constexpr std::uint32_t kUpdatedThisFrame = 0x1000;
    // An actor: its snow values are its own.
    static constexpr std::uint32_t kActor = 0x80000;
    // Drawn in the open (INDOOR false or absent).
    static constexpr std::uint32_t kOutdoor = 0x2000000;
    // A private copy of the scene is shown while TEMPORARYCOPY is true.
    static constexpr std::uint32_t kTemporaryCopy = 0x1;
    // A way tile or curbstone.
    static constexpr std::uint32_t kWayTile = 0x4;
    // The object hangs at a source node (sourceNodeName is set).
    static constexpr std::uint32_t kHasSourceNode = 0x8;

    std::uint32_t flags = kOutdoor;
    // The object's range value (its visibility test in range mode 2 writes it).
    float rangeValue = 0.0f;
    NiPoint3 pivotAngles{0.0f, 0.0f, 0.0f};
    float textureWeight = 0.0f;
    float glossiness = 0.0f;
    float dehydration = 0.0f;
    float vertexAnimationScale = 0.0f;
    // FURMAXDISTANCE, or the object's unscaled fur distance: where the fur shells end.
    float furFarDistance = 0.0f;
    std::string sourceNodeName;
    std::vector<std::uint32_t> childIds;
    // The collision record whose visual the developer view shows (null: none shown).
    const void* collisionRecord = nullptr;
    // The texture layers put on the graphic: (layer id, the limb whose geometry carries it; 0 for
    // the graphic's own), so each owner's list removes only its own layers.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> layerOwners;
};
