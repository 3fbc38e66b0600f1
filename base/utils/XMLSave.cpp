/*
 * Collects the text in a small buffer that spills into a temporary file, and Close puts that file,
 * or a packed copy, in the target's place. Open must succeed before text can be written. A vector
 * stays open while its elements arrive; the next tag, value, vector or Close writes its end tag
 * through ClosePendingValue. A failed disk write leaves m_ok false until the next Open, so Close
 * refuses the file even when later writes succeed.
 */
#include "base/utils/XMLSave.h"

#include "base/utils/Compression.h"
#include "base/utils/SafeSave.h"
#include "base/utils/XMLLeaf.h"
#include "platform/win32/MappedFile.h"
#include "platform/win32/SafeFileWriter.h"

#include <cstring>
#include <vector>

XMLSave::XMLSave() = default;

XMLSave::~XMLSave()
{
    // Puts the file in place like an explicit Close, but the result is lost; call Abandon first
    // when the text must not be kept.
    Close();
}

bool XMLSave::Open(const std::wstring& fileName)
{
    // Finishes the previous file before m_fileName changes, because Close may pack into that name.
    Close();
    m_fileName = fileName;
    auto writer = std::make_unique<win32::SafeFileWriter>(fileName);
    if (!writer->Open(true))
    {
        return false;
    }
    m_writer = std::move(writer);
    m_count = 0;
    m_ok = true;
    m_openElements.clear();
    m_openVectorTag.clear();
    return true;
}

bool XMLSave::FlushBuffer()
{
    if (m_count == 0)
    {
        return true;
    }
    const bool ok = m_writer && m_writer->Write(m_buffer, m_count);
    m_count = 0;
    if (!ok)
    {
        m_ok = false;
    }
    return ok;
}

bool XMLSave::Write(std::string_view text)
{
    if (text.empty())
    {
        return true;
    }
    if (!m_writer)
    {
        return false;
    }
    // With 2000 bytes waiting, 100 more would make 2100, past 2048, so the buffer goes out first
    // and the text starts at 0. This also keeps the order when an oversized text is written
    // directly below.
    if (m_count > 0 && m_count + text.size() > kBufferSize && !FlushBuffer())
    {
        return false;
    }
    if (text.size() > kBufferSize)
    {
        const bool ok = m_writer->Write(text.data(), text.size());
        m_ok = m_ok && ok;
        return ok;
    }
    std::memcpy(m_buffer + m_count, text.data(), text.size());
    m_count += text.size();
    return true;
}

bool XMLSave::WriteIndent()
{
    for (std::size_t i = 0; i < m_openElements.size(); ++i)
    {
        if (!Write(" "))
        {
            return false;
        }
    }
    return true;
}

bool XMLSave::ClosePendingValue()
{
    if (m_openVectorTag.empty())
    {
        return true;
    }
    m_line = "</";
    m_line += m_openVectorTag;
    m_line += '\n';
    m_openVectorTag.clear();
    return Write(m_line);
}

bool XMLSave::OpenTag(std::string_view name)
{
    if (!ClosePendingValue() || !WriteIndent())
    {
        return false;
    }
    m_line = "<";
    m_line += name;
    m_line += ">\n";
    m_openElements.emplace_back(name);
    return Write(m_line);
}

bool XMLSave::CloseTag()
{
    if (!ClosePendingValue())
    {
        return false;
    }
    if (m_openElements.empty())
    {
        return true;
    }
    std::string name = std::move(m_openElements.back());
    // Popped before indenting, so the end tag gets as many spaces as its start tag, which OpenTag
    // indents before the push.
    m_openElements.pop_back();
    if (!WriteIndent())
    {
        return false;
    }
    m_line = "</";
    m_line += name;
    m_line += ">\n";
    return Write(m_line);
}

template <XMLType T> bool XMLSave::WriteValue(std::string_view name, const XMLValueOf<T>& value)
{
    // ClosePendingValue may fill m_line itself, so it has to run before the leaf is built there.
    if (!ClosePendingValue() || !WriteIndent())
    {
        return false;
    }
    m_line = "<";
    AppendLeafTag(m_line, name, T, false);
    m_line += '>';
    AppendTypedText<T>(m_line, value);
    m_line += "</";
    AppendLeafTag(m_line, name, T, false);
    m_line += ">\n";
    return Write(m_line);
}

