#pragma once
// A picture that plays a numbered sequence of frame textures found on disk by name
// ("<base>_0001", "<base>_0002", ... as ".png" or else ".tga"). Playback is driven by the
// update step: each frame stands for `framePeriod` steps. Clearing `loop` lets the current cycle
// finish and rest on frame 0; setting `running` and `loop` plays it endlessly. Frame textures
// stay the texture pool's, as a picture's texture does.
#include "base/gui/controls/Picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gui
{
class GuiTexture;

class Animation : public Picture
{
public:
    // Numbers above this are never looked for.
    static constexpr std::int32_t kMaxFrameNumber = 9999;

    // Empty, parentless, not alpha-sensitive.
    Animation();

    // Answers for its own name asked as an animation or a picture. A lookup of its name as
    // another kind is logged when warn is set.
    Component* FindChild(const std::wstring& childName, GuiTypeId type, bool createWhenMissing, bool warn) override;
    // The controllers, then one playback step while running.
    void Update() override;
    // The current frame over the picture's quad and texel rectangle, always smoothly filtered.
    void Draw() override;

    // Replaces the frames by "<folder>\<base>_NNNN" from 0001 up to the first number that has
    // neither a ".png" nor a ".tga" file.
    void LoadFrames(const std::wstring& baseName, const std::wstring& folder);
    // The pooled texture of the path (loaded when missing) as the next frame; nothing when it
    // cannot be had. The first frame also becomes the picture's texture.
    void AddFrame(const std::wstring& texturePath);
    // Replaces the frames by these pooled textures, as LoadFrames leaves an animation that found
    // them (a list rebuilt often reuses what it found once, without the file tests).
    void SetFrames(const std::vector<GuiTexture*>& textures);

    std::vector<GuiTexture*> frames;
    std::int32_t currentFrame = 0;
    std::int32_t framePeriod = 4;
    std::int32_t stepCounter = 0;
    bool running = false;
    std::int32_t frameCount = 0;
    bool loop = true;

private:
    // The texture as the next frame; the first also becomes the picture's texture.
    void AppendFrame(GuiTexture* frame);
};

// "<base>_0001" with four digits; numbers of more digits are written in full.
std::wstring NumberedFrameName(const std::wstring& baseName, std::int32_t number);
} // namespace gui
