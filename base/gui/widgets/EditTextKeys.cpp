// The edit text's keys and characters: insertion and deletion under the limits, the caret keys,
// Enter and Escape.
#include "base/gui/widgets/EditText.h"

#include "base/gui/core/RenderThreadWait.h"

#include <algorithm>

namespace gui
{
namespace
{
// Character codes and key codes share these numbers: 46 is Delete in KeyPress, but in KeyPressChar
// the same 46 is a full stop and must be inserted as text. That is why only KeyPress tests
// kDelete, while backspace is taken as a character.
constexpr std::uint16_t kBackspace = 8;
constexpr std::uint16_t kLineFeed = 10;
constexpr std::uint16_t kEnter = 13;
constexpr std::uint16_t kEscape = 27;
constexpr std::uint16_t kEnd = 35;
constexpr std::uint16_t kHome = 36;
constexpr std::uint16_t kLeft = 37;
constexpr std::uint16_t kUp = 38;
constexpr std::uint16_t kRight = 39;
constexpr std::uint16_t kDown = 40;
constexpr std::uint16_t kDelete = 46;
} // namespace

// The caret goes first because PlaceCaret may lay the text out again and change pixelHeight; the
// parent and the listeners then find the final size.
void EditText::FinishEdit()
{
    PlaceCaret();
    if (parent)
    {
        parent->ChildrenChanged();
    }
    PostEvent(GuiEventEditChanged);
}

void EditText::Insert(std::uint16_t character)
{
    // A full field drops the character silently: no layout, no event. A negative maxLength means
    // no limit.
    if (maxLength >= 0 && textLength >= maxLength)
    {
        return;
    }
    WaitForGuiRenderThread();
    caretIndex = std::clamp(caretIndex, 0, textLength);
    // A one-line field gets its text back when the character does not fit.
    const bool oneLine = maxLines == 1;
    std::wstring oldText;
    std::vector<EditTextCharLayout> oldLayout;
    const std::int32_t oldCaret = caretIndex;
    const std::int32_t oldFirstVisible = firstVisible;
    if (oneLine)
    {
        oldText = text;
        oldLayout = charLayout;
    }
    // Text and charLayout grow at the same index, since Layout writes charLayout[i] for text[i]
    // and the caret code expects equal sizes. The blank entry is filled by the Layout call below.
    text.insert(text.begin() + caretIndex, static_cast<wchar_t>(character));
    charLayout.insert(charLayout.begin() + caretIndex, EditTextCharLayout{});
    textLength = static_cast<std::int32_t>(text.size());
    ++caretIndex;
    // Layout stands first in the condition so that it runs for every field. When it fails it has
    // already cut the text, so a one-line field needs the saved copies, while a field of several
    // lines keeps the cut text.
    if (!Layout() && oneLine)
    {
        text.swap(oldText);
        charLayout.swap(oldLayout);
        textLength = static_cast<std::int32_t>(text.size());
        caretIndex = oldCaret;
        firstVisible = oldFirstVisible;
        Layout();
    }
    FinishEdit();
}

void EditText::DeleteForward()
{
    if (caretIndex >= textLength)
    {
        return;
    }
    WaitForGuiRenderThread();
    // The caret index stays where it is and the following character moves up to it: "abc" with the
    // caret at 1 becomes "ac", caret still at 1.
    const std::int32_t at = std::max(caretIndex, 0);
    text.erase(text.begin() + at);
    charLayout.erase(charLayout.begin() + at);
    textLength = static_cast<std::int32_t>(text.size());
    // Called here although PlaceCaret lays out too, because PlaceCaret returns at once when the
    // field has no caret component.
    Layout();
    FinishEdit();
}

void EditText::DeleteBackward()
{
    WaitForGuiRenderThread();
    if (caretIndex <= 0)
    {
        PlaceCaret();
        return;
    }
    // With "abc" and the caret at 2, at is 1: the "b" goes and the caret ends at 1. The index is
    // lowered before Layout, which limits firstVisible to the caret.
    const std::int32_t at = std::min(caretIndex, textLength) - 1;
    text.erase(text.begin() + at);
    charLayout.erase(charLayout.begin() + at);
    textLength = static_cast<std::int32_t>(text.size());
    caretIndex = at;
    Layout();
    FinishEdit();
}

bool EditText::KeyPressChar(std::uint16_t character, bool handled)
{
    if (!editable || !active || handled)
    {
        return false;
    }
    if (character == kBackspace)
    {
        DeleteBackward();
        return true;
    }
    // Swallowed so that it never becomes text; cancelling waits for KeyRelease.
    if (character == kEscape)
    {
        return true;
    }
    if (Accepts(character))
    {
        Insert(character);
        return true;
    }
    return Container::KeyPressChar(character, false);
}

bool EditText::KeyPress(std::uint16_t key, bool handled)
{
    if (!editable || !active || handled)
    {
        return false;
    }
    switch (key)
    {
    case kUp:
        MoveLine(-1);
        return true;
    case kDown:
        MoveLine(1);
        return true;
    case kDelete:
        DeleteForward();
        return true;
    case kHome:
        WaitForGuiRenderThread();
        MoveToLineStart();
        PlaceCaret();
        return true;
    case kEnd:
        WaitForGuiRenderThread();
        MoveToLineEnd();
        PlaceCaret();
        return true;
    case kEnter:
        if (IsOneLine())
        {
            if (deactivateOnConfirm)
            {
                Deactivate();
            }
        }
        else
        {
            // Insert is called directly, without Accepts, because the default character list holds
            // 10 and would refuse the line feed.
            Insert(kLineFeed);
        }
        // Posted for fields of several lines as well, after the line feed went in.
        PostEvent(GuiEventEditConfirmed);
        return true;
    case kEscape:
        return true;
    case kRight:
    case kLeft:
        WaitForGuiRenderThread();
        // At either end of the text the key is still consumed, but the clamp keeps the caret in
        // 0..textLength.
        caretIndex = std::clamp(caretIndex + (key == kRight ? 1 : -1), 0, textLength);
        PlaceCaret();
        return true;
    default:
        return Container::KeyPress(key, false);
    }
}

bool EditText::KeyRepeat(std::uint16_t, bool handled)
{
    return editable && active && !handled;
}

bool EditText::KeyRelease(std::uint16_t key, bool handled)
{
    if (!editable || !active || handled)
    {
        return false;
    }
    if (key == kEscape)
    {
        // The field is deactivated before the event is posted. Nothing here puts an earlier text
        // back.
        Deactivate();
        PostEvent(GuiEventEditCancelled);
    }
    return Container::KeyRelease(key, false);
}
} // namespace gui
