#pragma once
// SHA-1 digests (FIPS 180) of files and buffers, handed on as a "report": the 20 digest bytes
// as upper-case hexadecimal pairs separated by single blanks (59 characters).
#include <cstdint>
#include <cstdio>
#include <string>

class Sha1
{
public:
    static constexpr std::size_t kReportLength = 59;

    Sha1() { Reset(); }

    void Reset();
    void Update(const void* data, std::uint32_t length);
    bool HashFile(const char* path);
    bool HashFileW(const wchar_t* path);
    void Final();
    // Appends the report to the zero-terminated text already in out (at least 60 bytes free).
    void Report(char* out) const;
    std::string Report() const;

    const std::uint8_t* Digest() const { return m_digest; }

private:
    void Transform(const std::uint8_t* block);
    bool HashStream(std::FILE* file);

    std::uint32_t m_state[5] = {};
    std::uint32_t m_countLow = 0;
    std::uint32_t m_countHigh = 0;
    std::uint8_t m_buffer[64] = {};
    std::uint8_t m_digest[20] = {};
};

bool HashFileSha1(std::string& out, const std::string& path);
bool HashFileSha1W(std::string& out, const std::wstring& path);
bool HashBufferSha1(const std::string& data, std::string& out);
