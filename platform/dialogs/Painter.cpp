// Draws the dialog layer's top-level windows: one software SDL renderer and one Dear ImGui
// context per window (sharing one font atlas), drawn from the message pump when something the
// window shows changed, at most every 33 ms.
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/DialogPainting.h"
#include "platform/dialogs/Painting.h"
#include "platform/gdi/FontFace.h"

#include <SDL.h>
#include <imgui.h>

#include <map>
#include <memory>

namespace dialogs
{
namespace
{
// Tool windows redraw at most 30 times a second: a redraw of a large dialog costs a few
// milliseconds of the main thread in software.
constexpr Uint32 kShortestFrameMs = 33;

// What the font atlas texture is called in draw commands; every renderer has its own copy.
char g_fontTextureMarker;
// The marker's address is the id and its value is never read. It is not null and cannot equal a
// CanvasTexture's address, so Render can tell font commands from canvas ones.
ImTextureID FontTextureId()
{
    return static_cast<ImTextureID>(&g_fontTextureMarker);
}

// One surface's copy of one window's canvas. Its address goes into draw commands as the texture
// id, so it must stay in place until Render has run.
struct CanvasTexture
{
    SDL_Texture* texture = nullptr;
    // The canvasSerial last uploaded; 0 means nothing yet, since Canvas() never uploads for a
    // window whose serial is 0.
    std::uint32_t serial = 0;
    int width = 0;
    int height = 0;
};

// The SDL and ImGui pointers are owned here without a destructor, so DestroySurface has to run
// before an entry leaves the map.
struct Surface
{
    SDL_Renderer* renderer = nullptr;
    ImGuiContext* context = nullptr;
    SDL_Texture* fontTexture = nullptr;
    // -1 matches no generation, because those count up from 0, so the first Prepare uploads the
    // font texture.
    int atlasGeneration = -1;
    std::map<HWND, std::unique_ptr<CanvasTexture>> canvases;
    bool drawn = false;
    std::uint32_t drawnSerial = 0;
    Uint32 drawnAt = 0;
    // Set when no renderer could be made. It stops a new attempt and log line on every pump, and
    // lasts until ForgetWindow drops the surface.
    bool failed = false;
};

struct Fonts
{
    std::unique_ptr<ImFontAtlas> atlas;
    int generation = 0;
    // Keyed by address, so an entry holds good only while that DialogFont lives.
    std::map<const DialogFont*, ImFont*> fonts;
    ImFont* fallback = nullptr;
};

struct State
{
    bool enabled = true;
    std::map<HWND, Surface> surfaces;
    Fonts fonts;
};

// Built on first use. No lock guards it, so the entry points have to be called from one thread.
State& S()
{
    static State state;
    return state;
}

// Inclusive first-last pairs ended by 0; a single character is a pair of equal values. The array
// is static because ImGui keeps the pointer until the atlas is built.
const ImWchar* GlyphRanges()
{
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x2027, 0x20AC, 0x20AC, 0x2122, 0x2122, 0};
    return ranges;
}

ImFontAtlas& Atlas()
{
    Fonts& fonts = S().fonts;
    if (!fonts.atlas)
    {
        fonts.atlas = std::make_unique<ImFontAtlas>();
        fonts.atlas->TexID = FontTextureId();
    }
    return *fonts.atlas;
}

// Asking for the pixels is what makes ImGui build the atlas; the result is dropped here. The
// raised generation tells each surface to fetch them again in Prepare.
void RebuildAtlas()
{
    ImFontAtlas& atlas = Atlas();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &width, &height);
    atlas.TexID = FontTextureId();
    ++S().fonts.generation;
}

