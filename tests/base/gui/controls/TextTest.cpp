// Texts: alignment words, the calls of a draw, wrapping in a fixed-width font, growth inside a
// scrollable container, measuring and cloning; measuring "Arial" through the real font path.
#include "DrawFixture.h"

#include "base/gui/controls/Text.h"
#include "base/gui/core/StdValues.h"

using namespace gui;

namespace
{
// Fixture for the text tests. Font handle 0 has fixed metrics in the recording renderer, so line
// breaks and heights can be worked out by hand: 8 pixels a character and 16 pixels a line.
class TextTest : public GuiDrawTest
{
protected:
    // A fit text of the fixed-width font (8 pixels a character) at (0, 0, width, 100).
    Text* MakeText(Container* parent, std::int32_t width)
    {
        auto* text = new Text(parent);
        text->SetPixelRect(0, 0, width, 100, true);
        text->SetFontHandle(0);
        // The fit bit is what makes SetText wrap. A test that wants no wrapping replaces these
        // flags before it sets the text, as the noclip case below does.
        text->SetAlignmentFlags(kAlignLeft | kAlignTop | kAlignFit);
        return text;
    }
};
} // namespace

TEST_F(TextTest, AlignmentWordsGiveTheFlags)
{
    struct Case
    {
        const wchar_t* horizontal;
        const wchar_t* vertical;
        const wchar_t* clipping;
        std::uint32_t flags;
    };
    // The flags are sums of one value for each word: left and middle give 12, center and bottom 3,
    // right and top 48, fit 64, noclip 128. So the second row is 48 + 128 = 176 and the third 3 +
    // 64 = 67. An unknown or empty word falls back to left, middle or fit, which is why "clip" and
    // the capitalised words all end at 12 + 64 = 76.
    const Case cases[] = {
        {L"left", L"middle", L"clip", 76},
        {L"right", L"top", L"noclip", 176},
        {L"center", L"bottom", L"fit", 67},
        {L"Right", L"Top", L"NoClip", 76}, // words compare exactly
        {L"", L"", L"", 76},
    };
    auto* text = new Text(Gui());
    for (const Case& c : cases)
    {
        text->SetTextAlignment(c.horizontal, c.vertical, c.clipping);
        EXPECT_EQ(text->alignment, c.flags) << c.horizontal << " " << c.vertical << " " << c.clipping;
    }
    // A new text starts with the house style's words ("left", "center", "fit").
    EXPECT_EQ(Text().alignment, 76u);
}

TEST_F(TextTest, DrawsTheShadowOnePixelRightAndDownBeforeTheText)
{
    auto* parent = new Container(Gui(), GuiTypeContainer);
    // White leaves red, green and blue alone, so the half alpha is the only mark of the parent: an
    // own alpha of 1.0 has to come out as 0.5 in both draws.
    parent->SetColor(1.0f, 1.0f, 1.0f, 0.5f, true);
    auto* text = new Text(parent);
    text->SetPixelRect(10, 20, 200, 30, true);
    text->SetText(L"Hello", true);
    // 2.0 and -1.0 lie outside the colour range and must reach the renderer as 1.0 and 0.0.
    text->SetTextColors({2.0f, 0.5f, -1.0f, 1.0f}, {0.2f, 0.4f, 0.6f, 1.0f});

    Gui()->Draw();
    const std::vector<RendererCall> draws = renderer.CallsOf("DrawText");
    ASSERT_EQ(draws.size(), 2u);
    // Rectangles hold left, top, right and bottom. The text at (10, 20) with size 200 x 30 ends at
    // (210, 50), and the shadow adds one pixel to all four edges.
    EXPECT_EQ(draws[0].rect, (GuiTextRect{11, 21, 211, 51}));
    EXPECT_EQ(draws[0].color, (GuiColor{0.2f, 0.4f, 0.6f, 0.5f})) << "the shadow follows the parent's colour";
    EXPECT_EQ(draws[1].rect, (GuiTextRect{10, 20, 210, 50}));
    EXPECT_EQ(draws[1].color, (GuiColor{1.0f, 0.5f, 0.0f, 0.5f})) << "the text colour is clamped";
    EXPECT_EQ(draws[1].text, L"Hello");
    EXPECT_EQ(draws[1].alignment, text->alignment);
    EXPECT_TRUE(renderer.CallsOf("DrawImage").empty()) << "no background unless asked for";

    // Without the shadow, with a background: the fill first, then the text once.
    renderer.calls.clear();
    text->drawShadow = false;
    text->drawsBackground = true;
    text->ownBackgroundColor = {0.0f, 0.0f, 1.0f, 1.0f};
    // The background colour was written straight into its field, so the inherited colours are
    // recomputed by hand before the next draw.
    text->UpdateInheritedColor();
    Gui()->Draw();
    // The fill sits at index 1 and the text at index 2, with one other call before and one after
    // them. A shadow still being drawn would make it five calls.
    ASSERT_EQ(renderer.calls.size(), 4u);
    EXPECT_EQ(renderer.calls[1].op, "DrawImage");
    EXPECT_EQ(renderer.calls[1].texture, Gui()->fillTexture);
    EXPECT_EQ(renderer.calls[2].op, "DrawText");
}

