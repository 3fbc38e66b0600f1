#include "engine/animation/NiKeyBasedInterpolator.h"

#include <cfloat>

NI_IMPLEMENT_TYPE_RECORD(NiKeyBasedInterpolator, NiInterpolator)

void NiKeyBasedInterpolator::GetTimeRange(float& start, float& end) const
{
    start = FLT_MAX;
    end = -FLT_MAX;
    const std::uint16_t channels = ChannelCount();
    for (std::uint16_t channel = 0; channel < channels; ++channel)
    {
        const NiAnimKey* keys = KeyArrayOf(channel);
        const std::uint32_t count = KeyCountOf(channel);
        // A count without an array (or an array without a count) names no key that can be read.
        if (!keys || count == 0)
        {
            continue;
        }
        const float first = keys->m_fTime;
        const float last = NiAnimKey::At(keys, count - 1, KeyStrideOf(channel))->m_fTime;
        start = first < start ? first : start;
        end = last > end ? last : end;
    }
    if (start == FLT_MAX && end == -FLT_MAX)
    {
        start = 0.0f;
        end = 0.0f;
    }
}
