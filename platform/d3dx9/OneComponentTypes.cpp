/*
 * Rewrites HLSL source text so that one-component vector and 1x1 matrix types appear as plain
 * scalars. The code is tokenized once, and each identifier is tested first as a short form such as
 * float1, then as the start of a vector or matrix template. Only the matched spans are replaced;
 * the text between them is copied by source offset, so spacing and comments outside those spans
 * survive.
 */
#include "platform/d3dx9/OneComponentTypes.h"

#include "platform/d3dx9/HlslLexer.h"

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

namespace d3dx9
{
namespace
{
constexpr std::array<std::string_view, 11> kScalars = {
    "float", "half", "double", "int", "uint", "bool", "dword", "min16float", "min10float", "min16int", "min16uint"};

bool IsScalarName(std::string_view name)
{
    for (std::string_view scalar : kScalars)
    {
        if (name == scalar)
        {
            return true;
        }
    }
    return false;
}

// "float1" or "float1x1" -> "float"; anything else -> empty.
std::string_view ScalarOfShortForm(std::string_view name)
{
    for (std::string_view suffix : {std::string_view("1x1"), std::string_view("1")})
    {
        if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
        {
            const std::string_view base = name.substr(0, name.size() - suffix.size());
            // The base must be a known scalar, so float4x1 stays as it is: removing the final 1
            // leaves float4x. The returned view points into name and lasts only as long as that
            // text.
            if (IsScalarName(base))
            {
                return base;
            }
        }
    }
    return {};
}

bool Is(const std::vector<Token>& tokens, std::size_t i, TokenKind kind, std::string_view text)
{
    return i < tokens.size() && tokens[i].kind == kind && tokens[i].text == text;
}

// The end (one past the last token) of "vector < T , 1 >" or "matrix < T , 1 , 1 >" starting at
// `i`, with the scalar type's token index; 0 when the tokens do not form one.
std::size_t TemplateFormEnd(const std::vector<Token>& tokens, std::size_t i, std::size_t& scalar)
{
    const bool vector = Is(tokens, i, TokenKind::Identifier, "vector");
    const bool matrix = Is(tokens, i, TokenKind::Identifier, "matrix");
    if ((!vector && !matrix) || !Is(tokens, i + 1, TokenKind::Symbol, "<") || i + 2 >= tokens.size() ||
        tokens[i + 2].kind != TokenKind::Identifier || !IsScalarName(tokens[i + 2].text))
    {
        return 0;
    }
    // Written before the rest of the form is checked, so the index means something only when the
    // result is not 0.
    scalar = i + 2;
    std::size_t at = i + 3;
    // Each pass consumes a comma and a 1. For vector<float, 1> at i, the closing bracket is then
    // at i + 5 and the result is i + 6.
    for (int count = vector ? 1 : 2; count > 0; --count)
    {
        if (!Is(tokens, at, TokenKind::Symbol, ",") || !Is(tokens, at + 1, TokenKind::Number, "1"))
        {
            return 0;
        }
        at += 2;
    }
    return Is(tokens, at, TokenKind::Symbol, ">") ? at + 1 : 0;
}
} // namespace

std::string ScalarizeOneComponentTypes(const std::string& code)
{
    std::string error;
    const std::vector<Token> tokens = Tokenize(code, error);
    if (!error.empty())
    {
        return code;
    }
    std::string out;
    out.reserve(code.size());
    // Offset of the first source character not yet copied to out. For "float1 a;" the match
    // appends "float" and moves this to 6, and the final append adds " a;".
    std::size_t copied = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i)
    {
        const Token& token = tokens[i];
        if (token.kind != TokenKind::Identifier)
        {
            continue;
        }
        std::string_view scalar = ScalarOfShortForm(token.text);
        std::size_t end = i + 1;
        if (scalar.empty())
        {
            std::size_t scalarIndex = 0;
            end = TemplateFormEnd(tokens, i, scalarIndex);
            if (end == 0)
            {
                continue;
            }
            scalar = tokens[scalarIndex].text;
        }
        out.append(code, copied, token.begin - copied);
        out.append(scalar);
        copied = tokens[end - 1].end;
        // Resumes after the replaced form, since the loop adds one; the tokens inside a template
        // are not examined again.
        i = end - 1;
    }
    out.append(code, copied, std::string::npos);
    return out;
}
} // namespace d3dx9
