#pragma once
// The font a dialog lays its controls out with and measures text in: a face of platform/gdi
// ("MS Shell Dlg" and "Arial" are DejaVu Sans) at a point size for a 96 dots-per-inch screen,
// and the dialog base units that dialog-unit positions scale by (x * baseX / 4, y * baseY / 8).
#include "platform/gdi/GdiText.h"

#include <memory>
#include <string>
#include <vector>

namespace gdi
{
class FontFace;
class TextRenderer;
} // namespace gdi

namespace dialogs
{
class DialogFont
{
public:
    // One font per face and size, kept for the process; "MS Shell Dlg" 8 pt is the default.
    static std::shared_ptr<DialogFont> Get(const std::wstring& face, int pointSize, bool bold = false);
    static std::shared_ptr<DialogFont> Default();

    DialogFont(const std::wstring& face, int pointSize, bool bold);
    ~DialogFont();
    DialogFont(const DialogFont&) = delete;
    DialogFont& operator=(const DialogFont&) = delete;

    int BaseX() const { return m_baseX; }
    int BaseY() const { return m_baseY; }
    int MapX(int dialogUnits) const;
    int MapY(int dialogUnits) const;
    // Pixel height of a line, the part above the baseline, and the em size the face is set at.
    int LineHeight() const { return m_lineHeight; }
    int Ascent() const { return m_ascent; }
    int EmPixels() const { return m_emPixels; }
    bool Bold() const { return m_bold; }
    int Measure(const std::wstring& text) const;
    // Pen positions before each character and after the last (size + 1 entries).
    std::vector<int> Offsets(const std::wstring& text) const;
    // The font for WM_SETFONT and GDI calls; null when no face is installed.
    HFONT Handle() const { return m_handle; }
    // The face the text is drawn with; null when none is installed.
    std::shared_ptr<gdi::FontFace> Face() const { return m_face; }

private:
    std::shared_ptr<gdi::FontFace> m_face;
    std::unique_ptr<gdi::TextRenderer> m_renderer;
    HFONT m_handle = nullptr;
    int m_emPixels = 11;
    int m_baseX = 6;
    int m_baseY = 13;
    int m_lineHeight = 13;
    int m_ascent = 10;
    bool m_bold = false;
};
} // namespace dialogs
