/*
 * Parses ini text into tables of keys with value lists, answers queries on them and turns them
 * back into text. ReadFile and ReadBytes both reset the object, unpack the bytes, note damage and
 * hand the text to Parse, which fills either the flat key table or the section tables. Queries
 * share cursor state: SelectSection or BeginKeys picks the current table, SelectKey, NextKey or
 * AddKey picks the current value list in it, and GetValue and AddValue work on that list. With
 * sections on, SelectKey and AddKey use whichever section was made current last, so the section
 * must be chosen first. Comments and key order are not kept for writing.
 */
#include "base/data/IniFile.h"

#include "base/utils/Compression.h"
#include "base/utils/LogFormat.h"
#include "base/utils/SafeSave.h"

#include <algorithm>
#include <vector>

namespace
{
// Comments, the first CR, unquoted blanks, quotes and tabs go; quotes only protect blanks.
std::string CleanLine(std::string_view line)
{
    // The comment is cut before quotes are looked at, so "//" ends the line even between quotes.
    const std::size_t comment = line.find("//");
    if (comment != std::string_view::npos)
    {
        line = line.substr(0, comment);
    }
    std::string text(line);
    const std::size_t cr = text.find('\r');
    if (cr != std::string::npos)
    {
        text.erase(cr, 1);
    }
    std::string out;
    out.reserve(text.size());
    // The quote state starts afresh on each line. For example, a = "x y", b becomes a=x y,b: the
    // blank between the quotes stays, the others go.
    bool quoted = false;
    for (char ch : text)
    {
        if (ch == '"')
        {
            quoted = !quoted;
        }
        else if (ch == ' ' && !quoted)
        {
        }
        else if (ch != '\t')
        {
            out.push_back(ch);
        }
    }
    return out;
}

// Builds the text that Parse reads back: key "size" with the values 1 and "a b" gives size=1,"a
// b". No values, or a single empty one, give the bare key, which reads back as one empty value.
std::string KeyLine(const std::string& key, const IniFileStringType::ValueList& values)
{
    std::string line = key;
    bool first = true;
    for (const std::string& value : values)
    {
        if (!first)
        {
            line.push_back(',');
        }
        else if (!value.empty() || values.size() > 1)
        {
            // A first value that is empty still needs "=" when more follow, or the line would
            // read back as a bare key.
            line.push_back('=');
        }
        first = false;
        // Without the quotes CleanLine would drop the blanks on re-reading.
        if (value.find(' ') != std::string::npos)
        {
            line += '"' + value + '"';
        }
        else
        {
            line += value;
        }
    }
    return line;
}

// A zero byte or a control byte other than tab, line feed and carriage return is no text.
std::wstring DescribeIniDamage(const std::vector<std::uint8_t>& bytes)
{
    // Only the first bad byte is described. Bytes from 0x80 up pass, so accented or multi-byte
    // text does not count as damage.
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        const std::uint8_t byte = bytes[i];
        if (byte == 0)
        {
            return L"it holds a zero byte at offset " + std::to_wstring(i) + L", where its text ends";
        }
        if ((byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') || byte == 0x7F)
        {
            return L"it holds the control byte " + std::to_wstring(byte) + L" at offset " + std::to_wstring(i);
        }
    }
    return std::wstring();
}

// Unsorted output follows the hash table, whose order is unspecified. Sorted output compares whole
// lines, not keys: a-b=1 comes before a=1, because '-' is smaller than '='.
void AppendTable(std::string& out, const IniFileStringType::KeyTable& table, bool sorted)
{
    if (!sorted)
    {
        for (const auto& [key, values] : table)
        {
            out += KeyLine(key, values);
            out += "\r\n";
        }
        return;
    }
    std::vector<std::string> lines;
    lines.reserve(table.size());
    for (const auto& [key, values] : table)
    {
        lines.push_back(KeyLine(key, values));
    }
    // Unsigned byte order: std::string compares through char_traits<char>, which is unsigned.
    std::sort(lines.begin(), lines.end());
    for (const auto& line : lines)
    {
        out += line;
        out += "\r\n";
    }
}
} // namespace

// Adds to whatever the tables already hold, so the callers run Reset first. A key given twice in
// one table collects the values of both lines.
void IniFileStringType::Parse(const std::string& bytes, bool sections)
{
    const std::size_t zero = bytes.find('\0');
    const std::string_view text(bytes.data(), zero == std::string::npos ? bytes.size() : zero);
    if (!sections)
    {
        m_currentTable = &m_keys;
    }
    std::size_t start = 0;
    // The last line needs no line feed: end becomes the text size and start then passes it, which
    // ends the loop. An empty text makes one pass with an empty line, which is skipped.
    while (start <= text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
        {
            end = text.size();
        }
        const std::string line = CleanLine(text.substr(start, end - start));
        start = end + 1;
        const std::size_t open = line.find('[');
        const std::size_t close = line.find(']');
        // Brackets anywhere in the line make it a header, and the rest of the line is dropped. If
        // ']' stands before '[', the name is everything after '['. Without sections, such lines
        // are ordinary keys.
        if (sections && open != std::string::npos && close != std::string::npos)
        {
            const std::string name = close < open ? line.substr(open + 1) : line.substr(open + 1, close - open - 1);
            OpenSection(name);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos && line.empty())
        {
            continue;
        }
        // Keys before the first header go to a section with an empty name. It is made here without
        // OpenSection, so it does not enter m_sectionOrder.
        if (!m_currentTable)
        {
            m_currentTable = &m_sections[std::string()];
        }
        if (equals == std::string::npos)
        {
            (*m_currentTable)[line].emplace_back();
            continue;
        }
        const std::string key = line.substr(0, equals);
        std::string_view rest = std::string_view(line).substr(equals + 1);
        ValueList& values = (*m_currentTable)[key];
        if (rest.empty())
        {
            values.emplace_back();
        }
        // Empty values between commas count, but a trailing comma adds nothing: a=1,,2, gives "1",
        // "" and "2".
        while (!rest.empty())
        {
            const std::size_t comma = rest.find(',');
            const std::string_view value = rest.substr(0, comma);
            values.emplace_back(value);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            // The last non-empty import value of the whole text wins, whatever section it stands
            // in.
            if (key == "import" && !value.empty())
            {
                m_import = std::string(value);
            }
        }
    }
}

IniFile::IniFile(bool sections) : m_sectionFlag(sections) {}

IniFile::IniFile(const std::wstring& path, bool sections) : m_sectionFlag(sections)
{
    Open(path, false, sections, false);
}

void IniFileStringType::OpenSection(const std::string& name)
{
    const auto [section, added] = m_sections.try_emplace(name);
    if (added)
    {
        m_sectionOrder.push_back(name);
    }
    // Elements of an unordered_map stay in place when it rehashes, so this pointer holds while
    // more sections are added. Clearing the table ends it.
    m_currentTable = &section->second;
}

void IniFile::Reset()
{
    // Start from empty tables: a second file read into the same object must not inherit the
    // sections of the first.
    m_keys.clear();
    m_sections.clear();
    m_sectionOrder.clear();
    // These pointers lead into the tables just cleared and must not outlive them.
    m_currentTable = nullptr;
    m_currentList = nullptr;
    m_keyCursorValid = false;
    m_sectionCursor = m_sections.end();
    m_import.clear();
    m_damage.clear();
}

bool IniFile::Open(const std::wstring& path, bool wideText, bool sections, bool compressedOnly)
{
    // An already loaded path is not read again, even if the file has changed since, and the flags
    // passed are then ignored. After a failed read m_loaded is false, so the next call tries
    // again.
    if (m_loaded && path == m_path)
    {
        return true;
    }
    m_wideText = wideText;
    m_sectionFlag = sections;
    m_loaded = ReadFile(path, compressedOnly);
    return m_loaded;
}

bool IniFile::ReadFile(const std::wstring& path, bool compressedOnly)
{
    // Resetting before the read means a failed read leaves empty tables, not those of the previous
    // file.
    Reset();
    m_path = path;
    std::vector<std::uint8_t> bytes;
    std::wstring reason;
    bool packed = false;
    if (!ReadPackedOrPlainFile(path, bytes, compressedOnly, &reason, &packed))
    {
        // Only a packed file that cannot be taken is logged; any other failure just returns false.
        if (packed)
        {
            LogConsoleFormat(LOGSOURCE(), L"Ini file \"#\" refused: #", path, reason);
        }
        return false;
    }
    m_damage = DescribeIniDamage(bytes);
    Parse(std::string(bytes.begin(), bytes.end()), m_sectionFlag);
    return true;
}

bool IniFile::ReadBytes(const std::string& bytes, bool compressedOnly)
{
    Reset();
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    const bool packed = HasCompressionTag(data.data(), data.size());
    // With compressedOnly, plain bytes are refused before any unpacking is tried.
    if ((compressedOnly && !packed) || !UnpackIfPacked(data))
    {
        return false;
    }
    m_damage = DescribeIniDamage(data);
    Parse(std::string(data.begin(), data.end()), m_sectionFlag);
    return true;
}

std::string IniFile::BuildText(bool sorted)
{
    std::string out;
    if (!m_sectionFlag)
    {
        AppendTable(out, m_keys, sorted);
        return out;
    }
    // The header-less section goes first, so its keys do not join another section on re-reading.
    const auto unnamed = m_sections.find(std::string());
    if (unnamed != m_sections.end())
    {
        AppendTable(out, unnamed->second, sorted);
    }
    // Sections come out in the hash table's order even when sorted is set, which orders just the
    // keys inside each table.
    for (const auto& [name, table] : m_sections)
    {
        if (name.empty())
        {
            continue;
        }
        out += '[' + name + "]\r\n";
        AppendTable(out, table, sorted);
    }
    return out;
}

bool IniFile::Write(const std::wstring& path, bool sorted)
{
    if (m_wideText)
    {
        LogDebugFormat(LOGSOURCE(), L"Unicode-Ini-Storage not yet supported!");
        return false;
    }
    const std::string text = BuildText(sorted);
    // After a write with sections no section is current, even if the write fails, so the caller
    // has to select one again before asking for keys.
    if (m_sectionFlag)
    {
        m_currentTable = nullptr;
        m_currentList = nullptr;
    }
    if (!WriteFileSafely(path, nullptr, 0, text.data(), text.size()))
    {
        LogConsoleFormat(LOGSOURCE(), L"File \"#\" cannot be opened to write", path);
        return false;
    }
    return true;
}

bool IniFile::SelectSection(const std::string& name)
{
    if (!m_sectionFlag)
    {
        return false;
    }
    const auto found = m_sections.find(name);
    if (found == m_sections.end())
    {
        // Later SelectKey and AddKey calls then fail instead of working on the previously chosen
        // section.
        m_currentTable = nullptr;
        return false;
    }
    m_currentTable = &found->second;
    m_sectionCursor = std::next(found);
    return true;
}

void IniFile::AddSection(const std::string& name)
{
    if (m_sectionFlag)
    {
        OpenSection(name);
    }
}

// Starts a walk that NextKey continues. An unknown section leaves no current table, so the first
// NextKey returns false.
void IniFile::BeginKeys(const std::string& section)
{
    if (!m_sectionFlag)
    {
        m_currentTable = &m_keys;
    }
    else
    {
        const auto found = m_sections.find(section);
        m_currentTable = found != m_sections.end() ? &found->second : nullptr;
    }
    m_keyCursorValid = m_currentTable != nullptr;
    if (m_currentTable)
    {
        m_keyCursor = m_currentTable->begin();
    }
}

bool IniFile::NextKey(std::string& key)
{
    // The cursor is compared with the end of the current table, so the walk must stay in the table
    // BeginKeys chose; after switching sections, start again with BeginKeys.
    if (!m_currentTable || !m_keyCursorValid || m_keyCursor == m_currentTable->end())
    {
        return false;
    }
    key = m_keyCursor->first;
    // The key's list becomes current too, so GetValue works on it without SelectKey.
    m_currentList = &m_keyCursor->second;
    ++m_keyCursor;
    return true;
}

bool IniFile::SelectKey(const std::string& key)
{
    if (!m_sectionFlag)
    {
        m_currentTable = &m_keys;
    }
    // Cleared first, so that after a failed lookup GetValue gives empty strings and not the
    // previous key's values.
    m_currentList = nullptr;
    if (!m_currentTable)
    {
        return false;
    }
    const auto found = m_currentTable->find(key);
    if (found == m_currentTable->end())
    {
        return false;
    }
    m_currentList = &found->second;
    return true;
}

// Also selects the key for the GetValue calls that follow. A missing key counts 0, while a bare
// key in the text counts 1, its empty value.
std::uint32_t IniFile::GetValueCount(const std::string& key)
{
    return SelectKey(key) ? static_cast<std::uint32_t>(m_currentList->size()) : 0;
}

std::string IniFile::GetValue(std::uint32_t index)
{
    // An index out of range gives the same empty string as an empty value; GetValueCount tells
    // them apart.
    if (!m_currentList || index >= m_currentList->size())
    {
        return std::string();
    }
    auto it = m_currentList->begin();
    std::advance(it, index);
    return *it;
}

bool IniFile::AddKey(const std::string& key)
{
    if (!m_sectionFlag)
    {
        m_currentTable = &m_keys;
    }
    if (!m_currentTable)
    {
        return false;
    }
    // An existing key keeps its values, and AddValue appends to them.
    m_currentList = &(*m_currentTable)[key];
    // Adding a key may rehash the table and so move the key cursor off its place.
    m_keyCursorValid = false;
    return true;
}

void IniFile::AddValue(const std::string& value)
{
    // Without a selected key the value is dropped silently.
    if (m_currentList)
    {
        m_currentList->push_back(value);
    }
}
