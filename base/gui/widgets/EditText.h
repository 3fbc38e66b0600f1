#pragma once
// The text field: after a click into it (activation) it takes typed characters, shows a caret,
// lays its text out character by character (wrapping onto further lines, or scrolling sideways
// in a one-line field), limits characters and lines, refuses characters by its list, and posts
// GuiEventEditChanged, GuiEventEditConfirmed (Enter) and GuiEventEditCancelled (Escape released).
// The render thread reads the layout while it draws: every change waits for it first.
#include "base/gui/components/Container.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gui
{
class GuiTexture;

// One laid-out character: what was measured (a space as ",", "*" in a password field), its
// pixel rectangle and its line (from 1). A line feed sits at the start of the line it opens.
struct EditTextCharLayout
{
    std::uint16_t character = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t line = 0;
};

class EditText : public Container
{
public:
    // What the character list means.
    static constexpr std::int32_t kListRefuses = 0;
    static constexpr std::int32_t kListAcceptsOnly = 1;

    explicit EditText(Container* parentContainer);
    ~EditText() override;

    const std::wstring& GetText() const override { return text; }
    // The field's own rectangle (the caret is not hit separately).
    Component* HitTest(std::int32_t x, std::int32_t y) override;
    // The size-changing setters record the new size as the box size; the height then follows the
    // text (never below the box height - 2).
    void SetPixelSize(std::int32_t width, std::int32_t height, bool update) override;
    void SetPixelRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, bool update) override;
    void SetRelSize(float fw, float fh, bool update) override;
    void SetRelWidth(float fw, bool update) override;
    void SetRelHeight(float fh, bool update) override;
    void SetRelRect(float fx, float fy, float fw, float fh, bool update) override;
    // The rectangle from its fractions, the text laid out and the caret placed.
    void UpdateLayout() override;
    // The shadow colour follows the parent's effective colour as well.
    void UpdateInheritedColor() override;
    // The colour clamped to 0..1, the shadow colour as given.
    void SetTextColors(const GuiColor& color, const GuiColor& shadowColor) override;
    // The renderer's font of that face and size (see SetFontIndex).
    void SetFont(const std::wstring& fontName, std::int32_t size) override;
    void MouseOver() override;
    void MouseDrag() override;
    // The caret to the mouse, then the field activated.
    void PressedL() override;
    // Deactivates an active field when deactivateOnConfirm is set.
    void PressedOutsideL() override;
    void ReleasedL() override;
    // Keys and characters are taken only while editable, active and untaken.
    bool KeyPressChar(std::uint16_t character, bool handled) override;
    bool KeyPress(std::uint16_t key, bool handled) override;
    // Repeats are swallowed.
    bool KeyRepeat(std::uint16_t key, bool handled) override;
    // Escape released deactivates the field and cancels.
    bool KeyRelease(std::uint16_t key, bool handled) override;
    // The controllers, then the caret.
    void Update() override;
    // Background, then the characters from the first visible one (shadow first) clipped to the
    // field, then the caret while active.
    void Draw() override;

    // Caret and first visible character to 0; posts nothing.
    void SetText(const std::wstring& newText);
    // -1: no limit. Lays out again, which cuts a text that no longer fits.
    void SetMaxLines(std::int32_t count);
    void SetMaxLength(std::int32_t count);
    void SetFontIndex(std::int32_t index);
    void AddForbiddenChar(std::uint16_t character) { charList.push_back(character); }
    void AddForbiddenChars(const std::wstring& characters);
    // Clamped to the text.
    void SetCaretIndex(std::int32_t index);
    // The component becomes a child (appended once) that shows the caret.
    void SetCaretComponent(Component* component);
    // A picture of the whole texture as the caret.
    void CreateCaret(GuiTexture* texture);
    // That caret, blinking between opaque and clear white while the field is active and fading
    // to clear while it is not.
    void CreateBlinkingCaret(GuiTexture* texture);
    // The caret to the character boundary nearest the point (screen pixels).
    void SetCaretFromPoint(std::int32_t x, std::int32_t y);
    // Whether the character list lets the character in.
    bool Accepts(std::uint16_t character) const;
    // At most one line (a maximum of 0 or 1).
    bool IsOneLine() const { return maxLines == 0 || maxLines == 1; }

    bool editable = true;
    std::int32_t boxWidth = 0;
    std::int32_t boxHeight = 0;
    bool singleLineScrolling = true;
    std::int32_t firstVisible = 0;
    bool deactivateOnConfirm = true;
    bool password = false;
    std::wstring text;
    std::int32_t textLength = 0;
    std::int32_t maxLines = 1;
    std::int32_t maxLength = -1;
    // One entry per character of the text.
    std::vector<EditTextCharLayout> charLayout;
    std::int32_t fontIndex = 0;
    std::vector<std::uint16_t> charList{10, 13};
    std::int32_t listMode = kListRefuses;
    bool shadow = true;
    GuiColor ownShadowColor{0.2f, 0.2f, 0.2f, 1.0f};
    GuiColor effectiveShadowColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::int32_t lineHeight = 0;
    std::int32_t caretIndex = 0;
    Component* caret = nullptr;
    std::int32_t caretWidth = 2;
    std::int32_t caretHeight = 16;
    std::int32_t caretOffsetX = -1;
    std::int32_t caretOffsetY = 1;

private:
    struct CaretPoint
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
    };

    // The height of "a" in the field's font.
    void MeasureLineHeight();
    // Lays the text out from the first visible character; false when it needed more lines than
    // allowed (the text is then cut before the character that did not fit).
    bool Layout();
    // Cuts the text and its layout to the length.
    void CutText(std::int32_t length);
    // The top left of the caret for the caret index.
    CaretPoint CaretPosition() const;
    // Lays out, scrolls a one-line field until the caret shows, and moves the caret component.
    void PlaceCaret();
    void Insert(std::uint16_t character);
    void DeleteForward();
    void DeleteBackward();
    // The parent hears of the change, the change is posted.
    void FinishEdit();
    // The line of the caret, and the first and last laid-out character of a line (-1: none).
    std::int32_t CaretLine() const;
    std::int32_t FirstOfLine(std::int32_t line) const;
    std::int32_t LastOfLine(std::int32_t line) const;
    void MoveToLineStart();
    void MoveToLineEnd();
    // SetCaretFromPoint a line above (-1) or below (+1) the caret.
    void MoveLine(std::int32_t direction);
    void RecordBoxSize();
};
} // namespace gui
