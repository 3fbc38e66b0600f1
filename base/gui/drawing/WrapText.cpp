/*
 * Wraps in one pass over the text, adding up character widths and remembering the last blank of
 * the current line. WidthCache supplies the widths, so the font is asked about single characters
 * and not about whole lines. Line breaks already in the text start a fresh count.
 */
#include "base/gui/drawing/WrapText.h"

#include "base/gui/drawing/TextMeasurer.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

namespace
{
// Each distinct character is measured once per call.
class WidthCache
{
public:
    // A blank's width is taken between two underscores, in case the font gives none for a blank
    // alone: with "_" 8 wide and "_ _" 20 wide, a blank is 4. Both values must be set before the
    // first Measure.
    explicit WidthCache(TextMeasurer& font) : m_font(font)
    {
        m_small.fill(kUnknown);
        m_underscore = m_font.MeasureWidth(L"_");
        m_space = std::max(0, m_font.MeasureWidth(L"_ _") - 2 * m_underscore);
    }

    std::int32_t Width(wchar_t c)
    {
        const auto index = static_cast<std::uint32_t>(c);
        if (index < m_small.size())
        {
            std::int32_t& width = m_small[index];
            if (width == kUnknown)
            {
                width = Measure(c);
            }
            return width;
        }
        auto [entry, added] = m_large.try_emplace(c, 0);
        if (added)
        {
            entry->second = Measure(c);
        }
        return entry->second;
    }

private:
    // Measure clamps to 0 or more, so -1 cannot be a real width.
    static constexpr std::int32_t kUnknown = -1;

    std::int32_t Measure(wchar_t c)
    {
        const std::int32_t width = std::max(0, m_font.MeasureWidth(std::wstring_view(&c, 1)));
        if (width > 0)
        {
            return width;
        }
        if (c == L' ')
        {
            return m_space;
        }
        // A character the font measures as nothing alone may still take room between others.
        const wchar_t framed[3] = {L'_', c, L'_'};
        return std::max(0, m_font.MeasureWidth(std::wstring_view(framed, 3)) - 2 * m_underscore);
    }

    TextMeasurer& m_font;
    std::array<std::int32_t, 256> m_small{};
    std::unordered_map<wchar_t, std::int32_t> m_large;
    std::int32_t m_underscore = 0;
    std::int32_t m_space = 0;
};
} // namespace

void WrapText(std::wstring& text, std::int32_t pixelWidth, TextMeasurer& font)
{
    WidthCache widths(font);
    std::wstring wrapped;
    wrapped.reserve(text.size() + text.size() / 8);
    constexpr std::size_t kNoBlank = std::wstring::npos;
    std::int64_t lineWidth = 0;
    std::size_t lineStart = 0;
    std::size_t lastBlank = kNoBlank;
    // The line's width before its last blank, used to work out what remains after a break there.
    std::int64_t widthToBlank = 0;
    std::int64_t blankWidth = 0;
    for (const wchar_t c : text)
    {
        if (c == L'\n')
        {
            wrapped.push_back(c);
            lineWidth = 0;
            lineStart = wrapped.size();
            lastBlank = kNoBlank;
            continue;
        }
        const std::int64_t width = widths.Width(c);
        if (c == L' ')
        {
            lastBlank = wrapped.size();
            widthToBlank = lineWidth;
            blankWidth = width;
        }
        wrapped.push_back(c);
        lineWidth += width;
        // Reaching the width already breaks the line, not just passing it.
        if (lineWidth < pixelWidth)
        {
            continue;
        }
        if (lastBlank != kNoBlank)
        {
            wrapped[lastBlank] = L'\n';
            // What follows the blank moves to the next line. With 10 pixels a character and a
            // width of 50, "ab cd" reaches 50 at "d"; 50 - (20 + 10) leaves 20 for "cd".
            lineWidth -= widthToBlank + blankWidth;
            lineStart = lastBlank + 1;
            lastBlank = kNoBlank;
        }
        else if (wrapped.size() - 1 > lineStart)
        {
            // The character that reached the width opens the next line; a line's first character
            // stays on it, so no line is left empty and no character breaks twice.
            wrapped.insert(wrapped.size() - 1, 1, L'\n');
            lineWidth = width;
            lineStart = wrapped.size() - 1;
        }
    }
    text = std::move(wrapped);
}