TEST_F(TextTest, WrapsOncePerSetTextAtTheLastBlankOrInsideALongWord)
{
    struct Case
    {
        std::int32_t width;
        const wchar_t* text;
        const wchar_t* wrapped;
    };
    // A line must stay below the width, so 48 pixels hold five characters (40 pixels), not six.
    // "hello world" breaks at its blank, which the line break replaces. "abcdefghij" has no blank,
    // so a break is inserted and the text grows from 10 to 11 characters. In the third row "cd ef"
    // is exactly five characters, which fits only because the count starts again after the
    // existing break.
    const Case cases[] = {
        {48, L"hello world", L"hello\nworld"},
        {48, L"abcdefghij", L"abcde\nfghij"}, // longer than the width: broken before the 6th
        {48, L"ab\ncd ef", L"ab\ncd ef"},     // an existing break starts a new line
        {200, L"short", L"short"},
        {48, L"", L""},
    };
    for (const Case& c : cases)
    {
        Text* text = MakeText(Gui(), c.width);
        text->SetText(c.text, true);
        EXPECT_EQ(text->text, c.wrapped) << c.text;
        // The stored length has to follow the wrapped text, since a break inside a word adds a
        // character.
        EXPECT_EQ(text->textLength, static_cast<std::int32_t>(text->text.size()));
        EXPECT_FALSE(text->needsWrap);
    }

    // A later width does not wrap again; a new text does.
    Text* text = MakeText(Gui(), 48);
    text->SetText(L"hello world", true);
    // At 400 pixels all 11 characters (88 pixels) would fit on one line, yet the old break stays
    // because wrapping belongs to SetText and not to resizing.
    text->SetPixelSize(400, 100, true);
    EXPECT_EQ(text->text, L"hello\nworld");
    text->SetText(L"hello there", true);
    EXPECT_EQ(text->text, L"hello there");

    // Without the fit bit nothing wraps.
    Text* noclip = MakeText(Gui(), 48);
    noclip->SetAlignmentFlags(kAlignLeft | kAlignTop | kAlignNoClip);
    noclip->SetText(L"hello world", true);
    EXPECT_EQ(noclip->text, L"hello world");
}

TEST_F(TextTest, AFitTextGrowsOnlyInsideAScrollableContainer)
{
    auto* scrolling = new Container(Gui(), GuiTypeScrollableContainer);
    Text* inside = MakeText(scrolling, 48);
    inside->SetText(L"one two three four", true);
    // "one two" would need 7 x 8 = 56 pixels, more than 48, so each word gets its own line. Four
    // lines of 16 pixels make the height 64, which is less than the 100 it was made with: the
    // height follows the content in both directions.
    EXPECT_EQ(inside->text, L"one\ntwo\nthree\nfour");
    EXPECT_EQ(inside->pixelHeight, 4 * RecordingRenderer::kFixedLineHeight);

    Text* outside = MakeText(Gui(), 48);
    outside->SetText(L"one two three four", true);
    EXPECT_EQ(outside->pixelHeight, 100);
}

