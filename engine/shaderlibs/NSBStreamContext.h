#pragma once
// The reading or writing of one binary shader file: the stream, the file's version (which decides
// the layout of every record) and the first reason a read was refused. Each reader owns its own
// context, so two files may be read at the same time.
#include <cstdint>
#include <string>
#include <vector>

class NiBinaryStream;

constexpr std::uint32_t kNSBMagic = 0x0062736E;
constexpr std::uint32_t kNSBVersion11 = 0x00010001;
constexpr std::uint32_t kNSBVersion13 = 0x00010003;
constexpr std::uint32_t kNSBVersion14 = 0x00010004;
constexpr std::uint32_t kNSBVersion15 = 0x00010005;
constexpr std::uint32_t kNSBVersion16 = 0x00010006;
constexpr std::uint32_t kNSBVersion17 = 0x00010007;
// The version every file is written in, and the highest one read.
constexpr std::uint32_t kNSBVersionCurrent = kNSBVersion17;

class NSBStreamContext
{
public:
    NSBStreamContext(NiBinaryStream& stream, std::uint32_t version) : m_kStream(stream), m_uiVersion(version) {}

    NiBinaryStream& Stream() { return m_kStream; }
    std::uint32_t Version() const { return m_uiVersion; }
    void SetVersion(std::uint32_t version) { m_uiVersion = version; }
    // Fields that appeared in a later version.
    bool Has(std::uint32_t firstVersion) const { return m_uiVersion >= firstVersion; }
    // Fields the first layout lacks: absent exactly in version 1.1.
    bool IsVersion11() const { return m_uiVersion == kNSBVersion11; }

    // Each answers false when fewer bytes than asked moved; the first failure's reason is kept.
    bool ReadU32(std::uint32_t& value, const char* what);
    bool WriteU32(std::uint32_t value);
    // Non-zero reads as true; written as 0 or 1.
    bool ReadBool(bool& value, const char* what);
    bool WriteBool(bool value);
    // A stored length 0 keeps the text as it was. The length is never trusted for an allocation
    // beyond the bytes that are there.
    bool ReadText(std::string& text, const char* what);
    bool WriteText(const std::string& text);
    // A stored size 0 gives no data.
    bool ReadBlock(std::vector<std::uint8_t>& data, const char* what);
    bool WriteBlock(const void* data, std::uint32_t size);
    bool ReadFloats(float* values, std::uint32_t count, const char* what);
    bool WriteFloats(const float* values, std::uint32_t count);

    // Records the reason (the first one wins) and answers false.
    bool Fail(const std::string& reason);
    const std::string& Error() const { return m_kError; }

private:
    NiBinaryStream& m_kStream;
    std::uint32_t m_uiVersion;
    std::string m_kError;
};
