/*
 * Loads the table files of one language into a map of folders, each a map from label to its texts,
 * and answers lookups from the selected folder. SetLanguage discards the old tables and reads the
 * files through ReadFile; SelectFolder then points the lookups at one folder. GetText, FindText
 * and HasText share Lookup and differ in how they answer a miss. The value functions fill
 * placeholders in a copy, so the stored texts stay as they were read.
 */
#include "base/Application/LanguageImpl.h"

#include "base/data/DatabaseFile.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <algorithm>

namespace
{
void ReplaceLineBreaks(std::wstring& text)
{
    std::size_t pos = 0;
    // Each round removes four characters and puts in one, so the search from the start comes to an
    // end.
    while ((pos = text.find(L"<br>", 0)) != std::wstring::npos)
    {
        text.replace(pos, 4, L"\n");
    }
}
} // namespace

LanguageImpl* LANGUAGE()
{
    return AccessSingleton<LanguageImpl>();
}

bool TranslateThroughLanguage(std::wstring& text)
{
    // Asked before LANGUAGE() so that translating a log text does not depend on a language object
    // being there.
    if (!SingletonExists<LanguageImpl>())
    {
        return false;
    }
    LanguageImpl* language = LANGUAGE();
    if (!language->IsLoaded())
    {
        return false;
    }
    const std::wstring answer = language->GetText(text.c_str()).textual;
    if (answer.empty())
    {
        return false;
    }
    text = answer;
    return true;
}

LanguageImpl::LanguageImpl() = default;

LanguageImpl::~LanguageImpl()
{
    ReleaseSingleton(this);
}

bool LanguageImpl::SetLanguage(const std::wstring& language, const std::vector<std::wstring>& folders, bool developer)
{
    LogConsoleWString(LOGSOURCE(), L"Set language to '#'.", language);
    m_folders = folders;
    m_developer = developer;
    // The selected pointer refers into these tables, so it is reset together with them.
    m_tables.clear();
    m_selected = nullptr;
    m_loaded = false;
    m_fileFailures.clear();
    if (folders.empty())
    {
        // Without folders the old tables are gone, but the name of the former language is kept.
        return false;
    }
    m_language = language;
    // A later read overwrites entries with the same folder and label, so going from last to first
    // lets the first folder win. One usable file is enough for the language to count as loaded.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
    {
        if (ReadFile(*it + L"\\" + language + L".txt"))
        {
            m_loaded = true;
        }
    }
    // Read last to first, reported first to last.
    std::reverse(m_fileFailures.begin(), m_fileFailures.end());
    return m_loaded;
}

bool LanguageImpl::ReadFile(const std::wstring& path)
{
    DatabaseFile table(path, separator);
    if (!table.IsLoaded())
    {
        m_fileFailures.push_back(LanguageFileFailure{path, table.GetFailure()});
        return false;
    }
    enum Column
    {
        Folder,
        Label,
        Textual,
        Plural,
        Hint,
        Audio,
        Description,
        Scope,
        ColumnCount
    };
    static const wchar_t* const kNames[ColumnCount] = {L"folder", L"label", L"textual",     L"textualplural",
                                                       L"hint",   L"audio", L"description", L"scope"};
    // A column whose header is missing keeps its start value: 0 is the table's first column, while
    // the -1 of scope makes its cell empty.
    int columns[ColumnCount] = {0, 0, 0, 0, 0, 0, 0, -1};
    for (std::uint16_t c = 0; c < table.GetColumnCount(); ++c)
    {
        const std::wstring name = LowerCase(table.GetColumnName(c));
        for (int k = 0; k < ColumnCount; ++k)
        {
            if (name == kNames[k])
            {
                columns[k] = c;
            }
        }
    }
    const std::uint16_t rows = table.GetRowCount();
    for (std::uint16_t row = 0; row < rows; ++row)
    {
        auto cell = [&](int column) -> std::wstring
        { return column < 0 ? std::wstring() : table.GetCell(static_cast<std::uint16_t>(column), row); };
        // Folder and label are stored in lower case. SelectFolder and Lookup lower their arguments
        // too, which makes the search ignore case.
        const std::wstring folder = LowerCase(cell(columns[Folder]));
        const std::wstring label = LowerCase(cell(columns[Label]));
        Table& folderTable = m_tables[folder];
        // After reading, the folder of the last row is the selected one, so call SelectFolder
        // after SetLanguage to get a particular folder. The pointer survives later inserts because
        // an unordered_map does not move its elements.
        m_selected = &folderTable;
        // A label repeated in the same folder reuses its entry, and the later row replaces all six
        // texts.
        LanguageEntry& entry = folderTable[label];
        entry.textual = cell(columns[Textual]);
        entry.textualplural = cell(columns[Plural]);
        entry.hint = cell(columns[Hint]);
        entry.audio = cell(columns[Audio]);
        entry.description = cell(columns[Description]);
        entry.scope = cell(columns[Scope]);
        for (std::wstring* text :
             {&entry.textual, &entry.textualplural, &entry.hint, &entry.audio, &entry.description, &entry.scope})
        {
            ReplaceLineBreaks(*text);
        }
    }
    return true;
}

