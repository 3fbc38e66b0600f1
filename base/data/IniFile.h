#pragma once
// The one ini reader and writer: a whole file (plain or "COMP"-packed) parsed into keys whose
// values are ordered lists of byte strings, optionally grouped into "[section]"s, queried through
// a small cursor interface and written back as text. Keys compare byte for byte.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class IniFileStringType
{
public:
    using ValueList = std::vector<std::string>;
    using KeyTable = std::unordered_map<std::string, ValueList>;
    using SectionTable = std::unordered_map<std::string, KeyTable>;

    virtual ~IniFileStringType() = default;

protected:
    // Parses a text (up to its first zero byte) into the tables.
    void Parse(const std::string& text, bool sections);

    // Makes the section the current table, noting its name when it is new.
    void OpenSection(const std::string& name);

    KeyTable m_keys;
    SectionTable m_sections;
    // Section names in the order they first appeared.
    std::vector<std::string> m_sectionOrder;
    KeyTable* m_currentTable = nullptr;
    ValueList* m_currentList = nullptr;
    KeyTable::iterator m_keyCursor;
    bool m_keyCursorValid = false;
    SectionTable::iterator m_sectionCursor;
    std::string m_import;
};

class IniFile : public IniFileStringType
{
public:
    explicit IniFile(bool sections = false);
    IniFile(const std::wstring& path, bool sections);
    ~IniFile() override = default;

    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    bool Open(const std::wstring& path, bool wideText, bool sections, bool compressedOnly);
    bool ReadFile(const std::wstring& path, bool compressedOnly);
    // Reads a text already in memory (packed or plain) as ReadFile reads a file's bytes.
    bool ReadBytes(const std::string& bytes, bool compressedOnly);
    bool Write(const std::wstring& path, bool sorted);
    // The text Write puts in the file.
    std::string BuildText(bool sorted);

    bool SelectSection(const std::string& name);
    // The named sections in the order they first appear in the file (a repeated one once).
    const std::vector<std::string>& GetSectionNames() const { return m_sectionOrder; }
    void AddSection(const std::string& name);
    void BeginKeys(const std::string& section);
    bool NextKey(std::string& key);
    bool SelectKey(const std::string& key);
    std::uint32_t GetValueCount(const std::string& key);
    std::string GetValue(std::uint32_t index);
    bool AddKey(const std::string& key);
    void AddValue(const std::string& value);
    const std::string& GetImport() const { return m_import; }

    bool IsLoaded() const { return m_loaded; }
    // What marks the text of the last read as damaged rather than written by hand: a zero byte
    // (where the text ends) or another control byte; empty for a text file. The reader takes
    // such files all the same; readers of files the program cannot do without refuse them.
    const std::wstring& GetDamage() const { return m_damage; }
    bool HasSections() const { return m_sectionFlag; }
    const std::wstring& GetPath() const { return m_path; }
    void SetWideText(bool wideText) { m_wideText = wideText; }

private:
    void Reset();

    std::wstring m_path;
    std::wstring m_damage;
    bool m_wideText = false;
    bool m_sectionFlag = false;
    bool m_loaded = false;
};