TEST_F(TextTest, AVeryLongTextWrapsAndDraws)
{
    std::wstring words;
    for (int i = 0; i < 900; ++i)
    {
        words += L"word" + std::to_wstring(i % 10) + L" ";
    }
    // The run of 500 letters has no blank, so after the many breaks at blanks this part must be
    // broken inside the word.
    words += std::wstring(500, L'x');
    Text* text = MakeText(Gui(), 120);
    text->SetText(words, true);
    std::size_t start = 0;
    std::int32_t lines = 0;
    // The last line has no break after it, so find gives npos and the minimum turns that into the
    // text's size. Start then moves one past the size, which ends the loop.
    while (start <= text->text.size())
    {
        const std::size_t end = std::min(text->text.find(L'\n', start), text->text.size());
        EXPECT_LT(static_cast<std::int32_t>(end - start) * RecordingRenderer::kFixedCharWidth, 120);
        ++lines;
        start = end + 1;
    }
    // At 120 pixels a line holds at most 14 characters. Two words with their blank take 11 and
    // three would take 17, so 900 words give about 450 lines, and the long run adds some 36 more.
    EXPECT_GT(lines, 300);
    Gui()->Draw();
    EXPECT_EQ(renderer.CallsOf("DrawText").back().text.size(), text->text.size());
}

TEST_F(TextTest, SetTextWithTheSameTextChangesNothing)
{
    Text* text = MakeText(Gui(), 48);
    text->SetText(L"hello world", true);
    text->needsWrap = false;
    // Puts the unwrapped text back, so that the next SetText gets exactly what is stored. Had it
    // not stopped at equal texts, it would have wrapped this one to "hello\nworld" again.
    text->text = L"hello world";
    text->SetText(L"hello world", true);
    EXPECT_FALSE(text->needsWrap);
    EXPECT_EQ(text->text, L"hello world") << "not wrapped again";
}

TEST_F(TextTest, MeasureSizeToTextAndClone)
{
    auto* text = new Text(Gui());
    text->SetPixelRect(30, 40, 500, 100, true);
    text->SetFontHandle(0);
    text->SetText(L"abc\nabcdef", true);
    GuiTextRect measured;
    text->MeasureText(&measured);
    // The longer line, "abcdef", sets the width and the two lines set the height. The result
    // starts at the text's own position and ignores its 500 x 100 size.
    EXPECT_EQ(measured, (GuiTextRect{30, 40, 30 + 6 * 8, 40 + 2 * 16}));
    text->SizeToText();
    EXPECT_EQ(text->pixelWidth, 48);
    EXPECT_EQ(text->pixelHeight, 32);
    EXPECT_EQ(text->pixelX, 30);

    text->SetTextColors({1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
    text->name = L"caption";
    // The copy has no parent, so the test owns it through the unique_ptr.
    std::unique_ptr<Text> copy(text->Clone());
    EXPECT_EQ(copy->parent, nullptr);
    EXPECT_EQ(copy->text, text->text);
    EXPECT_EQ(copy->name, L"caption");
    EXPECT_EQ(copy->ownColor, text->ownColor) << "a cloned text keeps its colours";
    EXPECT_EQ(copy->ownShadowColor, text->ownShadowColor);
    EXPECT_EQ(copy->alignment, text->alignment);
    EXPECT_EQ(copy->pixelWidth, 48);

    // Linked texts match by their text.
    auto* other = new Text(Gui());
    copy->linked = other;
    EXPECT_FALSE(copy->MatchesLinked());
    other->SetText(copy->text, false);
    EXPECT_TRUE(copy->MatchesLinked());
    copy->linked = nullptr;
}

TEST_F(TextTest, TheHouseFontMeasuresThroughTheRealFontPath)
{
    // "Arial" is not on the machine; the font layer's stand-in must still give it width.
    auto* text = new Text(Gui());
    text->SetPixelRect(0, 0, 400, 40, true);
    // This font does not have the fixed metrics of handle 0, so the test asks only for a positive
    // width and not for an exact one.
    text->SetFont(STDVALUES()->GetFontName(), STDVALUES()->fontSize);
    EXPECT_EQ(renderer.GetFontName(text->font), L"Arial");
    text->SetText(L"Menagerie", true);
    GuiTextRect measured;
    text->MeasureText(&measured);
    EXPECT_GT(measured.right - measured.left, 0);
}