// An unknown folder changes the remembered name but not the table: lookups go on in the one
// selected before.
bool LanguageImpl::SelectFolder(const std::wstring& folder)
{
    m_selectedFolder = LowerCase(folder);
    auto it = m_tables.find(m_selectedFolder);
    if (it == m_tables.end())
    {
        return false;
    }
    m_selected = &it->second;
    return true;
}

// Null stands for three cases alike: no tables loaded, no folder selected, or no such label in the
// selected folder.
const LanguageEntry* LanguageImpl::Lookup(const std::wstring& label) const
{
    if (!m_loaded || !m_selected)
    {
        return nullptr;
    }
    auto it = m_selected->find(LowerCase(label));
    return it == m_selected->end() ? nullptr : &it->second;
}

const LanguageEntry& LanguageImpl::GetText(const wchar_t* label)
{
    const std::wstring key = label ? label : L"";
    if (const LanguageEntry* entry = Lookup(key))
    {
        return *entry;
    }
    // With the folder "menu" selected, a missing "Start" gives "[menu/Start]" in developer mode
    // and "Start" otherwise. The label keeps its own case here.
    const std::wstring text = m_developer ? L"[" + m_selectedFolder + L"/" + key + L"]" : key;
    m_fallback.textual = text;
    m_fallback.textualplural = text;
    m_fallback.hint = text;
    m_fallback.audio = text;
    m_fallback.description = text;
    return m_fallback;
}

// A miss answers with the constant empty entry and leaves the fallback of GetText alone, so a
// reference obtained from there keeps its content.
const LanguageEntry& LanguageImpl::FindText(const std::wstring& label) const
{
    const LanguageEntry* entry = Lookup(label);
    return entry ? *entry : m_empty;
}

bool LanguageImpl::HasText(const std::wstring& label) const
{
    return Lookup(label) != nullptr;
}

namespace
{
// Replaces the first placeholder at or after `from`; answers where the search goes on.
std::size_t FillPlaceholder(std::wstring& text, const std::wstring& placeholder, const std::wstring& value,
                            std::size_t from)
{
    const std::size_t at = text.find(placeholder, from);
    if (at == std::wstring::npos)
    {
        return std::wstring::npos;
    }
    text.replace(at, placeholder.size(), value);
    // Skipping the inserted value keeps a placeholder inside it from being filled. In
    // "<value>/<value>" with "ab" the search goes on at 2 and finds the next one at 3.
    return at + value.size();
}
} // namespace

std::wstring LanguageImpl::GetTextWithValue(const std::wstring& label, const std::wstring& value)
{
    // Without tables GetText would still bracket the label in developer mode, so the plain label
    // is taken directly.
    std::wstring text = m_loaded ? GetText(label).textual : label;
    FillPlaceholder(text, valuePlaceholder, value, 0);
    return text;
}

std::wstring LanguageImpl::GetTextWithNumber(const std::wstring& label, std::int32_t number)
{
    return GetTextWithValue(label, std::to_wstring(number));
}

std::wstring LanguageImpl::GetTextWithValues(const std::wstring& label, std::int32_t number, const std::wstring& text)
{
    // The text fills the first placeholder and the number the second, the reverse of the parameter
    // order.
    return FillValues(m_loaded ? GetText(label).textual : label, text, std::to_wstring(number));
}

std::wstring LanguageImpl::FillValues(std::wstring text, const std::wstring& first, const std::wstring& second) const
{
    const std::size_t next = FillPlaceholder(text, valuePlaceholder, first, 0);
    // Without a first placeholder there is no second one to look for.
    if (next != std::wstring::npos)
    {
        FillPlaceholder(text, valuePlaceholder, second, next);
    }
    return text;
}
