#pragma once
// The mouse cursor of the current interaction. The window's own cursor is replaced by the game's
// cursor files, chosen by a small id (arrow, hover, pressed, wait, sell, zoom, build up or down
// and so on), searched as "<cast folder>\cursor\<name>.cur", then ".ani", in every cast folder in
// order and read once per id; an id whose files are missing shows the standard cursor (id 2).
// A hidden cursor (id 0) is shown again only by a forced call. Beside it, an engine-drawn cursor
// follows the replayed mouse while recorded input plays (CursorSystemRenderCursor.h).
#include "base/graphic/cursor/CursorSystemRenderCursor.h"
#include "platform/win32/WindowApi.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class NiRenderer;

// What the GUI and the window procedure need of the cursor system.
class CursorSystem
{
public:
    virtual ~CursorSystem() = default;
    virtual void SetCursor(std::int32_t id, bool force) = 0;
};

class CursorSystemImpl : public CursorSystem
{
public:
    // The cursors the system shows for work in progress and afterwards.
    static constexpr std::int32_t kStandardCursor = 2;
    static constexpr std::int32_t kWaitCursor = 5;

    static constexpr std::int32_t kHidden = 0;
    static constexpr std::int32_t kStandard = 2;
    static constexpr std::int32_t kStartId = 20;

    CursorSystemImpl();
    ~CursorSystemImpl() override;
    CursorSystemImpl(const CursorSystemImpl&) = delete;
    CursorSystemImpl& operator=(const CursorSystemImpl&) = delete;

    // The file title searched for an id; null for an id without a cursor (0, 1, 20 and above,
    // negative).
    static const wchar_t* GetCursorFileName(std::int32_t id);

    // Releases what an earlier call loaded, takes the folders in order, clears the window class's
    // cursor (so the system does not put its own back on every mouse move) and shows the standard
    // cursor. Always true.
    bool Initialize(HWND window, const std::vector<std::wstring>& folders);
    void SetCursor(std::int32_t id, bool force) override;

    // Makes the render cursor for a screen of width x height with the renderer and places it at
    // (320, 240); false when no cursor could be made. The graphic resource is looked up through
    // the lookup given with SetGraphicFileLookup.
    bool InitializeRenderCursor(std::int32_t width, NiRenderer* renderer, std::int32_t height);
    // Render thread, once per frame after the interface: shows the render cursor at the mouse
    // position while it is switched on and exists.
    void RenderCursor(std::int32_t x, std::int32_t y);
    void SetRenderCursorOn(bool on) { m_renderCursorOn = on; }
    bool IsRenderCursorOn() const { return m_renderCursorOn; }
    NiCursor* GetRenderCursor() const { return m_spRenderCursor; }
    void SetGraphicFileLookup(GraphicFileLookup lookup) { m_graphicLookup = lookup; }

    // Releases the render cursor, destroys every loaded cursor and forgets the folders.
    void Release();

    const std::vector<std::wstring>& GetFolders() const { return m_folders; }
    // The handle shown for an id so far; null when the id was not shown yet.
    HCURSOR GetLoadedCursor(std::int32_t id) const;
    HCURSOR GetStandardCursor() const { return m_standardCursor; }

    // Read directly by callers that put the cursor back after a temporary change.
    std::int32_t currentId = kStartId;
    std::int32_t previousId = kStartId;

private:
    HCURSOR LoadCursorFile(const wchar_t* name) const;

    NiCursorPtr m_spRenderCursor;
    std::atomic<bool> m_renderCursorOn{false};
    std::vector<std::wstring> m_folders;
    std::map<std::int32_t, HCURSOR> m_loadedCursors;
    HCURSOR m_standardCursor = nullptr;
    RenderCursorCache m_renderCursorCache;
    GraphicFileLookup m_graphicLookup = nullptr;
};

CursorSystemImpl* CURSORSYSTEM();
