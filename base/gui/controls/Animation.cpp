/*
 * Loads a sequence of frame textures and plays it by counting update steps. LoadFrames and
 * SetFrames empty the list and refill it through AppendFrame, which keeps frames and frameCount in
 * step; Update advances currentFrame and Draw shows that frame. Reloading leaves running and loop
 * alone, so a playing animation goes on from frame 0 of the new list.
 */
#include "base/gui/controls/Animation.h"

#include "base/gui/drawing/GuiRenderer.h"
#include "base/gui/drawing/GuiTextureManager.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"

namespace gui
{
std::wstring NumberedFrameName(const std::wstring& baseName, std::int32_t number)
{
    std::wstring digits = std::to_wstring(number);
    if (digits.size() < 4)
    {
        // For 42 two zeros are inserted, giving 0042. The size test keeps the unsigned subtraction
        // from wrapping around for longer numbers.
        digits.insert(0, 4 - digits.size(), L'0');
    }
    return baseName + L"_" + digits;
}

Animation::Animation() : Picture(GuiTypeAnimation, nullptr)
{
    alphaSensitive = false;
}

Component* Animation::FindChild(const std::wstring& childName, GuiTypeId type, bool, bool warn)
{
    if (name != childName)
    {
        return nullptr;
    }
    if (type == GuiTypeAnimation || type == GuiTypePicture)
    {
        return this;
    }
    if (warn)
    {
        LogDebugWString(LOGSOURCE(), L"Gui problem. Could not get #", childName);
    }
    return nullptr;
}

void Animation::Update()
{
    Picture::Update();
    if (!running)
    {
        return;
    }
    // With framePeriod 4 and three frames a cycle takes 12 steps: on the twelfth currentFrame
    // reaches 3, returns to 0 and, without loop, playback stops there.
    if (++stepCounter >= framePeriod)
    {
        ++currentFrame;
        stepCounter = 0;
    }
    // This also holds with no frames at all, so an empty animation without loop stops on its first
    // running step.
    if (currentFrame >= frameCount)
    {
        currentFrame = 0;
        if (!loop)
        {
            running = false;
        }
    }
}

void Animation::Draw()
{
    // The index is checked against the list itself, since currentFrame and frameCount are public
    // and can be set from outside.
    if (!visible || frameCount == 0 || !texture || !quadHandle || currentFrame < 0 ||
        currentFrame >= static_cast<std::int32_t>(frames.size()))
    {
        return;
    }
    if (IGuiRenderer* renderer = GetGuiRenderer())
    {
        renderer->DrawImage(*quadHandle, frames[static_cast<std::size_t>(currentFrame)], effectiveColor,
                            effectiveAddColor, texelRect, true);
    }
}

void Animation::LoadFrames(const std::wstring& baseName, const std::wstring& folder)
{
    frames.clear();
    currentFrame = 0;
    frameCount = 0;
    // A null texture makes AppendFrame hand the first new frame to SetTexture.
    texture = nullptr;
    const std::wstring prefix = !folder.empty() && folder.back() == L'\\' ? folder : folder + L"\\";
    for (std::int32_t number = 1; number <= kMaxFrameNumber; ++number)
    {
        const std::wstring stem = prefix + NumberedFrameName(baseName, number);
        if (FileExists(stem + L".png"))
        {
            AddFrame(stem + L".png");
        }
        else if (FileExists(stem + L".tga"))
        {
            AddFrame(stem + L".tga");
        }
        else
        {
            // The first gap ends the search: with 0001, 0002 and 0004 on disk, two files are
            // tried. A file that exists but yields no texture does not end it; AddFrame leaves it
            // out and the later frames move up.
            break;
        }
    }
}

void Animation::AddFrame(const std::wstring& texturePath)
{
    if (GuiTexture* frame = GUITEXTUREMANAGER()->LoadTexture(texturePath))
    {
        AppendFrame(frame);
    }
}

void Animation::AppendFrame(GuiTexture* frame)
{
    if (!texture)
    {
        SetTexture(frame, 1.0f, 1.0f);
    }
    frames.push_back(frame);
    ++frameCount;
}

// The list must not be this animation's own frames member, which is cleared before the list is
// read.
void Animation::SetFrames(const std::vector<GuiTexture*>& textures)
{
    frames.clear();
    currentFrame = 0;
    frameCount = 0;
    texture = nullptr;
    for (GuiTexture* frame : textures)
    {
        // Null entries are left out, so frameCount can be smaller than the given list.
        if (frame)
        {
            AppendFrame(frame);
        }
    }
}
} // namespace gui