// The atlas font of a dialog font, added (and the atlas rebuilt) on first use.
ImFont* AtlasFont(const DialogFont& font)
{
    Fonts& fonts = S().fonts;
    if (auto found = fonts.fonts.find(&font); found != fonts.fonts.end())
    {
        return found->second;
    }
    ImFontAtlas& atlas = Atlas();
    ImFont* added = nullptr;
    if (const std::shared_ptr<gdi::FontFace> face = font.Face())
    {
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false; // the face keeps its file bytes for the process
        config.FontNo = static_cast<int>(face->FaceIndex());
        config.OversampleH = 2;
        config.OversampleV = 1;
        const std::vector<std::uint8_t>& bytes = face->FileBytes();
        added = atlas.AddFontFromMemoryTTF(const_cast<std::uint8_t*>(bytes.data()), static_cast<int>(bytes.size()),
                                           static_cast<float>(font.LineHeight()), &config, GlyphRanges());
    }
    // Covers both a font without a face and a face ImGui could not add. The fallback is recorded
    // for the font too, so the next lookup ends at the map.
    if (!added)
    {
        if (!fonts.fallback)
        {
            fonts.fallback = atlas.AddFontDefault();
        }
        added = fonts.fallback;
    }
    fonts.fonts[&font] = added;
    RebuildAtlas();
    return added;
}

// Walks the whole tree before the frame starts, because ImGui locks the atlas between NewFrame and
// the frame's end. FontFor can then be a plain lookup.
void CollectFonts(HWND window)
{
    if (const ControlState* state = StateOf(window))
    {
        AtlasFont(*state->metrics);
    }
    for (HWND child : window->children)
    {
        CollectFonts(child);
    }
}

// Textures go before their renderer, because SDL frees a renderer's remaining textures with it and
// the pointers kept here would dangle.
void DestroySurface(Surface& surface)
{
    for (auto& [window, canvas] : surface.canvases)
    {
        if (canvas->texture)
        {
            SDL_DestroyTexture(canvas->texture);
        }
    }
    surface.canvases.clear();
    if (surface.fontTexture)
    {
        SDL_DestroyTexture(surface.fontTexture);
        surface.fontTexture = nullptr;
    }
    if (surface.context)
    {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::DestroyContext(surface.context);
        // If the destroyed context was the current one, setting it again would leave ImGui with a
        // freed pointer.
        if (previous != surface.context)
        {
            ImGui::SetCurrentContext(previous);
        }
        surface.context = nullptr;
    }
    if (surface.renderer)
    {
        SDL_DestroyRenderer(surface.renderer);
        surface.renderer = nullptr;
    }
}

class SurfaceTarget : public DrawTarget
{
public:
    SurfaceTarget(Surface& surface, ImDrawList* list, ImDrawList* overlay)
        : m_surface(surface), m_list(list), m_overlay(overlay)
    {
    }
    ImDrawList* List() override { return m_list; }
    ImDrawList* Overlay() override { return m_overlay; }
    ImFont* FontFor(const DialogFont& font) override
    {
        const auto found = S().fonts.fonts.find(&font);
        return found == S().fonts.fonts.end() ? nullptr : found->second;
    }
    // Uploads only when needed: a 120x40 canvas at serial 7 is copied once and reused until the
    // serial becomes 8, while a change to 120x60 makes a new texture first.
    ImTextureID Canvas(HWND window) override
    {
        if (window->canvasSerial == 0 || window->canvas.empty())
        {
            return nullptr;
        }
        auto& slot = m_surface.canvases[window];
        if (!slot)
        {
            slot = std::make_unique<CanvasTexture>();
        }
        CanvasTexture& canvas = *slot;
        if (!canvas.texture || canvas.width != window->canvasWidth || canvas.height != window->canvasHeight)
        {
            if (canvas.texture)
            {
                SDL_DestroyTexture(canvas.texture);
            }
            canvas.texture = SDL_CreateTexture(m_surface.renderer, SDL_PIXELFORMAT_ARGB8888,
                                               SDL_TEXTUREACCESS_STREAMING, window->canvasWidth, window->canvasHeight);
            canvas.width = window->canvasWidth;
            canvas.height = window->canvasHeight;
            // A new texture holds no canvas pixels yet, so the stored serial is reset to force the
            // upload below even if the window's serial has not moved.
            canvas.serial = 0;
            if (!canvas.texture)
            {
                return nullptr;
            }
            SDL_SetTextureBlendMode(canvas.texture, SDL_BLENDMODE_BLEND);
        }
        if (canvas.serial != window->canvasSerial)
        {
            SDL_UpdateTexture(canvas.texture, nullptr, window->canvas.data(), window->canvasWidth * 4);
            canvas.serial = window->canvasSerial;
        }
        return static_cast<ImTextureID>(&canvas);
    }

private:
    Surface& m_surface;
    ImDrawList* m_list;
    ImDrawList* m_overlay;
};

