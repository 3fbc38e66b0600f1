// The text shader scanner: tokens, their values, comments, lines and the end of the input.
#include "engine/shaderlibs/nsf/NSFScanner.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

namespace
{
// One scanned token in printable form, so that a whole scan can be compared as a single string.
struct Token
{
    std::string name;
    std::string value; // text, or the number printed
};

// Picks the member of the value by the token's name, since a number, a bool and a text sit in
// different members. Names without a branch fall through to the text, and a null text gives an
// empty string, which Describe prints without parentheses.
std::string ValueText(const std::string& name, const NSFTokenValue& value)
{
    if (name == "N_INT")
    {
        return std::to_string(value.iValue);
    }
    if (name == "N_FLOAT")
    {
        char text[64];
        // %g keeps six significant digits and drops trailing zeros, so 1.0 prints as 1 and the
        // largest float as 3.40282e+38.
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value.fValue));
        return text;
    }
    if (name == "N_HEX" || name == "N_VERSION")
    {
        char text[16];
        std::snprintf(text, sizeof(text), "0x%08X", value.uiValue);
        return text;
    }
    if (name == "N_BOOL")
    {
        return value.bValue ? "1" : "0";
    }
    return value.text ? *value.text : std::string();
}

// Feeds the text to the caller's scanner and collects tokens until code 0. The scanner is passed
// in so that the caller can ask HasFailed afterwards or scan another text with it.
std::vector<Token> Scan(const std::string& text, NSFScanner& scanner)
{
    // The vector holds no terminating zero, so the end of the input follows from its size.
    scanner.SetInput("test.nsf", std::vector<char>(text.begin(), text.end()));
    std::vector<Token> tokens;
    // The cap stops the test from hanging if code 0 never comes; the longest case below gives 16
    // tokens.
    for (int i = 0; i < 100; ++i)
    {
        NSFTokenValue value;
        const int code = NSFNextToken(scanner, value);
        if (code == 0)
        {
            break;
        }
        const std::string name = NSFTokenName(code);
        tokens.push_back({name, ValueText(name, value)});
    }
    return tokens;
}

// Puts a space after every token, the last included, which is why the expected strings end in one.
std::string Describe(const std::vector<Token>& tokens)
{
    std::string text;
    for (const Token& token : tokens)
    {
        text += token.name;
        if (!token.value.empty())
        {
            text += "(" + token.value + ")";
        }
        text += " ";
    }
    return text;
}
} // namespace

TEST(NSFScannerTest, TokensAndValues)
{
    struct Case
    {
        std::string text;
        std::string tokens;
    };
    // Sixty nines exceed both the int range and the largest float, so they exercise the clamping
    // of each.
    const std::string longDigits(60, '9');
    // Some values need working out. Hex keeps the low 32 bits, so 0x123456789 becomes 0x23456789,
    // and 0x1_ gives 0x3F, which is 16 + 47, the distance from '0' to '_' in ASCII. A version is
    // 0xFFFE0000 with the major number shifted left by 8 and the minor one added: V1.1 is
    // 0xFFFE0101. A major number held at 0x7FFFFFFF shifts to 0xFFFFFF00, hence 0xFFFFFF01. The
    // byte 0xFF ends the input, so the b after it is lost.
    const std::vector<Case> cases = {
        {"1", "N_INT(1) "},
        {"1.", "N_FLOAT(1) "},
        {"1.0", "N_FLOAT(1) "},
        {".5", "N_INT(5) "},
        {"-1.5 +2 1.5e-3", "N_FLOAT(-1.5) N_INT(2) N_FLOAT(0.0015) "},
        {"- 1 + 2", "MINUS N_INT(1) PLUS N_INT(2) "},
        {"0x1F 0XfF", "N_HEX(0x0000001F) N_HEX(0x000000FF) "},
        {"0x", "N_STRING(0x) "},
        {"0x1_", "N_HEX(0x0000003F) "},
        {"0x123456789", "N_HEX(0x23456789) "},
        {"V1.1 v2.0", "N_VERSION(0xFFFE0101) N_VERSION(0xFFFE0200) "},
        {"V2", "N_STRING(V2) "},
        {"v1.2.3", "N_VERSION(0xFFFE0102) N_INT(3) "},
        {"NSFShader nsfshader NSFSHADERX", "NSFSHADER NSFSHADER N_STRING(NSFSHADERX) "},
        {"TOP_BLENDFACTORALALPHA TOP_BlendFactorAAPHA TOP_BLENDFACTORALPHA",
         "TOP_BLENDFACTORALPHA TOP_BLENDFACTORALPHA N_STRING(TOP_BLENDFACTORALPHA) "},
        {"Global_Attributes CM_Defined PDP_Diffuse TEXF_MAX PDT_SHORT2N",
         "GLOBALATTRIBUTES CMDEFINED PDP_COLOR DTEXF_MAX PDT_NORMSHORT2 "},
        {"true FALSE", "N_BOOL(1) N_BOOL(0) "},
        {"shaders/skin.vsh", "PATH(shaders/skin.vsh) "},
        {"/ab /a", "PATH(/ab) FORWARDSLASH N_STRING(a) "},
        {"a.b.c", "PATH(a.b) N_STRING(c) "},
        {"C:\\dir\\file.vsh", "N_STRING(C) N_STRING(dir) PATH(file.vsh) "},
        {"{}()[]<>|=,_*/+-", "L_ACCOLADE R_ACCOLADE L_PARENTHESE R_PARENTHESE L_BRACKET R_BRACKET L_ANGLEBRACKET "
                             "R_ANGLEBRACKET OR ASSIGN COMMA UNDERSCORE ASTERIK FORWARDSLASH PLUS MINUS "},
        {"\"two\nlines\" x", "N_QUOTE(two\nlines) N_STRING(x) "},
        {"\"open", "N_STRING(open) "},
        {"a // comment", "N_STRING(a) "},
        {"a /* x\n y */ b", "N_STRING(a) N_STRING(b) "},
        {std::string("a\xFF") + "b", "N_STRING(a) "},
        {"2147483648 -2147483649 " + longDigits, "N_INT(2147483647) N_INT(-2147483648) N_INT(2147483647) "},
        {longDigits + ".0 -" + longDigits + ".0 0.1e-99", "N_FLOAT(3.40282e+38) N_FLOAT(-3.40282e+38) N_FLOAT(0) "},
        {"V99999999999.1", "N_VERSION(0xFFFFFF01) "},
    };
    // One scanner serves all cases, so SetInput also has to clear what the previous text left
    // behind, such as an unclosed quote.
    NSFScanner scanner;
    for (const Case& c : cases)
    {
        // Characters that fit no token are printed by the scanner; capturing keeps them out of the
        // test log.
        testing::internal::CaptureStdout();
        const std::string tokens = Describe(Scan(c.text, scanner));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(tokens, c.tokens) << "text: " << c.text;
        // Clamped numbers, unknown characters and an unclosed quote do not count as failures.
        EXPECT_FALSE(scanner.HasFailed()) << c.text;
    }
}

