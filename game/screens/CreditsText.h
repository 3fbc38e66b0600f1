#pragma once
// The credits text: a UTF-16LE file with the byte-order mark FF FE, read line by line into
// blocks. A line of at most one character (an empty one, also when it keeps its carriage return)
// separates blocks; a block's first line is its title, each further line one name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CreditsBlock
{
    std::wstring title;
    // Every name followed by a line feed; empty for a block of a title alone.
    std::wstring names;
};

// The longest line kept; the rest of a longer line is dropped (lines were read into a buffer of
// 2,000 characters, so no valid file has longer ones).
inline constexpr std::size_t kCreditsLineLimit = 1999;

// The blocks of the text in the file's order. Lines end at line feeds; a carriage return before a
// line feed stays part of its line.
std::vector<CreditsBlock> SplitCreditsBlocks(const std::wstring& text);

// The text of the file's bytes; empty without the byte-order mark (the file counts as missing).
std::wstring DecodeCreditsBytes(const std::uint8_t* bytes, std::size_t size);