void Render(Surface& surface, ImDrawData* data)
{
    SDL_Renderer* renderer = surface.renderer;
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 240, 240, 240, 255);
    SDL_RenderClear(renderer);
    for (int n = 0; n < data->CmdListsCount; ++n)
    {
        const ImDrawList* list = data->CmdLists[n];
        const ImDrawVert* vertices = list->VtxBuffer.Data;
        const ImDrawIdx* indices = list->IdxBuffer.Data;
        for (const ImDrawCmd& command : list->CmdBuffer)
        {
            if (command.UserCallback || command.ElemCount == 0)
            {
                continue;
            }
            // ImGui gives two corners and SDL wants a size: (10, 20, 110, 50) becomes x 10, y 20,
            // 100 wide, 30 high.
            SDL_Rect clip{static_cast<int>(command.ClipRect.x), static_cast<int>(command.ClipRect.y),
                          static_cast<int>(command.ClipRect.z - command.ClipRect.x),
                          static_cast<int>(command.ClipRect.w - command.ClipRect.y)};
            if (clip.w <= 0 || clip.h <= 0)
            {
                continue;
            }
            SDL_RenderSetClipRect(renderer, &clip);
            // Stays null for a command without a texture, which SDL then fills with the vertex
            // colours alone.
            SDL_Texture* texture = nullptr;
            if (command.GetTexID() == FontTextureId())
            {
                texture = surface.fontTexture;
            }
            else if (command.GetTexID())
            {
                texture = static_cast<CanvasTexture*>(command.GetTexID())->texture;
            }
            // Indices count from the command's own vertex offset, so the base moves and the count
            // shrinks: with 70000 vertices and offset 65000, 5000 remain.
            const ImDrawVert* first = vertices + command.VtxOffset;
            SDL_RenderGeometryRaw(renderer, texture, &first->pos.x, sizeof(ImDrawVert),
                                  reinterpret_cast<const SDL_Color*>(&first->col), sizeof(ImDrawVert), &first->uv.x,
                                  sizeof(ImDrawVert), list->VtxBuffer.Size - static_cast<int>(command.VtxOffset),
                                  indices + command.IdxOffset, static_cast<int>(command.ElemCount), sizeof(ImDrawIdx));
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

bool Prepare(HWND window, Surface& surface)
{
    if (surface.failed)
    {
        return false;
    }
    SDL_Window* host = win32::GetSdlWindow(window);
    if (!host)
    {
        return false;
    }
    if (!surface.renderer)
    {
        surface.renderer = SDL_CreateRenderer(host, -1, SDL_RENDERER_SOFTWARE);
        if (!surface.renderer)
        {
            LogLine(std::string("a dialog window cannot be drawn: ") + SDL_GetError());
            surface.failed = true;
            return false;
        }
    }
    // Has to come before the generation check: a font first met here rebuilds the atlas and
    // outdates this surface's texture.
    CollectFonts(window);
    if (!surface.context)
    {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        surface.context = ImGui::CreateContext(&Atlas());
        ImGui::SetCurrentContext(surface.context);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr; // nothing of ImGui's own is ever written
        io.LogFilename = nullptr;
        // Lets one list pass 65535 vertices with 16-bit indices; Render does its part by honouring
        // VtxOffset.
        io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
        ImGui::SetCurrentContext(previous);
    }
    // A font added for another window raises the generation too, so this surface may need a new
    // texture although its own fonts are unchanged.
    if (surface.atlasGeneration != S().fonts.generation)
    {
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        Atlas().GetTexDataAsRGBA32(&pixels, &width, &height);
        if (surface.fontTexture)
        {
            SDL_DestroyTexture(surface.fontTexture);
        }
        surface.fontTexture =
            SDL_CreateTexture(surface.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
        if (surface.fontTexture)
        {
            SDL_UpdateTexture(surface.fontTexture, nullptr, pixels, width * 4);
            SDL_SetTextureBlendMode(surface.fontTexture, SDL_BLENDMODE_BLEND);
        }
        surface.atlasGeneration = S().fonts.generation;
    }
    return true;
}

bool Draw(HWND window, Surface& surface, bool present)
{
    if (!Prepare(window, surface))
    {
        return false;
    }
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(surface.renderer, &width, &height);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(surface.context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height)));
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    SurfaceTarget target(surface, ImGui::GetBackgroundDrawList(), ImGui::GetForegroundDrawList());
    DrawWindowTree(target, window, ImVec2(0, 0), true);
    ImGui::Render();
    Render(surface, ImGui::GetDrawData());
    ImGui::SetCurrentContext(previous);
    if (present)
    {
        SDL_RenderPresent(surface.renderer);
    }
    surface.drawn = true;
    surface.drawnSerial = window->visualSerial;
    surface.drawnAt = SDL_GetTicks();
    return true;
}
} // namespace

