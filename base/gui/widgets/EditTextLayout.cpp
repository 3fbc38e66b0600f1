// The edit text's layout: characters measured one by one into lines, the caret placed on them,
// one-line scrolling, and the caret moved to a point or along the lines.
#include "base/gui/widgets/EditText.h"

#include "base/gui/core/RenderThreadWait.h"
#include "base/gui/drawing/GuiRenderer.h"

#include <algorithm>

namespace gui
{
namespace
{
// Bounds the scrolling loop in PlaceCaret, where each step costs a complete layout from the first
// visible character.
constexpr std::int32_t kMaxScrollSteps = 1000;

// The extent of one character at (x, y); a zero-width rectangle of the line height without a
// renderer to measure with.
EditTextCharLayout Measure(IGuiRenderer* renderer, wchar_t character, std::int32_t x, std::int32_t y,
                           std::int32_t lineHeight)
{
    GuiTextRect rect{x, y, x, y + lineHeight};
    if (renderer)
    {
        renderer->MeasureText(rect, &character, 1, 0);
    }
    // The line is left at 0 because only Layout knows, after its wrap test, on which line the
    // character ends up.
    return {static_cast<std::uint16_t>(character), rect.left, rect.top, rect.right, rect.bottom, 0};
}
} // namespace

// Expects a length from 0 to the present one, as resize would otherwise add blank characters.
// Text, layout and textLength change together, and both indices are pulled back so that neither
// points past the new end.
void EditText::CutText(std::int32_t length)
{
    text.resize(static_cast<std::size_t>(length));
    charLayout.resize(static_cast<std::size_t>(length));
    textLength = length;
    caretIndex = std::min(caretIndex, textLength);
    firstVisible = std::min(firstVisible, textLength);
}

// Walks from firstVisible to the end with a pen position (x, y) and a line counter, writing one
// entry per character. Entries before firstVisible are not touched and hold positions from an
// earlier pass, so readers must start at firstVisible.
bool EditText::Layout()
{
    WaitForGuiRenderThread();
    if (text.empty())
    {
        caretIndex = 0;
        firstVisible = 0;
        return true;
    }
    // A hidden field is not measured, so neither the length limit nor the line limit is applied
    // until a later layout while it is visible.
    if (!visible)
    {
        return true;
    }
    if (maxLength >= 0 && textLength > maxLength)
    {
        CutText(maxLength);
        // A maxLength of 0 empties the text. Going on would set firstVisible to textLength - 1,
        // which is -1.
        if (textLength == 0)
        {
            return true;
        }
    }
    if (lineHeight <= 0)
    {
        // Made before a renderer could measure: measured at the first layout that can.
        MeasureLineHeight();
    }
    IGuiRenderer* renderer = GetGuiRenderer();
    if (renderer)
    {
        renderer->SetFont(fontIndex);
    }
    const std::int32_t x0 = pixelX;
    const std::int32_t y0 = pixelY;
    const std::int32_t right = x0 + pixelWidth;
    // A one-line field that scrolls never wraps: its characters run on past the right edge, and
    // PlaceCaret moves firstVisible instead.
    const bool mayWrap = !IsOneLine() || !singleLineScrolling;
    if (firstVisible >= textLength)
    {
        firstVisible = textLength - 1;
    }
    // The caret never stands before the first visible character: the view moves back to it.
    caretIndex = std::clamp(caretIndex, 0, textLength);
    // With firstVisible at 5 and the caret moved to 3, the view starts at 3 again.
    firstVisible = std::clamp(firstVisible, 0, caretIndex);

    std::int32_t x = x0;
    std::int32_t y = y0;
    std::int32_t line = 1;
    std::int32_t bottom = y0;
    for (std::int32_t i = firstVisible; i < textLength; ++i)
    {
        const wchar_t character = text[static_cast<std::size_t>(i)];
        EditTextCharLayout& entry = charLayout[static_cast<std::size_t>(i)];
        if (character == L'\n')
        {
            ++line;
            if (maxLines >= 0 && line > maxLines)
            {
                CutText(i);
                break;
            }
            y += lineHeight;
            x = x0;
            entry = {static_cast<std::uint16_t>(character), x0, y, x0, y + lineHeight, line};
            bottom = std::max(bottom, entry.bottom);
            continue;
        }
        // The substitute is also what the entry records, so code that needs the real character,
        // such as the line feed tests below, has to read text and not charLayout.
        const wchar_t measured = password ? L'*' : (character == L' ' ? L',' : character);
        EditTextCharLayout rect = Measure(renderer, measured, x, y, lineHeight);
        // Touching the right edge already wraps: in a field from 10 to 110, a character 6 wide at
        // x 104 ends at 110 and moves down. It is measured again for its new place but not tested
        // again, so a character wider than the field still gets a line and the loop goes on.
        if (rect.right >= right && mayWrap)
        {
            ++line;
            if (maxLines >= 0 && line > maxLines)
            {
                CutText(i);
                return false;
            }
            y += lineHeight;
            x = x0;
            rect = Measure(renderer, measured, x, y, lineHeight);
        }
        rect.line = line;
        entry = rect;
        bottom = std::max(bottom, entry.bottom);
        x = entry.right;
    }
    // The height follows the lowest character but keeps a minimum: with a boxHeight of 30, one
    // line of 16 gives 28 and three lines give 48.
    pixelHeight = std::max(bottom - y0, boxHeight - 2);
    return true;
}

// The caret index names the gap before a character, so the caret normally takes that character's
// left edge, and after the last character its right edge. If the last one is a line feed, its
// empty rectangle already lies on the new line, and the caret shows there.
EditText::CaretPoint EditText::CaretPosition() const
{
    const std::int32_t i = std::clamp(caretIndex, 0, textLength);
    if (textLength == 0 || charLayout.size() != text.size())
    {
        return {pixelX, pixelY};
    }
    const auto at = [this](std::int32_t index) -> const EditTextCharLayout&
    { return charLayout[static_cast<std::size_t>(index)]; };
    if (i == textLength)
    {
        return {at(i - 1).right, at(i - 1).top};
    }
    if (text[static_cast<std::size_t>(i)] != L'\n')
    {
        return {at(i).left, at(i).top};
    }
    // A line feed's entry lies on the line it opens, but a caret before it belongs to the end of
    // the line above. In "ab\ncd" index 2 therefore uses the right edge of "b", and index 3 the
    // left edge of "c". The firstVisible test keeps out entries left over from an earlier layout.
    if (i >= 1 && i > firstVisible)
    {
        return {at(i - 1).right, at(i - 1).top};
    }
    // A line feed opening the shown text has nothing before it: the field's start.
    return {pixelX, pixelY};
}

void EditText::PlaceCaret()
{
    if (!caret)
    {
        return;
    }
    WaitForGuiRenderThread();
    CaretPoint point{pixelX, pixelY};
    if (!text.empty())
    {
        Layout();
        point = CaretPosition();
        if (IsOneLine() && singleLineScrolling)
        {
            // Scrolling starts over from the first character each time, so the view also moves
            // back when the text gets shorter or the caret goes left.
            firstVisible = 0;
            Layout();
            point = CaretPosition();
            const std::int32_t right = pixelX + pixelWidth;
            // Drops one character at a time on the left until the caret and 2 pixels more fit.
            // With characters 10 wide, a field from 0 to 50 and the caret at index 8, x falls from
            // 80 to 40 and the loop stops at firstVisible 4. Each step needs a new layout because
            // entries hold absolute pixels.
            for (std::int32_t step = 0; step < kMaxScrollSteps && point.x + 2 >= right; ++step)
            {
                // The caret cannot come nearer than onto the first visible character.
                if (firstVisible >= caretIndex || firstVisible >= textLength - 1)
                {
                    break;
                }
                ++firstVisible;
                Layout();
                point = CaretPosition();
            }
        }
    }
    caret->SetPixelPos(point.x + caretOffsetX, point.y + caretOffsetY, false);
    caret->SetPixelSize(caretWidth, caretHeight, true);
}

std::int32_t EditText::CaretLine() const
{
    if (textLength == 0 || charLayout.size() != text.size())
    {
        return 1;
    }
    const std::int32_t i = std::clamp(caretIndex, 0, textLength);
    if (i == textLength)
    {
        return charLayout.back().line;
    }
    if (text[static_cast<std::size_t>(i)] == L'\n')
    {
        return i >= 1 ? charLayout[static_cast<std::size_t>(i - 1)].line : 1;
    }
    return charLayout[static_cast<std::size_t>(i)].line;
}

std::int32_t EditText::FirstOfLine(std::int32_t line) const
{
    const std::int32_t count = static_cast<std::int32_t>(charLayout.size());
    for (std::int32_t i = std::max(firstVisible, 0); i < count; ++i)
    {
        if (charLayout[static_cast<std::size_t>(i)].line == line)
        {
            return i;
        }
    }
    return -1;
}

std::int32_t EditText::LastOfLine(std::int32_t line) const
{
    std::int32_t last = -1;
    const std::int32_t count = static_cast<std::int32_t>(charLayout.size());
    for (std::int32_t i = std::max(firstVisible, 0); i < count; ++i)
    {
        const std::int32_t entryLine = charLayout[static_cast<std::size_t>(i)].line;
        if (entryLine == line)
        {
            // Line numbers only rise along the text, so the search can stop at the first entry of
            // a later line.
            last = i;
        }
        else if (entryLine > line)
        {
            break;
        }
    }
    return last;
}

// Picks the line from y, then the gap between characters from x. Positions come from the last
// layout, so the text must have been laid out before; PlaceCaret at the end shows the result.
void EditText::SetCaretFromPoint(std::int32_t x, std::int32_t y)
{
    WaitForGuiRenderThread();
    const std::int32_t lastLine = textLength > 0 && !charLayout.empty() ? charLayout.back().line : 1;
    std::int32_t line = 0;
    if (y < pixelY)
    {
        line = 0;
    }
    else if (y > pixelY + pixelHeight)
    {
        line = lastLine;
    }
    else
    {
        // With pixelY 100 and a lineHeight of 16, y 120 gives 20 / 16 + 1 = 2. The max avoids
        // dividing by 0 before the height is measured, and the min sends a point below the text to
        // its last line.
        line = std::min((y - pixelY) / std::max(lineHeight, 1) + 1, lastLine);
    }

    bool placed = false;
    const std::int32_t first = FirstOfLine(line);
    if (first >= 0)
    {
        const EditTextCharLayout& opening = charLayout[static_cast<std::size_t>(first)];
        if (2 * x < opening.left + opening.right)
        {
            // A line opened by a line feed starts after it; the index of the line feed itself
            // would show the caret at the end of the line above.
            caretIndex = text[static_cast<std::size_t>(first)] == L'\n' ? first + 1 : first;
            placed = true;
        }
        const std::int32_t count = static_cast<std::int32_t>(charLayout.size());
        for (std::int32_t i = first; !placed && i < count; ++i)
        {
            const EditTextCharLayout& entry = charLayout[static_cast<std::size_t>(i)];
            if (entry.line != line)
            {
                break;
            }
            if (entry.left <= x && x <= entry.right)
            {
                // Doubling x compares with the middle without rounding: for a character from 20 to
                // 30, x 24 gives the gap before it and x 25 the gap after it.
                caretIndex = std::min(i + (2 * x >= entry.left + entry.right ? 1 : 0), textLength);
                placed = true;
            }
        }
    }
    // Reached when x lies beyond the line or the line has no entries. A one-line field then takes
    // the end of the text; otherwise the caret goes behind the line's last character, or stays put
    // if there is none.
    if (!placed)
    {
        if (IsOneLine())
        {
            caretIndex = textLength;
        }
        else if (const std::int32_t last = LastOfLine(line); last >= 0)
        {
            caretIndex = std::min(last + 1, textLength);
        }
    }
    PlaceCaret();
}

// Changes only caretIndex; the caller places the caret afterwards, as KeyPress does.
void EditText::MoveToLineStart()
{
    if (IsOneLine())
    {
        caretIndex = 0;
        return;
    }
    const std::int32_t first = FirstOfLine(CaretLine());
    if (first >= 0)
    {
        caretIndex = text[static_cast<std::size_t>(first)] == L'\n' ? first + 1 : first;
    }
}

void EditText::MoveToLineEnd()
{
    if (IsOneLine())
    {
        caretIndex = textLength;
        return;
    }
    const std::int32_t last = LastOfLine(CaretLine());
    if (last >= 0)
    {
        caretIndex = std::min(last + 1, textLength);
    }
}

void EditText::MoveLine(std::int32_t direction)
{
    CaretPoint point = CaretPosition();
    if (caret)
    {
        point = {caret->pixelX, caret->pixelY};
    }
    // Aims at the middle of the caret, one line up or down, so that small offsets do not pick the
    // wrong line. For a caret at y 100, 16 high, with lines of 18, down aims at 126. The column is
    // taken from the present caret each time, so passing through a short line loses the earlier
    // one.
    SetCaretFromPoint(point.x, point.y + caretHeight / 2 + direction * lineHeight);
}
} // namespace gui
