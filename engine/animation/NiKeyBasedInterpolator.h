#pragma once
// The layer under every keyframe interpolator: its keys are organised in channels (a transform
// has position, rotation and scale), each an array of one key form and content.
#include "engine/animation/NiAnimKey.h"
#include "engine/animation/NiInterpolator.h"

#include <cstdint>

class NiKeyBasedInterpolator : public NiInterpolator
{
    NI_DECLARE_TYPE_RECORD

public:
    virtual std::uint16_t ChannelCount() const = 0;
    // 0 without data.
    virtual std::uint32_t KeyCountOf(std::uint16_t channel) const = 0;
    virtual KeyForm KeyTypeOf(std::uint16_t channel) const = 0;
    // A transform gives POSCONTENT, ROTCONTENT and FLOATCONTENT for channels 0, 1 and 2, and
    // NUMKEYKINDS for any other channel.
    virtual KeyKind KeyContentOf(std::uint16_t channel) const = 0;
    // The first key, or null.
    virtual NiAnimKey* KeyArrayOf(std::uint16_t channel) const = 0;
    // The byte size of one key; 0 without data.
    virtual std::uint8_t KeyStrideOf(std::uint16_t channel) const = 0;
    // True when the channel has no keys and holds a valid constant instead.
    virtual bool UsesPoseValue(std::uint16_t channel) const = 0;

    NiAnimKey* KeyAt(std::uint32_t index, std::uint16_t channel) const
    {
        return NiAnimKey::At(KeyArrayOf(channel), index, KeyStrideOf(channel));
    }

    // The span over every channel that has keys; 0 and 0 when none has.
    void GetTimeRange(float& start, float& end) const override;

protected:
    NiKeyBasedInterpolator() = default;
};