void PaintWindows()
{
    if (!S().enabled)
    {
        return;
    }
    const Uint32 now = SDL_GetTicks();
    for (HWND window : win32::PaintedTopLevelWindows())
    {
        if (!window->visible || window->minimized || !window->sdlWindow)
        {
            continue;
        }
        Surface& surface = S().surfaces[window];
        // A skipped change is not lost, as the serials still differ on the next call: drawn at
        // 1000 ms and changed at 1010, the window is redrawn from 1033 on. The unsigned difference
        // also holds when the tick count wraps.
        if (surface.drawn && (surface.drawnSerial == window->visualSerial || now - surface.drawnAt < kShortestFrameMs))
        {
            continue;
        }
        Draw(window, surface, true);
    }
}

// The handle may be a top-level window with its own surface or a child with a canvas texture in
// another's, so both places are searched.
void ForgetWindow(HWND window)
{
    auto& surfaces = S().surfaces;
    if (auto found = surfaces.find(window); found != surfaces.end())
    {
        DestroySurface(found->second);
        surfaces.erase(found);
    }
    for (auto& [top, surface] : surfaces)
    {
        if (auto canvas = surface.canvases.find(window); canvas != surface.canvases.end())
        {
            if (canvas->second->texture)
            {
                SDL_DestroyTexture(canvas->second->texture);
            }
            surface.canvases.erase(canvas);
        }
    }
}

// Stops only PaintWindows; DrawWindowNow still draws.
void SetDrawingEnabled(bool enabled)
{
    S().enabled = enabled;
}

// Draws at once, ignoring the frame interval and the visible and minimized flags, and fills pixels
// with ARGB rows of width entries each.
bool DrawWindowNow(HWND window, std::vector<std::uint32_t>& pixels, int& width, int& height)
{
    if (!IsWindow(window) || !window->painted)
    {
        return false;
    }
    Surface& surface = S().surfaces[window];
    if (!Draw(window, surface, false))
    {
        return false;
    }
    SDL_GetRendererOutputSize(surface.renderer, &width, &height);
    pixels.assign(static_cast<std::size_t>(std::max(0, width)) * std::max(0, height), 0);
    // Read before presenting, because SDL does not promise the back buffer's contents afterwards.
    const bool read =
        SDL_RenderReadPixels(surface.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
    // Draw has already recorded this frame as drawn, so PaintWindows would skip it; presenting
    // here keeps the screen in step.
    SDL_RenderPresent(surface.renderer);
    return read;
}
} // namespace dialogs