TEST(NSFScannerTest, UnrecognisedCharactersAreEchoed)
{
    NSFScanner scanner;
    testing::internal::CaptureStdout();
    const std::string tokens = Describe(Scan("a:b;c\\d#.", scanner));
    // Each unknown character is printed once, in input order, and still separates the strings
    // around it.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ":;\\#.");
    EXPECT_EQ(tokens, "N_STRING(a) N_STRING(b) N_STRING(c) N_STRING(d) ");
}

TEST(NSFScannerTest, LinesCountNewlinesAndCommentsButNotQuotes)
{
    NSFScanner scanner;
    // An empty input, replaced before any token is read, must leave no trace in the line count.
    scanner.SetInput("lines.nsf", std::vector<char>());
    const std::string text = "a\r\n// one\n/* two\nthree\n*/ \"four\nfive\" b";
    scanner.SetInput("lines.nsf", std::vector<char>(text.begin(), text.end()));
    NSFTokenValue value;
    EXPECT_EQ(std::string(NSFTokenName(NSFNextToken(scanner, value))), "N_STRING");
    EXPECT_EQ(NSFLineNumber(scanner), 1);
    EXPECT_EQ(std::string(NSFTokenName(NSFNextToken(scanner, value))), "N_QUOTE");
    EXPECT_EQ(NSFLineNumber(scanner), 5);
    EXPECT_EQ(std::string(NSFTokenName(NSFNextToken(scanner, value))), "N_STRING");
    EXPECT_STREQ(scanner.GetTokenText(), "b");
    EXPECT_EQ(NSFLineNumber(scanner), 5);
    EXPECT_EQ(NSFNextToken(scanner, value), 0);
    // A new input starts again at line 1 with a fresh state.
    const std::string next = "c";
    scanner.SetInput("next.nsf", std::vector<char>(next.begin(), next.end()));
    EXPECT_EQ(std::string(NSFTokenName(NSFNextToken(scanner, value))), "N_STRING");
    EXPECT_EQ(NSFLineNumber(scanner), 1);
}

TEST(NSFScannerTest, UnterminatedCommentEndsTheFileNotTheProcess)
{
    NSFScanner scanner;
    testing::internal::CaptureStdout();
    const std::vector<Token> tokens = Scan("a /* never closed\n\n", scanner);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "err: EOF in comment!\n");
    EXPECT_EQ(Describe(tokens), "N_STRING(a) ");
    EXPECT_TRUE(scanner.HasFailed());
    NSFTokenValue value;
    // Asking again after the end keeps returning 0.
    EXPECT_EQ(NSFNextToken(scanner, value), 0);
    // The next file scans normally.
    Scan("b", scanner);
    // The failure flag belongs to one input: the SetInput inside Scan clears it.
    EXPECT_FALSE(scanner.HasFailed());
}

TEST(NSFScannerTest, TokenCodesAndNames)
{
    // Named tokens have the code 255 + their symbol number; EOLN is symbol 3.
    EXPECT_STREQ(NSFTokenName(0), "$end");
    EXPECT_STREQ(NSFTokenName(258), "EOLN");
    EXPECT_STREQ(NSFTokenName(259), "PATH");
    EXPECT_STREQ(NSFTokenName(283), "NSFSHADER");
    EXPECT_STREQ(NSFTokenName(530), "TCKOP_KILL");
    // Codes outside the table, whether just above 530 or negative, give a fixed name instead of an
    // out-of-range read.
    EXPECT_STREQ(NSFTokenName(531), "$undefined");
    EXPECT_STREQ(NSFTokenName(-5), "$undefined");
}
