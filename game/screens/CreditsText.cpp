/*
 * Turns the credits file's bytes into text and splits that text into titled blocks. The splitter
 * keeps one block under construction and a flag telling whether it has a title yet; a separator
 * line or the end of the text moves it to the result.
 */
#include "game/screens/CreditsText.h"

#include "platform/win32/TextEncoding.h"

#include <algorithm>

namespace
{
void CloseCreditsBlock(std::vector<CreditsBlock>& blocks, CreditsBlock& block, bool& open)
{
    if (open)
    {
        blocks.push_back(std::move(block));
        // A moved-from block has unspecified contents, so a fresh one is put in its place before
        // the next title.
        block = CreditsBlock();
        open = false;
    }
}
} // namespace

std::vector<CreditsBlock> SplitCreditsBlocks(const std::wstring& text)
{
    std::vector<CreditsBlock> blocks;
    CreditsBlock block;
    bool open = false;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find(L'\n', start);
        const std::size_t stop = end == std::wstring::npos ? text.size() : end;
        const std::size_t length = std::min(stop - start, kCreditsLineLimit);
        // Several separators in a row add no empty blocks, since closing does nothing while no
        // block is open.
        if (length <= 1)
        {
            CloseCreditsBlock(blocks, block, open);
        }
        else if (!open)
        {
            block.title.assign(text, start, length);
            open = true;
        }
        else
        {
            block.names.append(text, start, length);
            block.names.push_back(L'\n');
        }
        if (end == std::wstring::npos)
        {
            break;
        }
        start = end + 1;
    }
    // Needed for a last block with no separator after it: "Art\nAnn\n\nSound" yields Art with
    // "Ann\n", and only this call adds Sound, with no names.
    CloseCreditsBlock(blocks, block, open);
    return blocks;
}

std::wstring DecodeCreditsBytes(const std::uint8_t* bytes, std::size_t size)
{
    // The size is tested before the two mark bytes are read; a file of the mark alone passes and
    // decodes zero bytes.
    if (!bytes || size < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE)
    {
        return std::wstring();
    }
    return win32::Utf16LeToWide(bytes + 2, size - 2);
}
