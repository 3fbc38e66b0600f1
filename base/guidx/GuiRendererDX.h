#pragma once
// The GUI's Direct3D renderer: the IGuiRenderer every GUI element draws through. It owns the GUI
// fonts (TrueType files of the font folder, sized for the screen) and gathers consecutive calls
// of one kind into one batch: texts into a text sprite, images into an image sprite while their
// additive colour stays the same, lines and rectangles into one line batch while their width
// stays the same. Drawing runs on the frame's render thread; fonts are added and device loss is
// handled on the main thread while no render thread runs.
#include "base/gui/drawing/GuiRenderer.h"
#include "platform/d3dx9/D3DX9Core.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One GUI font: face, size in points at the reference screen height, slant, and its D3DX font
// (null when it could not be made).
struct GuiFont
{
    GuiFont() = default;
    GuiFont(const GuiFont&) = delete;
    GuiFont& operator=(const GuiFont&) = delete;
    ~GuiFont();

    std::wstring face;
    std::int32_t size = 0;
    bool italic = false;
    ID3DXFont* font = nullptr;
};

class GuiRendererDX : public gui::IGuiRenderer
{
public:
    enum BatchMode : std::uint8_t
    {
        kBatchNone = 0,
        kBatchText = 1,
        kBatchImage = 2,
        kBatchLine = 4
    };

    GuiRendererDX() = default;
    GuiRendererDX(const GuiRendererDX&) = delete;
    GuiRendererDX& operator=(const GuiRendererDX&) = delete;
    // Releases the fonts, sprites and line and leaves the shutdown registry.
    ~GuiRendererDX() override;

    // False without a device or when a sprite or the line cannot be made. The default font
    // becomes the current one.
    bool Initialize(IDirect3DDevice9* device, const std::wstring& fontName, std::int32_t fontSize);
    // Before a device reset: the sprites and the line go, the fonts let go of the device.
    void OnLostDevice();
    // After it: the fonts come back with their glyphs preloaded, the sprites and the line are
    // made again.
    void OnResetDevice();

    void Begin() override;
    void End() override;
    void SetViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void RestoreViewport() override;
    const std::wstring& GetFontName(std::int32_t index) const override;
    std::int32_t GetFontSize(std::int32_t index) const override;
    std::int32_t AddFont(const std::wstring& face, std::int32_t size, bool italic) override;
    bool SetFont(std::int32_t index) override;
    std::int32_t GetFont() const override { return m_fontIndex; }
    void DrawText(const gui::GuiTextRect& rect, const gui::GuiColor& color, std::uint32_t alignment,
                  const wchar_t* text, std::int32_t length) override;
    void MeasureText(gui::GuiTextRect& rect, const wchar_t* text, std::int32_t length,
                     std::uint32_t alignment) override;
    void DrawImage(const gui::GuiSpriteTransform& quad, gui::GuiTexture* texture, const gui::GuiColor& color,
                   const gui::GuiColor& addColor, const gui::GuiTexelRect* source, bool smooth) override;
    void DrawLines(const gui::GuiPoint* points, std::int32_t count, const gui::GuiColor& color, float width) override;
    void DrawRect(const gui::GuiPoint& min, const gui::GuiPoint& max, const gui::GuiColor& color, float width) override;

    IDirect3DDevice9* GetDevice() const { return m_device; }
    const D3DVIEWPORT9& GetSavedViewport() const { return m_savedViewport; }
    std::uint8_t GetBatchMode() const { return m_batchMode; }
    // Batches opened since the start (every kind); a test and the frame-rate view read it.
    std::uint64_t GetBatchCount() const { return m_batchCount; }
    std::int32_t GetFontCount() const { return static_cast<std::int32_t>(m_fonts.size()); }
    // The D3DX font of a record, null for an index that is not a font or a font not made.
    ID3DXFont* GetD3DXFont(std::int32_t index) const;
    bool IsDeviceLost() const { return m_deviceLost; }

    // The character height, in pixels, a font of `size` points gets on this screen.
    std::int32_t FontPixelHeight(std::int32_t size) const;

    // Where AddFont looks for "<face>.ttf": the run folder's "font\" (a program path).
    std::wstring fontFolder = L"font\\";

private:
    // Ends the open batch, whatever its kind.
    void EndBatch();
    // Opens the text, line (at `width`) or image batch, ending another one first.
    bool OpenTextBatch();
    bool OpenLineBatch(float width);
    bool OpenImageBatch(D3DCOLOR addColor);
    // The D3DX font of a new record; null (logged) when it cannot be made.
    ID3DXFont* CreateD3DXFont(const std::wstring& face, std::int32_t size, bool italic) const;
    bool CreateBatchObjects();
    void ReleaseBatchObjects();
    // The screen height fonts are sized for: the application's, else the saved viewport's.
    void ScreenSize(std::int32_t& width, std::int32_t& height) const;

    IDirect3DDevice9* m_device = nullptr;
    D3DVIEWPORT9 m_savedViewport{};
    std::uint8_t m_batchMode = kBatchNone;
    D3DCOLOR m_textureFactor = 0;
    std::int32_t m_fontIndex = 0;
    GuiFont* m_currentFont = nullptr;
    ID3DXSprite* m_textSprite = nullptr;
    std::vector<std::unique_ptr<GuiFont>> m_fonts;
    // Faces whose file AddFont has looked for.
    std::set<std::wstring> m_registeredFaces;
    ID3DXSprite* m_imageSprite = nullptr;
    bool m_deviceLost = false;
    ID3DXLine* m_line = nullptr;
    std::vector<D3DXVECTOR2> m_points;
    float m_lineWidth = 1.0f;
    // The filter the open image batch samples with; the batch is flushed when it changes, since
    // the sprite draws its quads only at the flush.
    DWORD m_imageFilter = 0;
    std::uint64_t m_batchCount = 0;
};

GuiRendererDX* GUIRENDERERDX();
