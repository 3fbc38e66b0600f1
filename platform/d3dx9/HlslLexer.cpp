/*
 * Turns HLSL text into a flat token list in one pass from left to right. Each turn of the loop
 * looks at the character at `i`, picks a branch and moves `i` forward, so the loop ends on any
 * input. Blanks, directives and comments leave no token, but the newlines among them still advance
 * the line number that later tokens carry. Failure shows only in `error`, which is written for an
 * unterminated comment or string and otherwise left as the caller passed it.
 */
#include "platform/d3dx9/HlslLexer.h"

#include <cctype>

namespace d3dx9
{
std::vector<Token> Tokenize(const std::string& source, std::string& error)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    int line = 1;
    // True until the first non-blank character of a line, so an indented `#` still starts a
    // directive while one after a token becomes a symbol.
    bool lineStart = true;
    const std::size_t n = source.size();
    while (i < n)
    {
        const char c = source[i];
        if (c == '\n')
        {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        // The cast is needed because the ctype functions are undefined for negative values, which
        // a signed char gives for bytes above 127.
        if (std::isspace(static_cast<unsigned char>(c)))
        {
            ++i;
            continue;
        }
        if (c == '#' && lineStart)
        {
            // Stops at the newline, not past it, so the newline branch counts the line and sets
            // `lineStart` again.
            while (i < n && source[i] != '\n')
            {
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < n && source[i + 1] == '/')
        {
            while (i < n && source[i] != '\n')
            {
                ++i;
            }
            continue;
        }
        if (c == '/' && i + 1 < n && source[i + 1] == '*')
        {
            const std::size_t close = source.find("*/", i + 2);
            if (close == std::string::npos)
            {
                error = "line " + std::to_string(line) + ": unterminated comment";
                break;
            }
            for (std::size_t k = i; k < close; ++k)
            {
                line += source[k] == '\n' ? 1 : 0;
            }
            i = close + 2;
            continue;
        }
        const std::size_t begin = i;
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
        {
            while (i < n && (std::isalnum(static_cast<unsigned char>(source[i])) || source[i] == '_'))
            {
                ++i;
            }
            tokens.push_back({TokenKind::Identifier, source.substr(begin, i - begin), begin, i, line});
            continue;
        }
        // A dot starts a number only before a digit: `.5` is one number, the dot in `v.x` a
        // symbol.
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(source[i + 1]))))
        {
            if (c == '0' && i + 1 < n && (source[i + 1] == 'x' || source[i + 1] == 'X'))
            {
                i += 2;
                while (i < n && std::isxdigit(static_cast<unsigned char>(source[i])))
                {
                    ++i;
                }
            }
            else
            {
                while (i < n && (std::isdigit(static_cast<unsigned char>(source[i])) || source[i] == '.'))
                {
                    ++i;
                }
                if (i < n && (source[i] == 'e' || source[i] == 'E'))
                {
                    ++i;
                    if (i < n && (source[i] == '+' || source[i] == '-'))
                    {
                        ++i;
                    }
                    while (i < n && std::isdigit(static_cast<unsigned char>(source[i])))
                    {
                        ++i;
                    }
                }
            }
            // Suffixes stay in the token text, so `1.5f` is one token of four characters.
            while (i < n && (source[i] == 'f' || source[i] == 'F' || source[i] == 'h' || source[i] == 'H' ||
                             source[i] == 'u' || source[i] == 'U' || source[i] == 'l' || source[i] == 'L'))
            {
                ++i;
            }
            tokens.push_back({TokenKind::Number, source.substr(begin, i - begin), begin, i, line});
            continue;
        }
        if (c == '"')
        {
            ++i;
            std::string text;
            while (i < n && source[i] != '"' && source[i] != '\n')
            {
                // The backslash is dropped and the next character taken as it is, so an escaped
                // quote does not end the string.
                if (source[i] == '\\' && i + 1 < n)
                {
                    ++i;
                }
                text += source[i++];
            }
            if (i >= n || source[i] != '"')
            {
                error = "line " + std::to_string(line) + ": unterminated string";
                break;
            }
            ++i;
            tokens.push_back({TokenKind::String, text, begin, i, line});
            continue;
        }
        // The first match wins, so longer operators must precede their prefixes: with `<<` ahead
        // of `<<=`, the latter would split into `<<` and `=`.
        static const char* const kPairs[] = {"<<=", ">>=", "==", "!=", "<=", ">=", "&&", "||", "++", "--", "+=",
                                             "-=",  "*=",  "/=", "%=", "&=", "|=", "^=", "<<", ">>", "::"};
        std::size_t length = 1;
        for (const char* pair : kPairs)
        {
            const std::string p(pair);
            if (source.compare(i, p.size(), p) == 0)
            {
                length = p.size();
                break;
            }
        }
        i += length;
        tokens.push_back({TokenKind::Symbol, source.substr(begin, length), begin, i, line});
    }
    // Added after an error too, so the list is never empty and its last token is `End`.
    tokens.push_back({TokenKind::End, "", n, n, line});
    return tokens;
}
} // namespace d3dx9
