#pragma once
// Writes screenshots. So far the object the graphic system creates at start-up, with its file
// format and its share of device resets; saving comes with the pictures of the game.
#include <string>

class ScreenshotWriter
{
public:
    ScreenshotWriter() = default;
    ~ScreenshotWriter();
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // Nothing is saved yet, so it is never busy.
    bool IsBusy() const { return false; }
    // It holds no device objects yet: true.
    bool ResetDeviceObjects(bool release)
    {
        m_released = release;
        return true;
    }
    bool IsReleased() const { return m_released; }

    // "bmp", "jpg", "tga" or "dds".
    std::wstring format = L"bmp";

private:
    bool m_released = false;
};

ScreenshotWriter* SCREENSHOTWRITER();
