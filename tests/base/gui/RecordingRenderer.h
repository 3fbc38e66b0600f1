#pragma once
// A GUI renderer that keeps every call with its arguments, and GUI textures made in memory.
// Fonts: the face "TestFixed" measures 8 pixels a character and 16 a line, so wrapped widths are
// easy to reason about; every other face (the default "Arial" among them) measures through the
// real font path of platform/gdi, so a face that measures nothing is not hidden. As in the game's
// renderer, a font record makes its font once, at its first measurement, and keeps it. Installing the
// renderer also installs the texture factory; both are removed on destruction.
#include "base/gui/drawing/GuiRenderer.h"
#include "base/gui/drawing/GuiSpriteTransform.h"
#include "base/gui/drawing/GuiTexelRectPool.h"
#include "base/gui/drawing/GuiTexture.h"
#include "base/gui/drawing/GuiTextureFactory.h"

#include <map>
#include <string>
#include <vector>

struct HFONT__;

// A texture of width x height texels; a texel is solid where its alpha is above 0.
class TestGuiTexture : public gui::GuiTexture
{
public:
    TestGuiTexture(std::wstring name, std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> alpha);

    void Release() override;
    void OnDeviceChange(std::int32_t) override {}
    bool AcceptsKey(const std::wstring& key) const override { return key == m_name; }
    std::uint32_t GetMemorySize() const override { return m_width * m_height * 4; }
    void AddReference() override { ++m_references; }
    std::int32_t GetReferenceCount() const override { return m_references; }
    const std::wstring& GetName() const override { return m_name; }
    std::uint32_t GetWidth() const override { return m_width; }
    std::uint32_t GetHeight() const override { return m_height; }
    bool IsOpaqueAt(std::int32_t x, std::int32_t y) override;

    // Texels read by IsOpaqueAt, in order.
    std::vector<std::pair<std::int32_t, std::int32_t>> reads;

private:
    ~TestGuiTexture() override = default;

    std::wstring m_name;
    std::uint32_t m_width;
    std::uint32_t m_height;
    std::vector<std::uint8_t> m_alpha;
    std::int32_t m_references = 1;
};

struct RendererCall
{
    explicit RendererCall(std::string name) : op(std::move(name)) {}

    std::string op;
    gui::GuiTextRect rect;
    gui::GuiColor color;
    gui::GuiColor addColor;
    std::uint32_t alignment = 0;
    std::wstring text;
    std::int32_t font = -1;
    gui::GuiTexture* texture = nullptr;
    bool hasSource = false;
    gui::GuiTexelRect source;
    bool smooth = false;
    gui::GuiSpriteTransform quad;
    gui::GuiPoint min;
    gui::GuiPoint max;
    float width = 0.0f;
};

class RecordingRenderer : public gui::IGuiRenderer, public gui::GuiTextureFactory
{
public:
    static constexpr std::int32_t kFixedCharWidth = 8;
    static constexpr std::int32_t kFixedLineHeight = 16;

    // Font 0 is "TestFixed" at size 10.
    RecordingRenderer();
    RecordingRenderer(const RecordingRenderer&) = delete;
    RecordingRenderer& operator=(const RecordingRenderer&) = delete;
    ~RecordingRenderer() override;

    void Begin() override { Record("Begin"); }
    void End() override { Record("End"); }
    void SetViewport(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) override;
    void RestoreViewport() override { Record("RestoreViewport"); }
    const std::wstring& GetFontName(std::int32_t index) const override;
    std::int32_t GetFontSize(std::int32_t index) const override;
    std::int32_t AddFont(const std::wstring& face, std::int32_t size, bool italic) override;
    bool SetFont(std::int32_t index) override;
    std::int32_t GetFont() const override { return m_font; }
    void DrawText(const gui::GuiTextRect& rect, const gui::GuiColor& color, std::uint32_t alignment,
                  const wchar_t* text, std::int32_t length) override;
    void MeasureText(gui::GuiTextRect& rect, const wchar_t* text, std::int32_t length,
                     std::uint32_t alignment) override;
    void DrawImage(const gui::GuiSpriteTransform& quad, gui::GuiTexture* texture, const gui::GuiColor& color,
                   const gui::GuiColor& addColor, const gui::GuiTexelRect* source, bool smooth) override;
    void DrawLines(const gui::GuiPoint* points, std::int32_t count, const gui::GuiColor& color, float width) override;
    void DrawRect(const gui::GuiPoint& min, const gui::GuiPoint& max, const gui::GuiColor& color, float width) override;

    gui::GuiTexture* CreateColorTexture(std::uint32_t size, const gui::GuiColor& color) override;
    // The files named by AddFile; null for any other path.
    gui::GuiTexture* LoadTexture(const std::wstring& path) override;
    gui::GuiTexture* CreateTexture() override;

    // A loadable "file": width x height texels with the given alpha (row by row; empty = opaque).
    void AddFile(const std::wstring& path, std::uint32_t width, std::uint32_t height,
                 std::vector<std::uint8_t> alpha = {});
    // The pixel width of one line in a font, as MeasureText finds it.
    std::int32_t LineWidth(std::int32_t font, const std::wstring& line) const;

    // The calls of one kind, in order.
    std::vector<RendererCall> CallsOf(const std::string& op) const;
    std::vector<RendererCall> calls;
    bool recordMeasures = false;

private:
    struct Font
    {
        std::wstring face;
        std::int32_t size = 0;
        bool italic = false;
        // The platform font, made at the first measurement; freed with the renderer.
        mutable HFONT__* handle = nullptr;
    };
    struct File
    {
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::vector<std::uint8_t> alpha;
    };

    void Record(const char* op) { calls.push_back(RendererCall{op}); }

    std::vector<Font> m_fonts;
    std::int32_t m_font = 0;
    std::map<std::wstring, File> m_files;
};
