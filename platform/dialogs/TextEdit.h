#pragma once
// The text of an edit field with its selection: an anchor and a caret, as character positions.
#include <cstddef>
#include <string>

namespace dialogs
{
class TextEdit
{
public:
    // The limit of a new edit control, in characters.
    static constexpr std::size_t kDefaultLimit = 30000;

    const std::wstring& Text() const { return m_text; }
    std::size_t SelectionStart() const { return m_anchor < m_caret ? m_anchor : m_caret; }
    std::size_t SelectionEnd() const { return m_anchor < m_caret ? m_caret : m_anchor; }
    std::size_t Caret() const { return m_caret; }
    bool HasSelection() const { return m_anchor != m_caret; }
    std::size_t Limit() const { return m_limit; }
    // 0 sets the largest limit.
    void SetLimit(std::size_t limit);

    // Replaces the whole text; the caret goes to the start, as after WM_SETTEXT.
    void SetText(const std::wstring& text);
    // EM_SETSEL: a start of -1 removes the selection, an end of -1 (or past the text) is the end.
    void SetSelection(long start, long end);
    // Replaces the selection with text, cut to the limit; `cut` tells whether it had to be.
    // Answers whether the text changed.
    bool ReplaceSelection(const std::wstring& text, bool& cut);
    bool Backspace();
    bool DeleteForward();
    // Caret moves; `extend` keeps the anchor (a selection with Shift).
    void MoveCaret(std::size_t position, bool extend);
    void Left(bool extend);
    void Right(bool extend);
    void Home(bool extend) { MoveCaret(0, extend); }
    void End(bool extend) { MoveCaret(m_text.size(), extend); }
    std::wstring SelectedText() const { return m_text.substr(SelectionStart(), SelectionEnd() - SelectionStart()); }

    // The first pixel of the text that shows in the field (horizontal scrolling).
    int scroll = 0;

private:
    std::wstring m_text;
    std::size_t m_anchor = 0;
    std::size_t m_caret = 0;
    std::size_t m_limit = kDefaultLimit;
};
} // namespace dialogs
