#pragma once
// The moving light patterns under water: a short looping sequence of textures ("caust00",
// "caust01", ... in the graphic data folder "environment") stepped through on the game clock, so
// that the caustics stand still while the game is paused and follow its speed.
#include "engine/main/core/NiPointer.h"
#include "engine/main/textures/NiSourceTexture.h"

#include <cstdint>
#include <string>
#include <vector>

class CausticsFlipBook
{
public:
    CausticsFlipBook();
    virtual ~CausticsFlipBook();
    CausticsFlipBook(const CausticsFlipBook&) = delete;
    CausticsFlipBook& operator=(const CausticsFlipBook&) = delete;

    // Loads frames 0 .. count - 1 that play loopsPerSecond times a second of game time. A missing
    // frame is logged ("Failed to load texture #.") and answers false; the frames before it stay.
    bool Load(std::int32_t count, float loopsPerSecond);
    // Moves to the frame of the current game time; true when it changed (never without frames).
    bool Advance();
    // Null without frames.
    NiSourceTexture* GetCurrentTexture() const;
    void Release();

    std::int32_t GetFrameCount() const { return static_cast<std::int32_t>(m_frames.size()); }
    std::int32_t GetCurrentFrame() const { return m_currentFrame; }
    // "caust" and the number in at least two digits.
    static std::wstring FrameName(std::int32_t frame);

private:
    std::vector<NiPointer<NiSourceTexture>> m_frames;
    float m_loopsPerSecond = 1.0f;
    std::int32_t m_currentFrame = 0;
};

CausticsFlipBook* CAUSTICSFLIPBOOK();
