#pragma once
// The streaming writer of the XML dialect: elements and typed leaves go to disk in call order
// through a 2048-byte buffer, without a tree. The text goes through the platform's safe writer
// and takes the target's place on Close, packed into the "COMP" form first when the compress flag
// is set, so the old file survives until the new one is complete and on disk.
#include "base/utils/XMLTypes.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace win32
{
class SafeFileWriter;
}

class XMLSave
{
public:
    static constexpr std::size_t kBufferSize = 2048;

    XMLSave();
    virtual ~XMLSave();

    XMLSave(const XMLSave&) = delete;
    XMLSave& operator=(const XMLSave&) = delete;

    bool Open(const std::wstring& fileName);
    // Finishes the file and puts it in place; false when the text could not be written whole
    // (the old file then stays). Elements still open are not closed.
    bool Close();
    // Drops the text written so far; the file at the path stays as it was. A writer whose caller
    // gave up half-way must never be finished by a later Close.
    void Abandon();
    bool IsOpen() const { return m_writer != nullptr; }

    bool OpenTag(std::string_view name);
    bool CloseTag();

    template <XMLType T> bool WriteValue(std::string_view name, const XMLValueOf<T>& value);
    template <XMLType T> bool OpenVector(std::string_view name);
    template <XMLType T> bool BeginBinary(std::string_view name) { return OpenVector<T>(name); }
    template <XMLType T> bool WriteVectorElement(const XMLValueOf<T>& value, bool hexadecimal);

    bool Write(std::string_view text);
    bool WriteIndent();
    bool ClosePendingValue();

    std::size_t GetDepth() const { return m_openElements.size(); }
    bool HasOpenVector() const { return !m_openVectorTag.empty(); }

    bool compress = false;

private:
    bool FlushBuffer();
    bool PackInto(const std::wstring& source, const std::wstring& target);

    std::unique_ptr<win32::SafeFileWriter> m_writer;
    std::wstring m_fileName;
    char m_buffer[kBufferSize];
    std::size_t m_count = 0;
    std::deque<std::string> m_openElements;
    std::string m_openVectorTag;
    std::string m_line;
    bool m_ok = true;
};
