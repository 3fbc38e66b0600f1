/*
 * Turns a face, point size and weight into the pixel numbers dialogs are laid out with. Get hands
 * out shared fonts from a process-wide table under a mutex, and the constructor does the measuring
 * once, so the other methods only read its results. Two modes run through the class: with an
 * installed face, widths come from the text renderer; without one, each character counts as a
 * fixed cell.
 */
#include "platform/dialogs/DialogFont.h"

#include "platform/gdi/FontRegistry.h"
#include "platform/gdi/TextRenderer.h"

#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

namespace
{
// Without any installed face, text is measured as fixed cells of the usual dialog font.
constexpr int kFallbackAdvance = 6;
} // namespace

namespace dialogs
{
std::shared_ptr<DialogFont> DialogFont::Get(const std::wstring& face, int pointSize, bool bold)
{
    // Kept for the process (never destroyed, so no font outlives the GDI objects at exit).
    static std::mutex mutex;
    static auto* const fonts = new std::map<std::tuple<std::wstring, int, bool>, std::shared_ptr<DialogFont>>();
    // The key is folded to upper case for a to z only, so "Arial" and "ARIAL" share one font.
    std::wstring key = face.empty() ? L"MS Shell Dlg" : face;
    for (wchar_t& ch : key)
    {
        ch = ch >= L'a' && ch <= L'z' ? ch - 32 : ch;
    }
    // Sizes outside 1..72 fall back to 8 before the lookup, so 0 and 100 both find the 8 point
    // entry.
    pointSize = pointSize <= 0 || pointSize > 72 ? 8 : pointSize;
    std::lock_guard<std::mutex> lock(mutex);
    auto& font = (*fonts)[{key, pointSize, bold}];
    if (!font)
    {
        font = std::make_shared<DialogFont>(face.empty() ? L"MS Shell Dlg" : face, pointSize, bold);
    }
    return font;
}

std::shared_ptr<DialogFont> DialogFont::Default()
{
    return Get(L"MS Shell Dlg", 8);
}

// The em size at 8 points is 8 * 96 / 72 = 10.67, rounded to 11. Without a face the line height is
// then 11 + 2 = 13.
DialogFont::DialogFont(const std::wstring& face, int pointSize, bool bold) : m_bold(bold)
{
    // Points to pixels on the 96 dots-per-inch screen the program lays out for.
    m_emPixels = std::max(1, static_cast<int>(std::lround(pointSize * 96.0 / 72.0)));
    m_face = gdi::FontRegistry::Instance().Find(face, bold, false);
    const int weight = bold ? FW_BOLD : FW_NORMAL;
    m_handle = CreateFontW(-m_emPixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
    if (!m_face)
    {
        m_lineHeight = m_emPixels + 2;
        m_ascent = m_emPixels;
        m_baseX = kFallbackAdvance;
        m_baseY = m_lineHeight;
        return;
    }
    m_renderer = std::make_unique<gdi::TextRenderer>(m_face, -m_emPixels, weight, false);
    m_lineHeight = std::max(1, m_renderer->Metrics().height);
    m_ascent = m_renderer->Metrics().ascent;
    // As GetDialogBaseUnits: the average width of the 52 letters, rounded, and the cell height.
    const int letters = m_renderer->MeasureLine(L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Rounds the average in integers: 340 pixels give 340 / 26 = 13, then (13 + 1) / 2 = 7, for a
    // true average of 6.54.
    m_baseX = std::max(1, (letters / 26 + 1) / 2);
    m_baseY = m_lineHeight;
}

DialogFont::~DialogFont() = default;

int DialogFont::MapX(int dialogUnits) const
{
    // With a base of 6, 50 units become 50 * 6 / 4 = 75 pixels.
    return static_cast<int>(std::lround(dialogUnits * m_baseX / 4.0));
}

int DialogFont::MapY(int dialogUnits) const
{
    return static_cast<int>(std::lround(dialogUnits * m_baseY / 8.0));
}

int DialogFont::Measure(const std::wstring& text) const
{
    if (!m_renderer)
    {
        return static_cast<int>(text.size()) * kFallbackAdvance;
    }
    return m_renderer->MeasureLine(text);
}

std::vector<int> DialogFont::Offsets(const std::wstring& text) const
{
    std::vector<int> offsets(text.size() + 1, 0);
    int pen = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        pen += m_renderer ? m_renderer->Glyph(text[i]).advance : kFallbackAdvance;
        offsets[i + 1] = pen;
    }
    return offsets;
}
} // namespace dialogs
