#pragma once
// Breaks a text into lines no wider than a pixel width, at the last blank of a line or, in a word
// longer than the line, before the character that reaches the width.
#include <cstdint>
#include <string>

class TextMeasurer;

// The wrapped text replaces the input. A width of 0 or less (or a character wider than the
// width) gives one character a line; every character causes at most one break.
void WrapText(std::wstring& text, std::int32_t pixelWidth, TextMeasurer& font);
