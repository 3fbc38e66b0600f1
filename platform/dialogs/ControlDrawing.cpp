// Draws the dialog layer's windows with Dear ImGui draw lists, in the plain look of classic
// dialog boxes: a grey face, white fields, raised buttons and sunken frames.
#include "platform/dialogs/CommCtrl.h"
#include "platform/dialogs/ControlState.h"
#include "platform/dialogs/Controls.h"
#include "platform/dialogs/Painting.h"
#include "platform/win32/TextEncoding.h"

#include <algorithm>

namespace dialogs
{
namespace
{
// Labels longer than this are cut for drawing (a control shows a few hundred at most).
constexpr std::size_t kMostDrawnCharacters = 2048;

const ImU32 kFace = IM_COL32(240, 240, 240, 255);
const ImU32 kField = IM_COL32(255, 255, 255, 255);
// Same grey as kFace, so a disabled or read-only field blends into the dialog.
const ImU32 kFieldDisabled = IM_COL32(240, 240, 240, 255);
const ImU32 kText = IM_COL32(0, 0, 0, 255);
const ImU32 kTextDisabled = IM_COL32(109, 109, 109, 255);
const ImU32 kHighlight = IM_COL32(0, 120, 215, 255);
const ImU32 kHighlightInactive = IM_COL32(205, 205, 205, 255);
const ImU32 kHighlightText = IM_COL32(255, 255, 255, 255);
const ImU32 kBorder = IM_COL32(122, 122, 122, 255);
const ImU32 kLight = IM_COL32(255, 255, 255, 255);
const ImU32 kShadow = IM_COL32(160, 160, 160, 255);
const ImU32 kDarkShadow = IM_COL32(105, 105, 105, 255);
const ImU32 kButtonFace = IM_COL32(225, 225, 225, 255);
const ImU32 kButtonPushed = IM_COL32(204, 228, 247, 255);

struct Box
{
    ImVec2 min;
    ImVec2 max;
    float Width() const { return max.x - min.x; }
    float Height() const { return max.y - min.y; }
};

std::string Utf8(const std::wstring& text)
{
    // The limit counts wide characters, not bytes, and is applied before the conversion, so the
    // UTF-8 result can be longer than 2048 bytes.
    return win32::WideToUtf8(text.size() > kMostDrawnCharacters ? text.substr(0, kMostDrawnCharacters) : text);
}

std::wstring TitleOf(HWND window)
{
    // One unit more than the text, for the terminator GetWindowTextW writes. The call returns the
    // count without it, so the resize below drops it again.
    std::wstring text(static_cast<std::size_t>(std::min(GetWindowTextLengthW(window), 4096)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    // "&" marks the mnemonic letter; "&&" is an ampersand.
    std::wstring shown;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // Skips the marker and keeps what follows: "A&&B" becomes "A&B" and "&Save" becomes
        // "Save". An ampersand at the very end has nothing to mark and is kept.
        if (text[i] == L'&' && i + 1 < text.size())
        {
            ++i;
        }
        shown.push_back(text[i]);
    }
    return shown;
}

// Bundles the draw list with the font and size of one window. The font may be null: text calls
// then draw nothing and widths are 0, while fills and frames still work. The size also serves as
// the line height.
struct Painter
{
    DrawTarget& target;
    ImDrawList* list;
    ImFont* font;
    float size;

    void Fill(const Box& box, ImU32 colour) { list->AddRectFilled(box.min, box.max, colour); }
    void Frame(const Box& box, ImU32 colour) { list->AddRect(box.min, ImVec2(box.max.x, box.max.y), colour); }
    void Sunken(const Box& box)
    {
        // Dark lines at the top and left with light ones at the bottom and right make the box look
        // sunken. The far edges are drawn one pixel in because max lies just outside the box: a
        // box from 0 to 10 has its last pixel row at 9.
        list->AddLine(box.min, ImVec2(box.max.x - 1, box.min.y), kShadow);
        list->AddLine(box.min, ImVec2(box.min.x, box.max.y - 1), kShadow);
        list->AddLine(ImVec2(box.min.x, box.max.y - 1), ImVec2(box.max.x, box.max.y - 1), kLight);
        list->AddLine(ImVec2(box.max.x - 1, box.min.y), ImVec2(box.max.x - 1, box.max.y), kLight);
    }
    void Raised(const Box& box, bool pushed)
    {
        Fill(box, pushed ? kButtonPushed : kButtonFace);
        list->AddRect(box.min, box.max, pushed ? kHighlight : kBorder);
    }
    float TextWidth(const std::string& text) const
    {
        return font ? font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str()).x : 0.0f;
    }
    void Text(ImVec2 position, ImU32 colour, const std::string& text, const Box& clip)
    {
        if (!font || text.empty())
        {
            return;
        }
        const ImVec4 rect(clip.min.x, clip.min.y, clip.max.x, clip.max.y);
        // The clip rectangle cuts this text alone, on top of whatever clip the list already has,
        // so callers can confine a caption without pushing a clip.
        list->AddText(font, size, position, colour, text.c_str(), nullptr, 0.0f, &rect);
    }
    // Lines broken at blanks to fit the width, each aligned: 0 left, 1 centre, 2 right.
    void Paragraph(const Box& box, ImU32 colour, const std::string& text, int align, bool wrap)
    {
        if (!font)
        {
            return;
        }
        float y = box.min.y;
        const char* start = text.c_str();
        const char* end = start + text.size();
        // Goes on while a line still starts inside the box, so the last one may be cut by the
        // clip. With a height of 30 and a size of 13, lines start at 0, 13 and 26.
        while (start < end && y < box.max.y)
        {
            const char* lineEnd = std::find(start, end, '\n');
            const char* cut = lineEnd;
            if (wrap && box.Width() > 0)
            {
                cut = font->CalcWordWrapPositionA(size / font->FontSize, start, lineEnd, box.Width());
                // Nothing fitted, or the line is empty. Taking the whole line makes sure start
                // moves on; otherwise a word that does not fit would leave blank lines down to the
                // bottom of the box.
                if (cut == start)
                {
                    cut = lineEnd;
                }
            }
            const std::string line(start, cut);
            const float width = TextWidth(line);
            const float x =
                align == 1 ? box.min.x + (box.Width() - width) / 2 : (align == 2 ? box.max.x - width : box.min.x);
            Text(ImVec2(x, y), colour, line, box);
            y += size;
            start = cut;
            // Drops the blanks at a wrap so the next line does not begin with them, then at most
            // one newline. Two newlines in a row therefore still give an empty line, and an indent
            // right after a newline is kept.
            while (start < end && (*start == ' ' || *start == '\r'))
            {
                ++start;
            }
            if (start < end && *start == '\n')
            {
                ++start;
            }
        }
    }
};

void DrawStatic(Painter& p, HWND window, const Box& box)
{
    const DWORD style = WindowStyle(window);
    const ImU32 text = IsWindowEnabled(window) ? kText : kTextDisabled;
    // The type is a number held in the masked bits, not a set of flags, so it is compared as a
    // whole. The shapes below return at once; the text types fall through to the code after the
    // switch.
    switch (style & SS_TYPEMASK)
    {
    case SS_BLACKRECT:
        p.Fill(box, IM_COL32(0, 0, 0, 255));
        return;
    case SS_GRAYRECT:
        p.Fill(box, IM_COL32(128, 128, 128, 255));
        return;
    case SS_WHITERECT:
        p.Fill(box, kLight);
        return;
    case SS_BLACKFRAME:
        p.Frame(box, IM_COL32(0, 0, 0, 255));
        return;
    case SS_GRAYFRAME:
        p.Frame(box, IM_COL32(128, 128, 128, 255));
        return;
    case SS_WHITEFRAME:
        p.Frame(box, kLight);
        return;
    case SS_ETCHEDFRAME:
        p.Frame(box, kShadow);
        return;
    case SS_ETCHEDHORZ:
        p.list->AddLine(box.min, ImVec2(box.max.x, box.min.y), kShadow);
        return;
    case SS_ETCHEDVERT:
        p.list->AddLine(box.min, ImVec2(box.min.x, box.max.y), kShadow);
        return;
    // Nothing is drawn for these types here; if the target holds a canvas for the window,
    // DrawWindowTree lays it over the box afterwards.
    case SS_ICON:
    case SS_BITMAP:
    case SS_OWNERDRAW:
        return;
    default:
        break;
    }
    if (style & SS_SUNKEN)
    {
        p.Sunken(box);
    }
    const DWORD type = style & SS_TYPEMASK;
    const int align = type == SS_CENTER ? 1 : (type == SS_RIGHT ? 2 : 0);
    // Other text types break at newlines but not at the box width, so a long line is clipped at
    // the edge instead.
    const bool wrap = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT;
    Box inner = box;
    if (style & SS_CENTERIMAGE)
    {
        // Moves just the top edge, which centres the first line: in a box 23 high with size 13,
        // text starts 5 pixels down. Any further lines run on below it.
        inner.min.y = box.min.y + (box.Height() - p.size) / 2;
    }
    p.Paragraph(inner, text, Utf8(TitleOf(window)), align, wrap);
}

void DrawCheckMark(Painter& p, const Box& box)
{
    // Three points joined by two strokes. In a 13 pixel box at the origin they are (3, 6.5), (5.5,
    // 10) and (10, 3).
    const ImVec2 a(box.min.x + 3, box.min.y + box.Height() / 2);
    const ImVec2 b(box.min.x + box.Width() / 2 - 1, box.max.y - 3);
    const ImVec2 c(box.max.x - 3, box.min.y + 3);
    p.list->AddLine(a, b, kText, 2.0f);
    p.list->AddLine(b, c, kText, 2.0f);
}

void DrawButton(Painter& p, HWND window, const Box& box)
{
    // A window without button state is drawn as unchecked and not pushed, so the null tests below
    // are needed.
    const auto* state = StateAs<ButtonState>(window, ControlKind::Button);
    const DWORD style = WindowStyle(window);
    const DWORD type = style & BS_TYPEMASK;
    const bool enabled = IsWindowEnabled(window) != FALSE;
    const ImU32 text = enabled ? kText : kTextDisabled;
    const std::string caption = Utf8(TitleOf(window));
    const LRESULT check = state ? state->check : 0;
    const bool pushed = state && state->pushed;
    if (type == BS_GROUPBOX)
    {
        // The frame's top edge runs through the middle of the caption. The box is not filled,
        // because siblings drawn earlier would vanish under it.
        const float top = box.min.y + p.size / 2;
        p.Frame(Box{ImVec2(box.min.x, top), box.max}, kShadow);
        if (!caption.empty())
        {
            const float width = p.TextWidth(caption);
            // Wipes the frame line behind the caption, with 2 pixels to spare on both sides: a
            // caption 40 wide sits at 8 to 48 and the gap runs from 6 to 50. It has to come after
            // the frame and before the text.
            p.Fill(Box{ImVec2(box.min.x + 6, box.min.y), ImVec2(box.min.x + 10 + width, box.min.y + p.size)}, kFace);
            p.Text(ImVec2(box.min.x + 8, box.min.y), text, caption, box);
        }
        return;
    }
    const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    const bool checkBox = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
    // With BS_PUSHLIKE a check box or radio button skips this branch and is drawn as a push button
    // further down.
    if ((radio || checkBox) && !(style & BS_PUSHLIKE))
    {
        // The mark is 13 pixels square, or less in a lower box, and centred vertically: in a box
        // 20 high it spans 3.5 to 16.5.
        const float mark = std::min(13.0f, box.Height());
        const bool leftText = (style & BS_LEFTTEXT) != 0;
        const float markX = leftText ? box.max.x - mark : box.min.x;
        const Box markBox{ImVec2(markX, box.min.y + (box.Height() - mark) / 2),
                          ImVec2(markX + mark, box.min.y + (box.Height() + mark) / 2)};
        const ImU32 fill = enabled ? (pushed ? kButtonPushed : kField) : kFieldDisabled;
        if (radio)
        {
            const ImVec2 centre((markBox.min.x + markBox.max.x) / 2, (markBox.min.y + markBox.max.y) / 2);
            p.list->AddCircleFilled(centre, mark / 2, fill);
            p.list->AddCircle(centre, mark / 2, kBorder);
            if (check == BST_CHECKED)
            {
                p.list->AddCircleFilled(centre, mark / 4, text);
            }
        }
        else
        {
            p.Fill(markBox, fill);
            p.Frame(markBox, kBorder);
            if (check == BST_CHECKED)
            {
                DrawCheckMark(p, markBox);
            }
            else if (check == BST_INDETERMINATE)
            {
                // The third state shows as a solid block inset by 3 pixels, 7 by 7 in a full-size
                // mark.
                p.Fill(Box{ImVec2(markBox.min.x + 3, markBox.min.y + 3), ImVec2(markBox.max.x - 3, markBox.max.y - 3)},
                       kText);
            }
        }
        // The label gets the space beside the mark less a gap of 4 pixels. It is also the clip for
        // the caption, so a long one cannot run into the mark.
        const Box label = leftText ? Box{box.min, ImVec2(markBox.min.x - 4, box.max.y)}
                                   : Box{ImVec2(markBox.max.x + 4, box.min.y), box.max};
        p.Text(ImVec2(label.min.x, box.min.y + (box.Height() - p.size) / 2), text, caption, label);
        return;
    }
    // A push-like check box or radio button stays down for as long as it is checked, not just
    // while it is held.
    const bool down = pushed || ((style & BS_PUSHLIKE) && check == BST_CHECKED);
    p.Raised(box, down);
    if (type == BS_DEFPUSHBUTTON)
    {
        p.list->AddRect(box.min, box.max, kHighlight, 0.0f, 0, 2.0f);
    }
    const float width = p.TextWidth(caption);
    // The caption moves one pixel right and down with a pressed button, which makes the press
    // visible.
    const ImVec2 at(box.min.x + (box.Width() - width) / 2 + (down ? 1 : 0),
                    box.min.y + (box.Height() - p.size) / 2 + (down ? 1 : 0));
    p.Text(at, text, caption, box);
}

// Text of a field with its selection and caret; keeps the caret inside by scrolling.
void DrawFieldText(Painter& p, const DialogFont& metrics, TextEdit& edit, const Box& inner, bool focused, bool password,
                   int align, ImU32 colour)
{
    // One star for each character, so the offsets below are measured on what is drawn and the
    // caret and selection line up with the stars.
    std::wstring shown = password ? std::wstring(edit.Text().size(), L'*') : edit.Text();
    if (shown.size() > kMostDrawnCharacters)
    {
        shown.resize(kMostDrawnCharacters);
    }
    // The code needs an offset for each caret position including the end: one entry more than
    // there are characters, and so at least one for an empty text.
    const std::vector<int> offsets = metrics.Offsets(shown);
    const int total = offsets.back();
    const int width = static_cast<int>(inner.Width());
    // The caret may lie beyond the part kept for drawing, so it is limited here; the selection
    // ends are limited the same way below.
    const std::size_t caret = std::min(edit.Caret(), shown.size());
    const int caretX = offsets[caret];
    // Scrolls just far enough to show the caret and stores the result in the edit. With a width of
    // 100 and a text of 250, a caret at 180 sets the scroll to 81 and lands on pixel 99; moving it
    // back to 50 sets the scroll to 50, at the left edge. Text that fits resets the scroll.
    if (total <= width)
    {
        edit.scroll = 0;
    }
    else if (caretX - edit.scroll > width - 1)
    {
        edit.scroll = caretX - width + 1;
    }
    else if (caretX < edit.scroll)
    {
        edit.scroll = caretX;
    }
    float x = inner.min.x - static_cast<float>(edit.scroll);
    // Alignment applies to text that fits, where the scroll is 0. Longer text is placed by the
    // scroll alone.
    if (total <= width && align != 0)
    {
        x = align == 1 ? inner.min.x + (width - total) / 2.0f : inner.max.x - total;
    }
    const float y = inner.min.y + (inner.Height() - p.size) / 2;
    // The selection takes three passes: the bar, the whole text in its normal colour, then the
    // selected part again in the highlight colour. The bar needs a pushed clip since Fill has none
    // of its own and a scrolled selection can reach past the field.
    if (focused && edit.HasSelection())
    {
        const std::size_t from = std::min(edit.SelectionStart(), shown.size());
        const std::size_t to = std::min(edit.SelectionEnd(), shown.size());
        p.list->PushClipRect(inner.min, inner.max, true);
        p.Fill(Box{ImVec2(x + offsets[from], y), ImVec2(x + offsets[to], y + p.size)}, kHighlight);
        p.list->PopClipRect();
    }
    p.Text(ImVec2(x, y), colour, Utf8(shown), inner);
    if (focused && edit.HasSelection())
    {
        const std::size_t from = std::min(edit.SelectionStart(), shown.size());
        const std::size_t to = std::min(edit.SelectionEnd(), shown.size());
        // Limits the second text pass to the selection and to the field, so that the repainted
        // part does not spill over the border when it is partly scrolled out.
        const Box selected{ImVec2(std::max(inner.min.x, x + offsets[from]), inner.min.y),
                           ImVec2(std::min(inner.max.x, x + offsets[to]), inner.max.y)};
        p.Text(ImVec2(x + offsets[from], y), kHighlightText, Utf8(shown.substr(from, to - from)), selected);
    }
    if (focused)
    {
        const float cx = x + caretX;
        // The right edge counts as inside: with right-aligned text that fits, a caret at the end
        // stands exactly on inner.max.x.
        if (cx >= inner.min.x && cx <= inner.max.x)
        {
            p.list->AddLine(ImVec2(cx, y), ImVec2(cx, y + p.size), kText);
        }
    }
}

void DrawEdit(Painter& p, HWND window, const Box& box)
{
    // Not const, because DrawFieldText updates the scroll kept in the edit.
    auto* state = StateAs<EditState>(window, ControlKind::Edit);
    if (!state)
    {
        return;
    }
    const DWORD style = WindowStyle(window);
    const bool enabled = IsWindowEnabled(window) != FALSE;
    // A read-only field gets the grey background of a disabled one, but its text stays black while
    // the window is enabled.
    p.Fill(box, enabled && !(style & ES_READONLY) ? kField : kFieldDisabled);
    const bool bordered = (style & WS_BORDER) || (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    if (bordered)
    {
        p.Frame(box, kBorder);
    }
    const Box inner{ImVec2(box.min.x + 2, box.min.y + 1), ImVec2(box.max.x - 2, box.max.y - 1)};
    // Centring wins if both alignment bits are set.
    const int align = (style & ES_CENTER) ? 1 : ((style & ES_RIGHT) ? 2 : 0);
    DrawFieldText(p, *state->metrics, state->edit, inner, GetFocus() == window, (style & ES_PASSWORD) != 0, align,
                  enabled ? kText : kTextDisabled);
}

void DrawRows(Painter& p, const ItemList& items, const Box& area, int rowHeight, int highlighted, bool focused,
              bool enabled)
{
    p.list->PushClipRect(area.min, area.max, true);
    for (int i = items.Top(); i < items.Count(); ++i)
    {
        // Rows are placed relative to the first visible one: with the top at 3 and a height of 14,
        // row 5 starts 28 pixels down. A last row that fits in part is drawn and cut by the clip.
        const float y = area.min.y + static_cast<float>((i - items.Top()) * rowHeight);
        if (y >= area.max.y)
        {
            break;
        }
        const Box row{ImVec2(area.min.x, y), ImVec2(area.max.x, y + rowHeight)};
        ImU32 colour = enabled ? kText : kTextDisabled;
        // An index that matches no drawn row highlights nothing. The highlighted row takes its
        // colours from the focus alone, even in a disabled list.
        if (i == highlighted)
        {
            p.Fill(row, focused ? kHighlight : kHighlightInactive);
            colour = focused ? kHighlightText : kText;
        }
        p.Text(ImVec2(row.min.x + 2, y + (rowHeight - p.size) / 2), colour, Utf8(items.At(i)->text), row);
    }
    p.list->PopClipRect();
}

void DrawScrollBar(Painter& p, const Box& bar, int count, int visible, int top)
{
    p.Fill(bar, IM_COL32(233, 233, 233, 255));
    // In a low bar the two arrows share the height: with 20 pixels they get at most 10 each, and
    // no track is left.
    const float arrow = std::min(static_cast<float>(kScrollBarWidth), bar.Height() / 2);
    const Box up{bar.min, ImVec2(bar.max.x, bar.min.y + arrow)};
    const Box down{ImVec2(bar.min.x, bar.max.y - arrow), bar.max};
    p.Raised(up, false);
    p.Raised(down, false);
    const float cx = (bar.min.x + bar.max.x) / 2;
    p.list->AddTriangleFilled(ImVec2(cx, up.min.y + 4), ImVec2(cx - 4, up.max.y - 5), ImVec2(cx + 4, up.max.y - 5),
                              kDarkShadow);
    p.list->AddTriangleFilled(ImVec2(cx, down.max.y - 4), ImVec2(cx - 4, down.min.y + 5),
                              ImVec2(cx + 4, down.min.y + 5), kDarkShadow);
    const float track = bar.Height() - 2 * arrow;
    // No thumb when all the rows fit or the track is no longer than the smallest thumb of 8
    // pixels.
    if (count > visible && track > 8)
    {
        // The thumb's share of the track is the visible share of the rows. With a track of 100, 50
        // rows, 10 visible and the top at 20, it is 20 long and starts at 80 * 20 / 40 = 40. At
        // the last top, 40, it starts at 80 and ends flush with the track.
        const float thumb = std::max(8.0f, track * visible / count);
        const float y = bar.min.y + arrow + (track - thumb) * top / std::max(1, count - visible);
        p.Fill(Box{ImVec2(bar.min.x + 2, y), ImVec2(bar.max.x - 2, y + thumb)}, kShadow);
    }
}

void DrawListBox(Painter& p, HWND window, const Box& box)
{
    const auto* state = StateAs<ListBoxState>(window, ControlKind::ListBox);
    if (!state)
    {
        return;
    }
    const bool enabled = IsWindowEnabled(window) != FALSE;
    p.Fill(box, enabled ? kField : kFieldDisabled);
    p.Frame(box, kBorder);
    Box rows{ImVec2(box.min.x + 1, box.min.y + 1), ImVec2(box.max.x - 1, box.max.y - 1)};
    if (HasListScrollBar(window))
    {
        const Box bar{ImVec2(box.max.x - kScrollBarWidth, box.min.y), box.max};
        DrawScrollBar(p, bar, state->items.Count(), VisibleRows(window), state->items.Top());
        // Narrows the rows so that their text and highlight stop at the scroll bar.
        rows.max.x = bar.min.x;
    }
    DrawRows(p, state->items, rows, ListRowHeight(window), state->items.Selection(), GetFocus() == window, enabled);
}

void DrawComboBox(Painter& p, HWND window, const Box& box)
{
    auto* state = StateAs<ComboBoxState>(window, ControlKind::ComboBox);
    if (!state)
    {
        return;
    }
    const DWORD style = WindowStyle(window);
    const bool enabled = IsWindowEnabled(window) != FALSE;
    const bool focused = GetFocus() == window;
    // The low two bits hold the combo's kind as a number. A drop-down list has the value 3, which
    // contains the bits of both other kinds, so testing single bits would wrongly make it
    // editable.
    const bool editable = (style & 0x3) == CBS_DROPDOWN || (style & 0x3) == CBS_SIMPLE;
    p.Fill(box, enabled ? kField : kFieldDisabled);
    p.Frame(box, kBorder);
    const float arrow = 16.0f;
    const Box button{ImVec2(box.max.x - arrow, box.min.y + 1), ImVec2(box.max.x - 1, box.max.y - 1)};
    p.Raised(button, state->dropped);
    const float cx = (button.min.x + button.max.x) / 2;
    const float cy = (button.min.y + button.max.y) / 2;
    p.list->AddTriangleFilled(ImVec2(cx - 4, cy - 2), ImVec2(cx + 4, cy - 2), ImVec2(cx, cy + 3), kDarkShadow);
    const Box inner{ImVec2(box.min.x + 3, box.min.y + 2), ImVec2(button.min.x - 2, box.max.y - 2)};
    if (editable)
    {
        DrawFieldText(p, *state->metrics, state->edit, inner, focused, false, 0, enabled ? kText : kTextDisabled);
    }
    else
    {
        // A closed, focused list shows its focus by highlighting the chosen text. Once it is
        // dropped, the highlight belongs to the hot row in the list instead.
        if (focused && !state->dropped)
        {
            p.Fill(inner, kHighlight);
        }
        p.Text(ImVec2(inner.min.x + 1, inner.min.y + (inner.Height() - p.size) / 2),
               focused && !state->dropped ? kHighlightText : (enabled ? kText : kTextDisabled),
               Utf8(state->edit.Text()), inner);
    }
    if (state->dropped)
    {
        const RECT drop = ComboDropRect(window);
        const Box list{ImVec2(box.min.x + drop.left, box.min.y + drop.top),
                       ImVec2(box.min.x + drop.right, box.min.y + drop.bottom)};
        // The list goes to the overlay because p.list is clipped to the combo's own box, which
        // would cut off anything that drops outside it.
        Painter overlay{p.target, p.target.Overlay(), p.font, p.size};
        overlay.Fill(list, kField);
        overlay.Frame(list, IM_COL32(0, 0, 0, 255));
        const Box rows{ImVec2(list.min.x + 1, list.min.y + 1), ImVec2(list.max.x - 1, list.max.y - 1)};
        // Highlights the hot row rather than the selection, and passes focused and enabled as true
        // so the open list has its full colours.
        DrawRows(overlay, state->items, rows, state->metrics->LineHeight() + 1, state->hot, true, true);
    }
}

void DrawTrackbar(Painter& p, HWND window, const Box& box)
{
    const RECT channel = TrackbarChannel(window);
    const RECT thumb = TrackbarThumb(window);
    // Channel and thumb come relative to the window, so the box origin is added to both. The knob
    // is filled after the channel and lies on top of it.
    const Box track{ImVec2(box.min.x + channel.left, box.min.y + channel.top),
                    ImVec2(box.min.x + channel.right, box.min.y + channel.bottom)};
    p.Fill(track, IM_COL32(231, 234, 234, 255));
    p.Frame(track, kShadow);
    const auto* state = StateAs<TrackbarState>(window, ControlKind::Trackbar);
    const bool enabled = IsWindowEnabled(window) != FALSE;
    const Box knob{ImVec2(box.min.x + thumb.left, box.min.y + thumb.top),
                   ImVec2(box.min.x + thumb.right, box.min.y + thumb.bottom)};
    // Grey when disabled, pale while dragged, blue otherwise. The state may be null and then
    // counts as not dragged.
    p.Fill(knob, enabled ? (state && state->dragging ? kButtonPushed : IM_COL32(0, 122, 217, 255)) : kShadow);
    if (GetFocus() == window)
    {
        p.Frame(Box{box.min, ImVec2(box.max.x, box.max.y)}, kShadow);
    }
}
} // namespace

// Draws a window and then, recursively, its children; origin is the top left of its client area in
// the target. A hidden window returns early and so hides everything below it.
void DrawWindowTree(DrawTarget& target, HWND window, ImVec2 origin, bool topLevel)
{
    if (!window->visible)
    {
        return;
    }
    RECT client{};
    GetClientRect(window, &client);
    const Box box{origin, ImVec2(origin.x + client.right, origin.y + client.bottom)};
    ControlState* state = StateOf(window);
    // A window without control state has no font; the size of 13 below then merely keeps the
    // painter valid.
    ImFont* font = state ? target.FontFor(*state->metrics) : nullptr;
    Painter p{target, target.List(), font, font ? font->FontSize : 13.0f};
    p.list->PushClipRect(box.min, box.max, true);
    if (topLevel)
    {
        // A top-level window gets just a background here, whatever its kind: the dialog face, or
        // dark grey if it has no state or is a static.
        p.Fill(box, state && state->kind != ControlKind::Static ? kFace : IM_COL32(51, 51, 51, 255));
    }
    else if (state)
    {
        switch (state->kind)
        {
        case ControlKind::Static:
            DrawStatic(p, window, box);
            break;
        case ControlKind::Button:
            DrawButton(p, window, box);
            break;
        case ControlKind::Edit:
            DrawEdit(p, window, box);
            break;
        case ControlKind::ListBox:
            DrawListBox(p, window, box);
            break;
        case ControlKind::ComboBox:
            DrawComboBox(p, window, box);
            break;
        case ControlKind::Trackbar:
            DrawTrackbar(p, window, box);
            break;
        case ControlKind::Dialog:
            p.Fill(box, kFace);
            break;
        }
    }
    // The canvas covers what was drawn for the control but comes before the children, which stay
    // on top of it.
    if (ImTextureID canvas = target.Canvas(window))
    {
        p.list->AddImage(canvas, box.min, box.max);
    }
    p.list->PopClipRect();
    // The first child is on top: draw from the last.
    const std::vector<HWND> children = window->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
    {
        HWND child = *it;
        if (!IsWindow(child))
        {
            continue;
        }
        int left = 0, top = 0, right = 0, bottom = 0;
        win32::FrameInsets(child->style, left, top, right, bottom);
        // The child's position is that of its outer frame, and the insets lead to its client area:
        // a child at (10, 20) with insets of 3 in a parent at (100, 100) gets the origin (113,
        // 123).
        const ImVec2 childOrigin(origin.x + child->x + left, origin.y + child->y + top);
        // The window's own clip was popped above, so it is set again around each child. Clips
        // intersect with those already pushed, which keeps a deeper child inside all its
        // ancestors.
        p.list->PushClipRect(box.min, box.max, true);
        DrawWindowTree(target, child, childOrigin, false);
        p.list->PopClipRect();
    }
}
} // namespace dialogs
