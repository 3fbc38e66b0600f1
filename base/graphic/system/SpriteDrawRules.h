#pragma once
// The rules icons, billboards and indication sprites are drawn by: how they fade towards the end
// of their graphic's view distance, how large an icon is at a distance, and which frame of an
// animated sprite a phase shows.
#include <cstdint>

// 1 up to 0.8 of the view distance, then down to 0 at the view distance (never negative). A view
// distance of 0 or less shows nothing.
inline float SpriteFadeAlpha(float viewDistance, float distance)
{
    if (!(viewDistance > 0.0f))
    {
        return 0.0f;
    }
    if (distance <= 0.8f * viewDistance)
    {
        return 1.0f;
    }
    const float alpha = (viewDistance - distance) / (0.2f * viewDistance);
    return alpha > 0.0f ? alpha : 0.0f;
}

// distance / distanceScale within [minSize, maxSize] (maxSize 0 or less: no upper limit), then
// times both scales.
inline float IconSize(float distance, float distanceScale, float minSize, float maxSize, float iconScale,
                      float optionScale)
{
    float size = distanceScale > 0.0f ? distance / distanceScale : minSize;
    if (size < minSize)
    {
        size = minSize;
    }
    if (maxSize > 0.0f && size > maxSize)
    {
        size = maxSize;
    }
    return size * iconScale * optionScale;
}

// Frame of `frames` for a phase 0..1: rounded, with phases close to 1 on the last frame rather
// than past it. Phases outside 0..1 are held to it.
inline std::uint32_t IconFrameIndex(std::uint32_t frames, float phase)
{
    if (frames == 0)
    {
        return 0;
    }
    if (!(phase > 0.0f))
    {
        phase = 0.0f;
    }
    if (phase > 1.0f)
    {
        phase = 1.0f;
    }
    const auto frame = static_cast<std::uint32_t>(phase * static_cast<float>(frames) + 0.5f);
    return frame >= frames ? frames - 1 : frame;
}