template <XMLType T> bool XMLSave::OpenVector(std::string_view name)
{
    if (!ClosePendingValue())
    {
        return false;
    }
    // String types have size 0 and are refused, but a vector that was open before has been closed
    // by then.
    if (XMLVectorElementSize(T) == 0 || !WriteIndent())
    {
        return false;
    }
    m_openVectorTag.clear();
    AppendLeafTag(m_openVectorTag, name, T, true);
    // Kept with its '>' to serve both ends: it follows "<" now and "</" in ClosePendingValue.
    m_openVectorTag += '>';
    m_line = "<";
    m_line += m_openVectorTag;
    return Write(m_line);
}

template <XMLType T> bool XMLSave::WriteVectorElement(const XMLValueOf<T>& value, bool hexadecimal)
{
    m_line.clear();
    if (hexadecimal)
    {
        AppendTypedHex<T>(m_line, value);
    }
    else
    {
        AppendTypedText<T>(m_line, value);
    }
    return Write(m_line);
}

#define MENAGERIE_INSTANTIATE(T)                                                                                       \
    template bool XMLSave::WriteValue<XMLType::T>(std::string_view, const XMLValueOf<XMLType::T>&);                    \
    template bool XMLSave::OpenVector<XMLType::T>(std::string_view);                                                   \
    template bool XMLSave::WriteVectorElement<XMLType::T>(const XMLValueOf<XMLType::T>&, bool);
// The template bodies are in this source file, so callers elsewhere can link only to the types
// instantiated here.
MENAGERIE_XML_VALUE_TYPES(MENAGERIE_INSTANTIATE)
#undef MENAGERIE_INSTANTIATE

bool XMLSave::PackInto(const std::wstring& source, const std::wstring& target)
{
    // The plain text was just written, so it is in the file cache: packing it from a mapping
    // costs no copy and no fresh memory of the text's size.
    const win32::MappedFile mapped(source);
    // Filled only when the mapping fails; it lives to the end of the function because text then
    // points into it.
    std::vector<std::uint8_t> read;
    const std::uint8_t* text = mapped.data();
    std::size_t size = mapped.size();
    if (!mapped.IsOpen())
    {
        if (!ReadPackedOrPlainFile(source, read, false))
        {
            return false;
        }
        text = read.data();
        size = read.size();
    }
    // A text that begins with the tag itself would read back as a container; keep it plain.
    if (size == 0 || size > Compression::kMaxUnpackedSize || HasCompressionTag(text, size))
    {
        // Not a failure for Close, which then puts the plain text in place.
        return false;
    }
    Compression compression;
    if (!compression.Compress(static_cast<std::uint32_t>(size), text))
    {
        return false;
    }
    return WriteFileSafely(target, "COMP", 4, compression.GetBuffer(), compression.GetSize());
}

void XMLSave::Abandon()
{
    if (m_writer)
    {
        m_writer->Abandon();
        m_writer.reset();
    }
    m_count = 0;
    m_openElements.clear();
    m_openVectorTag.clear();
}

bool XMLSave::Close()
{
    if (!m_writer)
    {
        return true;
    }
    bool ok = ClosePendingValue();
    // FlushBuffer stands first so that it runs even when the end tag failed.
    ok = FlushBuffer() && ok;
    // Taken out of the member so that IsOpen is false on each way out and the writer is destroyed
    // on return.
    const std::unique_ptr<win32::SafeFileWriter> writer = std::move(m_writer);
    m_count = 0;
    if (!ok || !m_ok)
    {
        // The old file stays as it was; the incomplete text goes with the writer.
        return false;
    }
    // Flush comes first because PackInto reads the temporary file by its path. Once the packed
    // form is in the target, the plain text is dropped instead of committed.
    if (compress && writer->Flush() && PackInto(writer->GetTemporaryPath(), m_fileName))
    {
        writer->Abandon();
        return true;
    }
    // Unpacked (by choice, or because packing did not pay): the plain text takes the place.
    return writer->Commit();
}
