/*
 * Reads the look of on-screen notices from notice.ini and answers lookups by section name.
 * Initialize picks the file, ReadKeys fills one record per section, and ReadNumber guards the
 * numeric values. A pass with defaultsOnly stores the default section in m_defaults, from which
 * later records start, so it has to run before the full pass. The screens get at the result
 * through a hook that copies a record into their own style type.
 */
#include "game/services/NoticeSystem.h"

#include "base/data/IniFile.h"
#include "base/utils/ErrorImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace
{
constexpr const char* kDefaultSection = "defaultsettings";

// An unknown name returns false and leaves the caller's style untouched.
bool FindStyleOfNotice(const std::string& name, GuiNoticeStyle& style)
{
    const NoticeRecord* record = NOTICESYSTEM()->FindNotice(name);
    if (!record)
    {
        return false;
    }
    style.fontName = record->fontName;
    style.fontSize = record->fontSize;
    style.color = record->fontColor;
    style.displayTime = record->autoFadeOut;
    return true;
}

// The whole text as a number; a text that is none (or not finite) leaves the value as it was and
// says so on the console.
template <class Number>
void ReadNumber(const std::string& section, const std::string& key, const std::string& text, Number& value)
{
    // Parsed into a local first, so a rejected text cannot leave a half-read number in value.
    Number read{};
    const char* end = text.data() + text.size();
    bool whole = false;
    if constexpr (std::is_floating_point_v<Number>)
    {
        char* stop = nullptr;
        read = std::strtof(text.c_str(), &stop);
        // The parser must have used up the whole text: "12px" stops at the "p" and is refused, and
        // a number too large for a float becomes infinite and is refused too.
        whole = !text.empty() && stop == end && std::isfinite(read);
    }
    else
    {
        const auto [last, error] = std::from_chars(text.data(), end, read);
        // Stricter than the float branch: from_chars accepts neither leading blanks nor a plus
        // sign, and reports an overflow as an error.
        whole = !text.empty() && error == std::errc() && last == end;
    }
    if (whole)
    {
        value = read;
        return;
    }
    LogConsoleFormat(LOGSOURCE(), L"notice.ini: [#] # = '#' is not a number; the default stays", section, key, text);
}
} // namespace

NoticeSystem::NoticeSystem() = default;

NoticeSystem::~NoticeSystem()
{
    ReleaseSingleton(this);
}

// Drops the records but keeps m_defaults, so a following Initialize still builds on them.
void NoticeSystem::Clear()
{
    m_notices.clear();
}

void NoticeSystem::Initialize(const std::vector<std::wstring>& folders, bool defaultsOnly)
{
    auto file = std::make_unique<IniFile>(true);
    bool read = false;
    for (const std::wstring& folder : folders)
    {
        // The order of the folders is their priority: the first file that can be read wins, and
        // files are not merged.
        if (file->ReadFile(folder + L"\\notice.ini", false))
        {
            read = true;
            break;
        }
    }
    bool defaultsFound = false;
    if (read)
    {
        for (const std::string& section : file->GetSectionNames())
        {
            const bool isDefault = section == kDefaultSection;
            if (section.empty() || (defaultsOnly && !isDefault))
            {
                continue;
            }
            // Keys a section leaves out keep the default: if m_defaults has size 12 and the
            // section has no FontSize, the notice gets 12.
            NoticeRecord record = m_defaults;
            record.name = section;
            ReadKeys(*file, section, record);
            m_notices.push_back(record);
            if (defaultsOnly && isDefault)
            {
                defaultsFound = true;
                m_defaults = record;
                m_defaults.name.clear();
            }
        }
    }
    // This is also reached when no folder had a readable file; m_defaults then keeps its earlier
    // values.
    if (defaultsOnly && !defaultsFound)
    {
        LogConsoleFormat(LOGSOURCE(), L"Didn't find defaultsettings!");
    }
}

void NoticeSystem::ReadKeys(IniFile& file, const std::string& section, NoticeRecord& record) const
{
    file.BeginKeys(section);
    std::string key;
    while (file.NextKey(key))
    {
        const std::uint32_t count = file.GetValueCount(key);
        // For the single-valued keys a later valid value replaces an earlier one. For FontColor
        // the position picks the component, so a line with fewer numbers leaves the remaining
        // components at their defaults.
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const std::string value = file.GetValue(i);
            if (key == "FontName")
            {
                record.fontName = ToWide(value);
            }
            else if (key == "FontSize")
            {
                ReadNumber(section, key, value, record.fontSize);
            }
            else if (key == "FontColor")
            {
                // Values past alpha are ignored.
                if (i < record.fontColor.size())
                {
                    ReadNumber(section, key, value, record.fontColor[i]);
                }
            }
            else if (key == "AutoFadeOut")
            {
                ReadNumber(section, key, value, record.autoFadeOut);
            }
        }
    }
}

// Compares names exactly, case included, and returns the earliest match when a name occurs twice.
// The pointer leads into m_notices, so do not hold it across Clear or Initialize.
const NoticeRecord* NoticeSystem::FindNotice(const std::string& name) const
{
    for (const NoticeRecord& record : m_notices)
    {
        if (record.name == name)
        {
            return &record;
        }
    }
    return nullptr;
}

NoticeSystem* NOTICESYSTEM()
{
    return AccessSingleton<NoticeSystem>();
}

void AddNoticeSystemScreensHooks(ScreensHooks& hooks)
{
    hooks.findNotice = &FindStyleOfNotice;
}
