/*
 * Loads a UTF-16LE table in one go: the constructor reads the whole file, and Parse cuts the text
 * into lines and fields and stores them by column. Empty text from the reader means failure, and
 * its reason is kept for GetFailure. After construction the getters only read, and they answer an
 * index out of range with an empty string.
 */
#include "base/data/DatabaseFile.h"

#include "platform/win32/FileApi.h"
#include "platform/win32/TextEncoding.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace
{
// Drops everything from the last CR of a line on, so CR LF reads like LF.
void ApplyCrRule(std::wstring& line)
{
    // "a;b" followed by CR becomes "a;b"; text after the last CR of the line is lost too.
    const std::size_t cr = line.rfind(L'\r');
    if (cr != std::wstring::npos)
    {
        line.resize(cr);
    }
}
} // namespace

std::wstring ReadWideTextFile(const std::wstring& path, std::wstring* reason)
{
    // Gives every failure the same result, empty text, and passes the reason on only if the caller
    // asked for it.
    auto refuse = [reason](const wchar_t* why)
    {
        if (reason)
        {
            *reason = why;
        }
        return std::wstring();
    };
    // Binary mode keeps the runtime from translating line ends or stopping at a control character
    // inside the UTF-16 data.
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file)
    {
        return refuse(GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND
                          ? L"the file does not exist"
                          : L"the file cannot be opened");
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    // fread returns 0 both at the end and on an error; only the stream can tell them apart, so it
    // is asked before it is closed.
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    if (readError)
    {
        return refuse(L"the file cannot be read");
    }
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xFE)
    {
        return refuse(bytes.empty() ? L"the file is empty"
                                    : L"the file is no UTF-16 text: it does not begin with the byte-order mark FF FE");
    }
    std::wstring text = win32::Utf16LeToWide(bytes.data() + 2, bytes.size() - 2);
    if (text.empty())
    {
        return refuse(L"the file holds nothing after its byte-order mark");
    }
    return text;
}

// Returns false only when nothing was left on entry. With ";" as separator, "a;;b" gives "a", an
// empty field and "b", while "a;b;" gives just "a" and "b".
bool NextToken(std::wstring& source, std::wstring& token, const std::wstring& separator)
{
    if (source.empty())
    {
        token.clear();
        return false;
    }
    // An empty separator makes the whole rest one field.
    const std::size_t pos = separator.empty() ? std::wstring::npos : source.find(separator);
    if (pos == 0)
    {
        token.clear();
        source.erase(0, 1);
        return true;
    }
    if (pos == std::wstring::npos)
    {
        token = source;
        source.clear();
        return true;
    }
    token = source.substr(0, pos);
    source.erase(0, pos + 1);
    return true;
}

DatabaseFile::DatabaseFile(const std::wstring& path, const std::wstring& separator) : m_separator(separator)
{
    std::wstring text = ReadWideTextFile(path, &m_failure);
    if (text.empty())
    {
        return;
    }
    Parse(std::move(text));
}

void DatabaseFile::Parse(std::wstring text)
{
    // Quotes are dropped before the split, so they do not shield a separator inside a field.
    text.erase(std::remove(text.begin(), text.end(), L'"'), text.end());
    const std::size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos)
    {
        text.resize(nul);
    }
    std::size_t lineStart = 0;
    bool header = true;
    // The test includes the end of the text, so a file ending in LF still gets its last, empty
    // line, which ends the loop without adding a row.
    while (lineStart <= text.size())
    {
        std::size_t lineEnd = text.find(L'\n', lineStart);
        const bool last = lineEnd == std::wstring::npos;
        if (last)
        {
            lineEnd = text.size();
        }
        std::wstring line = text.substr(lineStart, lineEnd - lineStart);
        ApplyCrRule(line);
        if (header)
        {
            header = false;
            std::wstring token;
            while (NextToken(line, token, m_separator))
            {
                m_columnNames.push_back(token);
            }
            m_columns.resize(m_columnNames.size());
        }
        else if (!line.empty() && !m_columns.empty())
        {
            std::wstring token;
            bool more = true;
            // Every column receives one cell per record, which keeps them equally long: with three
            // columns, "x;y" is stored as "x", "y" and an empty cell. Fields beyond the last
            // column are ignored.
            for (auto& column : m_columns)
            {
                if (more && NextToken(line, token, m_separator))
                {
                    column.push_back(token);
                }
                else
                {
                    more = false;
                    column.emplace_back();
                }
            }
        }
        if (last)
        {
            break;
        }
        lineStart = lineEnd + 1;
    }
    m_loaded = true;
}

std::uint16_t DatabaseFile::GetRowCount() const
{
    if (m_columns.empty())
    {
        return 0;
    }
    // The first column stands for all of them; larger tables report 65535 rows, as the count has
    // 16 bits.
    return static_cast<std::uint16_t>(std::min<std::size_t>(m_columns[0].size(), 0xFFFF));
}

const std::wstring& DatabaseFile::GetColumnName(std::uint16_t column) const
{
    return column < m_columnNames.size() ? m_columnNames[column] : m_empty;
}

// The fallback is a member because a reference is returned; it lives as long as this object.
const std::wstring& DatabaseFile::GetCell(std::uint16_t column, std::uint16_t row) const
{
    if (column >= m_columns.size() || row >= m_columns[column].size())
    {
        return m_empty;
    }
    return m_columns[column][row];
}

// The first of several equal names wins, and index is untouched when none matches. The loop's
// upper bound keeps the cast to 16 bits exact.
bool DatabaseFile::FindColumn(const std::wstring& name, std::uint16_t& index) const
{
    for (std::size_t i = 0; i < m_columnNames.size() && i <= std::numeric_limits<std::uint16_t>::max(); ++i)
    {
        if (m_columnNames[i] == name)
        {
            index = static_cast<std::uint16_t>(i);
            return true;
        }
    }
    return false;
}
