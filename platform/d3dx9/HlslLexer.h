#pragma once
// Splits preprocessed HLSL into tokens, each with its place in the text, for the effect front end.
#include <cstddef>
#include <string>
#include <vector>

namespace d3dx9
{
enum class TokenKind
{
    Identifier,
    Number,
    String,
    Symbol,
    End,
};

struct Token
{
    TokenKind kind;
    std::string text;  // string tokens without their quotes
    std::size_t begin; // byte offsets into the source
    std::size_t end;
    int line;
};

// Preprocessor lines left in the text (#line, #pragma) are skipped. An unterminated string or
// comment yields `error` and returns what was read up to it.
std::vector<Token> Tokenize(const std::string& source, std::string& error);
} // namespace d3dx9
