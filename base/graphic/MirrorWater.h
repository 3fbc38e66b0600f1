#pragma once
// The mirror water: the reflection of the park in its water surfaces. So far the size of its
// reflection texture and its switches; the reflection pass and its texture come with the
// pictures of the park under the mouse, the billboards and the mirror water.
#include <cstdint>

class MirrorWater
{
public:
    MirrorWater() = default;
    ~MirrorWater();
    MirrorWater(const MirrorWater&) = delete;
    MirrorWater& operator=(const MirrorWater&) = delete;

    // Flag bits.
    static constexpr std::uint16_t kScissorSupported = 0x1;
    static constexpr std::uint16_t kCapabilitiesUnknown = 0x8;
    static constexpr std::uint16_t kScissorOption = 0x20;

    // Takes the reflection texture's size (pixels per side, 0: no reflection), the device's
    // scissor capability and the "graphicsettings" keys "mirrorscissortest" and
    // "mirrorupdateinterval" (1 to 5; without the object the scissor option is on and the
    // interval stays). True.
    bool Initialize(std::uint32_t textureSize);
    // Drops what belongs to the device at shutdown.
    void Release();
    std::uint32_t GetTextureSize() const { return m_textureSize; }
    // The reflection's render target; none until the reflection pass exists, so there is
    // nothing to register with the renderer after a device reset.
    bool HasRenderTarget() const { return false; }
    bool IsInitialized() const { return m_initialized; }
    // A game object with MIRROROBJECT got its graphic: it is the one the water mirrors.
    void NoticeMirrorObject(std::uint32_t objectId) { mirrorObjectId = objectId; }

    bool switchedOn = false;
    bool enabled = false;
    bool active = false;
    std::uint16_t flags = 0;
    // The reflection is drawn every n-th update.
    std::uint32_t updateInterval = 1;
    std::uint32_t mirrorObjectId = 0;

private:
    std::uint32_t m_textureSize = 0;
    bool m_initialized = false;
};

MirrorWater* MIRRORWATER();
