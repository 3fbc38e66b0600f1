/*
 * Fills in the request that describes the next picture, either a previewed screenshot or a level
 * shot; nothing is captured here. Both kinds write the same fields, so a new request replaces one
 * that has not been served yet. Only the screenshot starts the preview countdown, and it is
 * refused until Update has brought that back to 0.
 */
#include "game/services/ScreenshotHandler.h"

#include "base/Application/Application.h"
#include "base/utils/LogFormat.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/Singleton.h"
#include "game/economy/UserManager.h"

ScreenshotHandler::~ScreenshotHandler()
{
    ReleaseSingleton(this);
}

ScreenshotHandler* SCREENSHOTHANDLER()
{
    return AccessSingleton<ScreenshotHandler>();
}

bool ScreenshotHandler::RequestScreenshot()
{
    if (m_previewStepsLeft != 0)
    {
        return false;
    }
    const Application* application = GetApplication();
    name = application ? application->GetWindowTitle() : std::wstring();
    // Emptied so that the folder of an earlier level shot does not carry over.
    folder.clear();
    requested = true;
    withGui = false;
    showPreview = true;
    levelShot = false;
    m_previewStepsLeft = kPreviewSteps;
    return true;
}

void ScreenshotHandler::Update()
{
    // The preview picture joins the GUI's screen polygons with the pictures of the game; until
    // then there is nothing to count down.
    m_previewStepsLeft = 0;
}

bool ScreenshotHandler::TakeLevelShot(const std::wstring& shotFolder, const std::wstring& shotName)
{
    Application* application = GetApplication();
    if (!application)
    {
        return false;
    }
    std::wstring targetFolder = shotFolder;
    if (targetFolder.empty() && !USERMANAGER()->TryGetUserString(targetFolder, kUserNameKey))
    {
        LogConsoleFormat(LOGSOURCE(), L"No folder for the level shot");
        return false;
    }
    std::wstring targetName = shotName;
    if (targetName.empty())
    {
        std::wstring path;
        if (application->GetCurrentLocationPath(path))
        {
            GetFileTitle(targetName, path, true);
        }
        // Catches both a missing location and a path that yields an empty title.
        if (targetName.empty())
        {
            targetName = L"unknown";
        }
    }
    // The fields are written only after folder and name are settled, so a failed call leaves an
    // earlier request as it was.
    name = targetName;
    folder = targetFolder;
    requested = true;
    withGui = false;
    showPreview = false;
    levelShot = true;
    return true;
}
