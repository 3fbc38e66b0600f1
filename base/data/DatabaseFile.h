#pragma once
// Read-only tables in UTF-16LE text files: a header line naming the columns, then one record
// per line, fields split by a single separator character. Held column by column.
#include <cstdint>
#include <string>
#include <vector>

// The text of a UTF-16LE file after its BOM; empty when the file is missing or has no FF FE.
// reason (optional) receives why a file gave no text.
std::wstring ReadWideTextFile(const std::wstring& path, std::wstring* reason = nullptr);

// Takes the next field off the front of `source`, split at the first `separator` unit.
bool NextToken(std::wstring& source, std::wstring& token, const std::wstring& separator);

class DatabaseFile
{
public:
    DatabaseFile(const std::wstring& path, const std::wstring& separator);
    virtual ~DatabaseFile() = default;

    bool IsLoaded() const { return m_loaded; }
    // Why the file did not load ("the file does not exist", ...); empty once loaded.
    const std::wstring& GetFailure() const { return m_failure; }
    std::uint16_t GetColumnCount() const { return static_cast<std::uint16_t>(m_columnNames.size()); }
    std::uint16_t GetRowCount() const;
    const std::wstring& GetColumnName(std::uint16_t column) const;
    const std::wstring& GetCell(std::uint16_t column, std::uint16_t row) const;
    bool FindColumn(const std::wstring& name, std::uint16_t& index) const;

private:
    void Parse(std::wstring text);

    std::vector<std::wstring> m_columnNames;
    std::vector<std::vector<std::wstring>> m_columns;
    std::wstring m_separator;
    std::wstring m_empty;
    std::wstring m_failure;
    bool m_loaded = false;
};
