#pragma once
// Screenshots and level shots. So far the request that the render thread's capture step serves:
// the picture's file name and folder and what kind of picture is asked for. A level shot is the
// location's preview picture, taken when the editor saves a location.
#include <cstdint>
#include <string>

class ScreenshotHandler
{
public:
    ScreenshotHandler() = default;
    virtual ~ScreenshotHandler();
    ScreenshotHandler(const ScreenshotHandler&) = delete;
    ScreenshotHandler& operator=(const ScreenshotHandler&) = delete;

    // Asks for a level shot into the folder under the name. An empty folder is the current
    // user's folder, an empty name the file title of the running location (lower case), or
    // "unknown" without one. False without a running application, and when no folder is known.
    bool TakeLevelShot(const std::wstring& folder, const std::wstring& name);

    // The player's screenshot: named after the main window's title, shown as a preview before it
    // is saved. Refused (false) while the preview of the previous one still runs.
    bool RequestScreenshot();
    // One tick of the preview countdown. Without a preview picture on screen (none is drawn yet)
    // the countdown ends at once; the render thread's capture step still serves the request.
    void Update();
    std::uint32_t GetPreviewStepsLeft() const { return m_previewStepsLeft; }
    static constexpr std::uint32_t kPreviewSteps = 8;

    // The request; the capture step clears requested once it has written the picture.
    std::wstring name;
    std::wstring folder;
    bool requested = false;
    bool withGui = false;
    bool showPreview = false;
    bool levelShot = false;

private:
    std::uint32_t m_previewStepsLeft = 0;
};

ScreenshotHandler* SCREENSHOTHANDLER();
