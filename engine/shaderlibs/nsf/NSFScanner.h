#pragma once
// The text shader language's scanner over one file held in memory: tokens with their values, the
// line count and the text of the last token. One scanner serves one compile run; nothing of it is
// shared between runs, so two runs may scan side by side.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The value of the token last returned; only the field of the token's kind is meaningful.
struct NSFTokenValue
{
    std::int32_t iValue = 0;   // N_INT
    std::uint32_t uiValue = 0; // N_HEX, N_VERSION
    float fValue = 0.0f;       // N_FLOAT
    bool bValue = false;       // N_BOOL
    // N_STRING, PATH and N_QUOTE: a fresh text the receiver owns.
    std::unique_ptr<std::string> text;
};

class NSFScanner
{
public:
    NSFScanner();
    ~NSFScanner();
    NSFScanner(const NSFScanner&) = delete;
    NSFScanner& operator=(const NSFScanner&) = delete;

    // Starts a file: its name (for messages), its bytes, line 1.
    void SetInput(const std::string& sourceName, std::vector<char> bytes);
    const std::string& GetSourceName() const { return m_kSourceName; }

    // The next token code (0 at the end of the input) and its value.
    int NextToken(NSFTokenValue& value);
    std::int32_t GetLineNumber() const { return m_iLine; }
    void CountLine() { ++m_iLine; }
    // The characters of the last token matched ("" before the first).
    const char* GetTokenText() const;

    // Drops the scanner state and any buffered input; the next token comes from a fresh start.
    void Reset();

    // A failure that ends the file: an unterminated comment, a buffer that cannot grow. The
    // message has been printed; the file counts one error for it.
    bool HasFailed() const { return m_bFailed; }
    const std::string& GetFailure() const { return m_kFailure; }
    void Fail(const char* message);
    void ClearFailure();

    // For the generated scanner: copies up to `size` input bytes, stopping before a byte 0xFF,
    // which ends the input.
    std::size_t ReadInput(char* buffer, std::size_t size);

    // Token values, converted without undefined behaviour (out-of-range numbers saturate, hex
    // numbers wrap at 32 bits as their digit sum does).
    static std::int32_t ConvertInt(const char* text);
    static float ConvertFloat(const char* text);
    static std::uint32_t ConvertHex(const char* text, std::size_t length);
    static std::uint32_t ConvertVersion(const char* text);

private:
    void EnsureScanner();

    void* m_pkScanner = nullptr;
    std::string m_kSourceName;
    std::vector<char> m_kBytes;
    std::size_t m_uiPosition = 0;
    bool m_bInputEnded = false;
    std::int32_t m_iLine = 1;
    bool m_bFailed = false;
    std::string m_kFailure;
};

// The scanner operations under the names the parser and the driver use.
int NSFNextToken(NSFScanner& scanner, NSFTokenValue& value);
std::int32_t NSFLineNumber(const NSFScanner& scanner);
void NSFResetScanner(NSFScanner& scanner);

// The printed name of a token code ("$end", "N_INT", "NSFSHADER"...); "$undefined" for a code the
// language does not have.
const char* NSFTokenName(int code);
