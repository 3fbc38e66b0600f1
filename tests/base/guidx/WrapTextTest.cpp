// Wrapping text to a pixel width with a fixed-width stand-in font and with a real D3DX font.
#include "DX9RendererFixture.h"

#include "base/guidx/D3DXFontTextMeasurer.h"
#include "base/gui/drawing/TextMeasurer.h"
#include "base/gui/drawing/WrapText.h"
#include "platform/d3dx9/D3DX9Core.h"

#include <algorithm>
#include <sstream>

namespace
{
// Ten pixels a character. Like real fonts it measures a lone blank as nothing (6 between others),
// a tab as nothing alone but 4 between others, and other control characters as nothing.
class FixedWidthFont : public TextMeasurer
{
public:
    std::int32_t MeasureWidth(std::wstring_view text) override
    {
        ++calls;
        std::int32_t width = 0;
        const std::size_t first = text.find_first_not_of(L' ');
        const std::size_t last = text.find_last_not_of(L' ');
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            const wchar_t c = text[i];
            const bool inner = first != std::wstring_view::npos && i > first && i < last;
            if (c == L' ')
            {
                width += inner ? 6 : 0;
            }
            else if (c == L'\t')
            {
                width += text.size() == 1 ? 0 : 4;
            }
            else if (c >= 32)
            {
                width += 10;
            }
        }
        return width;
    }
    int calls = 0;
};

std::wstring Wrapped(std::wstring text, std::int32_t width)
{
    FixedWidthFont font;
    WrapText(text, width, font);
    return text;
}

TEST(WrapTextTest, BreaksAtTheLastBlankOrInsideAWordTooLong)
{
    struct Case
    {
        const wchar_t* text;
        std::int32_t width;
        const wchar_t* wrapped;
    };
    const Case cases[] = {
        {L"aaa bbb ccc", 45, L"aaa\nbbb\nccc"},
        {L"aaa bbb ccc", 200, L"aaa bbb ccc"},
        {L"aa bb cc dd", 66, L"aa bb\ncc dd"},
        // A word longer than the line: the character reaching the width opens the next line.
        {L"abcdefgh", 35, L"abc\ndef\ngh"},
        {L"ab abcdefgh", 35, L"ab\nabc\ndef\ngh"},
        {L"ab\ncd ef", 45, L"ab\ncd\nef"},
        {L"ab\n\ncd", 15, L"a\nb\n\nc\nd"},
        // Widths of 0 or less, and characters wider than the line: one character a line.
        {L"abc", 0, L"a\nb\nc"},
        {L"abc", -5, L"a\nb\nc"},
        {L"a b", 0, L"a\nb"},
        {L"ab", 5, L"a\nb"},
        // Zero-width characters: a tab counts its width between others, control characters none.
        {L"a\tb", 25, L"a\tb"},
        {L"a\tb", 24, L"a\t\nb"},
        {L"\x01\x02\x03\x7f", 10, L"\x01\x02\x03\n\x7f"},
        {L"", 10, L""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)) + " at " + std::to_string(c.width));
        EXPECT_EQ(Wrapped(c.text, c.width), c.wrapped);
    }
}

TEST(WrapTextTest, AnyTextWrapsWithAtMostOneBreakPerCharacter)
{
    std::wstring text;
    for (int i = 0; i < 3000; ++i)
    {
        text.push_back(static_cast<wchar_t>((i * 7919) % 300));
    }
    for (const std::int32_t width : {-100, 0, 1, 10, 37, 1000})
    {
        SCOPED_TRACE(width);
        FixedWidthFont font;
        std::wstring wrapped = text;
        WrapText(wrapped, width, font);
        std::wstring without = wrapped;
        std::erase(without, L'\n');
        std::wstring original = text;
        std::erase(original, L'\n');
        std::replace(original.begin(), original.end(), L' ', L'\n');
        std::replace(without.begin(), without.end(), L' ', L'\n');
        std::erase(original, L'\n');
        std::erase(without, L'\n');
        EXPECT_EQ(without, original) << "no character is lost or added";
        EXPECT_LE(static_cast<std::size_t>(std::count(wrapped.begin(), wrapped.end(), L'\n')), text.size());
        EXPECT_LE(font.calls, 2 + 2 * 300) << "each distinct character is measured once";
    }
}

using WrapTextFontTest = DX9RendererTest;

TEST_F(WrapTextFontTest, ARealFontsLinesStayWithinTheWidth)
{
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateFontW(Device(), -16, 0, 0, 0, FALSE, 1, 0, 0, 0x30, L"Arial", &font), D3D_OK);
    D3DXFontTextMeasurer measurer(font);
    ASSERT_GT(measurer.MeasureWidth(L"Zoo"), 0);
    EXPECT_GT(measurer.MeasureWidth(L"Zoo keeper"), measurer.MeasureWidth(L"Zookeeper"))
        << "a blank between words takes room";

    const std::wstring sentence = L"The lions sleep in the shade while the keepers carry fresh water to the enclosure";
    constexpr std::int32_t kWidth = 120;
    std::wstring text = sentence;
    WrapText(text, kWidth, measurer);
    ASSERT_NE(text.find(L'\n'), std::wstring::npos);
    std::wistringstream lines(text);
    std::wstring line;
    while (std::getline(lines, line))
    {
        EXPECT_LT(measurer.MeasureWidth(line), kWidth) << testing::PrintToString(line);
        EXPECT_NE(line.front(), L' ');
    }
    std::replace(text.begin(), text.end(), L'\n', L' ');
    EXPECT_EQ(text, sentence) << "breaks only replace blanks";

    // A word longer than the line breaks inside it.
    std::wstring word = L"Hippopotamusenclosuremaintenance";
    WrapText(word, 60, measurer);
    EXPECT_NE(word.find(L'\n'), std::wstring::npos);
    font->Release();
}
} // namespace
