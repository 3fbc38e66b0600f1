/*
 * Makes the replay cursor in stages, each of which can end in null with a console line: find the
 * file, check the renderer and the file name, build the cursor, load its picture.
 */
#include "base/graphic/cursor/CursorSystemRenderCursor.h"

#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "engine/main/render/NiRenderer.h"

NiCursor* RenderCursorCache::Get(std::int32_t width, std::int32_t height, NiRenderer* renderer,
                                 GraphicFileLookup lookup)
{
    // Once made, the cursor is returned as it is; the size, renderer and lookup of later calls are
    // ignored.
    if (m_spCursor)
    {
        return m_spCursor;
    }
    std::wstring file;
    if (!lookup || !lookup(kFolder, kName, file))
    {
        LogConsoleFormat(LOGSOURCE(), L"graphic resource not found (#/#)", kFolder, kName);
        return nullptr;
    }
    if (!renderer)
    {
        LogConsoleFormat(LOGSOURCE(), L"The render cursor needs a renderer");
        return nullptr;
    }
    // Texture file names are narrow (Windows-1252); a name outside it cannot be opened.
    const std::string narrow = ToNarrow(file);
    if (ToWide(narrow) != file)
    {
        LogConsoleFormat(LOGSOURCE(), L"The render cursor's picture # has a name the texture loader cannot take", file);
        return nullptr;
    }
    NiCursorPtr cursor = new NiCursor(renderer);
    cursor->SetBounds(0, width, 0, height);
    cursor->SetHotSpot(0, 0);
    if (!cursor->SetImage(narrow.c_str()))
    {
        LogConsoleFormat(LOGSOURCE(), L"The render cursor's picture # cannot be used", file);
        return nullptr;
    }
    // Stored only after the picture has loaded, so the next call repeats a failed attempt.
    m_spCursor = cursor;
    return m_spCursor;
}
