/*
 * Connects the cursor system to the application's start, shutdown and window procedure.
 * StartCursorSystem has to run before StartRenderCursor, since the search through the cast folders
 * uses the list that Initialize stored. Both steps log a failure and still return true, so a
 * missing cursor does not stop the start. The window procedure reaches the cursor system through
 * the two functions that AddCursorWindowHooks enters into its hooks.
 */
#include "base/graphic/cursor/CursorSystemSteps.h"

#include "base/Application/AppConfig.h"
#include "base/Application/Application.h"
#include "base/Application/ApplicationHooks.h"
#include "base/graphic/cursor/CursorSystemImpl.h"
#include "base/graphic/data/GraphicData.h"
#include "base/graphic/data/GraphicDataStartSteps.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "engine/main/render/NiRenderer.h"
#include "platform/win32/FileApi.h"

namespace
{
void SetCursorById(int id, bool force)
{
    CURSORSYSTEM()->SetCursor(id, force);
}

void SetRenderCursorOn(bool replay)
{
    CURSORSYSTEM()->SetRenderCursorOn(replay);
}
} // namespace

bool StartCursorSystem(Application& application)
{
    LogConsoleFormat(LOGSOURCE(), L"Init CursorSystem");
    if (!CURSORSYSTEM()->Initialize(application.GetWindowHandle(), application.GetCastFolders()))
    {
        LogErrorFormat(LOGSOURCE(), false, L"CURSORSYSTEM().Initialize() failed!");
    }
    // Initialize has already tried to load the standard cursor, which stands in if the wait
    // cursor's own files are missing.
    CURSORSYSTEM()->SetCursor(CursorSystemImpl::kWaitCursor, false);
    LogConsoleFormat(LOGSOURCE(), L"CURSORSYSTEM initialized");
    return true;
}

bool StartRenderCursor(Application& application)
{
    if (!NamesFile(application.GetConfig().replay))
    {
        return true;
    }
    NiRenderer* renderer = NiRenderer::GetCurrent();
    if (!renderer)
    {
        // Only a program without its renderer gets here (a failed renderer stops the start
        // earlier); the replay then plays without a drawn cursor.
        LogConsoleFormat(LOGSOURCE(), L"No renderer: the replay runs without the render cursor");
        return true;
    }
    // The graphic data answers once it runs; without it the cast folders are searched.
    CURSORSYSTEM()->SetGraphicFileLookup(SingletonExists<GraphicData>() ? &FindGraphicDataFile : &FindCastGraphicFile);
    if (!CURSORSYSTEM()->InitializeRenderCursor(application.GetScreenWidth(), renderer, application.GetScreenHeight()))
    {
        LogErrorFormat(LOGSOURCE(), false, L"CURSORSYSTEM().InitializeRenderCursor() failed!");
    }
    return true;
}

void ShutdownCursorSystem(Application&)
{
    // CURSORSYSTEM() makes the object on first use; the check keeps shutdown from creating one
    // just to release it.
    if (SingletonExists<CursorSystemImpl>())
    {
        CURSORSYSTEM()->Release();
    }
}

bool FindCastGraphicFile(const std::wstring& folder, const std::wstring& name, std::wstring& file)
{
    // The folder counts before the extension: a .dds in the first cast folder wins over a .bmp in
    // the second. The output text is written only on success.
    for (const std::wstring& castFolder : CURSORSYSTEM()->GetFolders())
    {
        for (const wchar_t* extension : {L".bmp", L".tga", L".png", L".dds"})
        {
            const std::wstring path = castFolder + L"\\" + folder + L"\\" + name + extension;
            const DWORD attributes = GetFileAttributesW(path.c_str());
            // A directory can carry a matching name, so the attributes are checked as well as the
            // existence.
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            {
                file = path;
                return true;
            }
        }
    }
    return false;
}

void AddCursorWindowHooks(WindowProcHooks& hooks)
{
    hooks.setCursor = &SetCursorById;
    hooks.setCursorReplay = &SetRenderCursorOn;
}
