#pragma once
// The sample rates a sound may have. Blocks are a quarter second of samples, so a rate below the
// lower bound gives empty blocks, and one far above any real device makes huge blocks out of a
// single damaged header field.
#include <cstdint>

constexpr std::uint32_t kMinAudioSampleRate = 1000;
constexpr std::uint32_t kMaxAudioSampleRate = 384000;

constexpr bool IsPlayableSampleRate(std::uint64_t rate)
{
    return rate >= kMinAudioSampleRate && rate <= kMaxAudioSampleRate;
}
