#pragma once
// Every text the player sees, looked up by label in the language tables: one tab-separated
// table file per text folder for the chosen language, grouped into named folders. Lookups
// answer from the folder selected last.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// A language file the last SetLanguage could not use, and why.
struct LanguageFileFailure
{
    std::wstring path;
    std::wstring reason;
};

struct LanguageEntry
{
    std::wstring textual;
    std::wstring textualplural;
    std::wstring hint;
    std::wstring audio;
    std::wstring description;
    std::wstring scope;
};

class LanguageImpl
{
public:
    LanguageImpl();
    virtual ~LanguageImpl();

    bool SetLanguage(const std::wstring& language, const std::vector<std::wstring>& folders, bool developer);
    bool SelectFolder(const std::wstring& folder);
    // A missing label answers with the label itself (bracketed with its folder in developer
    // mode) in a shared entry that the next miss overwrites: copy what you need at once.
    const LanguageEntry& GetText(const wchar_t* label);
    const LanguageEntry& GetText(const std::wstring& label) { return GetText(label.c_str()); }
    // A missing label answers with empty texts.
    const LanguageEntry& FindText(const std::wstring& label) const;
    bool HasText(const std::wstring& label) const;
    // The label's textual with its first "<value>" replaced by the value; a text without one
    // comes back unchanged. Without loaded tables the label stands for its text.
    std::wstring GetTextWithValue(const std::wstring& label, const std::wstring& value);
    // The same with the number in decimal.
    std::wstring GetTextWithNumber(const std::wstring& label, std::int32_t number);
    // The first "<value>" takes the text, the next one after it the number in decimal; a
    // placeholder inside the text itself is not filled again.
    std::wstring GetTextWithValues(const std::wstring& label, std::int32_t number, const std::wstring& text);
    // The text with its first "<value>" replaced by the first value and the next one after it by
    // the second; a placeholder inside a value is not filled again.
    std::wstring FillValues(std::wstring text, const std::wstring& first, const std::wstring& second) const;

    bool IsLoaded() const { return m_loaded; }
    // The files of the last SetLanguage that could not be used, first folder first.
    const std::vector<LanguageFileFailure>& GetFileFailures() const { return m_fileFailures; }
    const std::wstring& GetLanguage() const { return m_language; }
    // The text folders of the last SetLanguage, in their search order.
    const std::vector<std::wstring>& GetFolders() const { return m_folders; }
    const std::wstring& GetSelectedFolder() const { return m_selectedFolder; }

    const std::wstring separator = L"\t";
    const std::wstring lineBreak = L"<br>";
    const std::wstring valuePlaceholder = L"<value>";

private:
    using Table = std::unordered_map<std::wstring, LanguageEntry>;

    bool ReadFile(const std::wstring& path);
    const LanguageEntry* Lookup(const std::wstring& label) const;

    std::unordered_map<std::wstring, Table> m_tables;
    Table* m_selected = nullptr;
    std::wstring m_selectedFolder;
    std::wstring m_language;
    std::vector<std::wstring> m_folders;
    std::vector<LanguageFileFailure> m_fileFailures;
    bool m_loaded = false;
    bool m_developer = false;
    LanguageEntry m_fallback;
    const LanguageEntry m_empty{};
};

LanguageImpl* LANGUAGE();

// Debug and error log texts are labels too: the log asks the loaded tables through this (the
// program installs it as the utilities' translation hook). False while no tables are loaded or
// the label is unknown; the text is then left as it is.
bool TranslateThroughLanguage(std::wstring& text);
