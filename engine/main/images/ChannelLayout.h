#pragma once
// Where each of a format's four channels lies in a packed pixel, and how many low bits an 8-bit
// value loses when it is stored there. Values are neither rounded nor bit-replicated: a 5-bit 31
// reads back as 248 and a set one-bit alpha as 128.
#include "engine/main/images/PixelFormat.h"

#include <cstdint>

class ChannelLayout
{
public:
    explicit ChannelLayout(const PixelFormat& format)
    {
        for (int c = 0; c < 4; ++c)
        {
            m_auiMask[c] = format.m_auiMask[c];
            m_auiShift[c] = format.GetChannelShift(c) & 31;
            const std::uint32_t width = format.GetChannelWidth(c);
            m_auiLoss[c] = width >= 8 ? 0 : 8 - width;
        }
    }

    std::uint32_t Pack(int channel, std::uint8_t value) const
    {
        return ((static_cast<std::uint32_t>(value) >> m_auiLoss[channel]) << m_auiShift[channel]) & m_auiMask[channel];
    }
    std::uint32_t Pack(std::uint8_t c0, std::uint8_t c1, std::uint8_t c2, std::uint8_t c3) const
    {
        return Pack(0, c0) | Pack(1, c1) | Pack(2, c2) | Pack(3, c3);
    }
    std::uint8_t Unpack(int channel, std::uint32_t pixel) const
    {
        return static_cast<std::uint8_t>(((pixel & m_auiMask[channel]) >> m_auiShift[channel]) << m_auiLoss[channel]);
    }
    std::uint32_t GetMask(int channel) const { return m_auiMask[channel]; }

private:
    std::uint32_t m_auiMask[4];
    std::uint32_t m_auiShift[4];
    std::uint32_t m_auiLoss[4];
};
