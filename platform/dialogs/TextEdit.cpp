/*
 * Keeps a text with an anchor and a caret that both stay between 0 and the text's length. Edits go
 * through ReplaceSelection when something is selected, and moves go through MoveCaret, which does
 * the clamping. The methods only change state: redrawing and telling the parent are left to the
 * caller.
 */
#include "platform/dialogs/TextEdit.h"

#include <algorithm>
#include <limits>

namespace dialogs
{
void TextEdit::SetLimit(std::size_t limit)
{
    // A lower limit does not shorten a longer text; ReplaceSelection then just finds no room.
    m_limit = limit == 0 ? 0x7FFFFFFE : limit;
}

void TextEdit::SetText(const std::wstring& text)
{
    m_text = text;
    m_anchor = 0;
    m_caret = 0;
    scroll = 0;
}

void TextEdit::SetSelection(long start, long end)
{
    const std::size_t size = m_text.size();
    // Only the anchor moves, so the caret stays where it was and end is ignored.
    if (start == -1)
    {
        m_anchor = m_caret;
        return;
    }
    const std::size_t from = start < 0 ? size : std::min<std::size_t>(static_cast<std::size_t>(start), size);
    const std::size_t to = end < 0 ? size : std::min<std::size_t>(static_cast<std::size_t>(end), size);
    m_anchor = from;
    m_caret = to;
}

bool TextEdit::ReplaceSelection(const std::wstring& text, bool& cut)
{
    const std::size_t start = SelectionStart();
    const std::size_t removed = SelectionEnd() - start;
    const std::size_t kept = m_text.size() - removed;
    // With limit 10, 8 characters and 3 of them selected, 5 are kept and 5 may come in, so a text
    // of 7 loses its last 2. The comparison avoids an unsigned underflow when the kept text is
    // already over the limit.
    const std::size_t room = kept >= m_limit ? 0 : m_limit - kept;
    const std::size_t take = std::min(room, text.size());
    cut = take < text.size();
    if (removed == 0 && take == 0)
    {
        return false;
    }
    m_text.replace(start, removed, text, 0, take);
    m_anchor = m_caret = start + take;
    return true;
}

bool TextEdit::Backspace()
{
    if (HasSelection())
    {
        bool cut = false;
        return ReplaceSelection(L"", cut);
    }
    if (m_caret == 0)
    {
        return false;
    }
    m_text.erase(m_caret - 1, 1);
    m_anchor = m_caret = m_caret - 1;
    return true;
}

bool TextEdit::DeleteForward()
{
    if (HasSelection())
    {
        bool cut = false;
        return ReplaceSelection(L"", cut);
    }
    if (m_caret >= m_text.size())
    {
        return false;
    }
    m_text.erase(m_caret, 1);
    return true;
}

void TextEdit::MoveCaret(std::size_t position, bool extend)
{
    m_caret = std::min(position, m_text.size());
    if (!extend)
    {
        m_anchor = m_caret;
    }
}

void TextEdit::Left(bool extend)
{
    if (!extend && HasSelection())
    {
        MoveCaret(SelectionStart(), false);
        return;
    }
    MoveCaret(m_caret == 0 ? 0 : m_caret - 1, extend);
}

void TextEdit::Right(bool extend)
{
    if (!extend && HasSelection())
    {
        MoveCaret(SelectionEnd(), false);
        return;
    }
    MoveCaret(m_caret + 1, extend);
}
} // namespace dialogs
