#include "game/screens/GuiNotice.h"

#include "base/Application/LanguageImpl.h"
#include "base/utils/Singleton.h"

#include <algorithm>

GuiNotice::~GuiNotice()
{
    ReleaseSingleton(this);
}

void GuiNotice::AddEntry(const GuiNoticeEntry& entry)
{
    m_entries.push_back(entry);
    m_shown = true;
}

void GuiNotice::Enqueue(const GuiNoticeEntry& entry)
{
    const bool queued = std::any_of(m_entries.begin(), m_entries.end(),
                                    [&entry](const GuiNoticeEntry& other) { return other.text == entry.text; });
    if (!queued)
    {
        AddEntry(entry);
    }
}

void GuiNotice::Add(GuiNoticeEntry entry)
{
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"message");
    entry.text = language->GetText(entry.name).textual;
    Enqueue(entry);
}

bool GuiNotice::IsShowing(const std::wstring& name) const
{
    if (!m_shown)
    {
        return false;
    }
    return name.empty() ? !m_entries.empty()
                        : std::any_of(m_entries.begin(), m_entries.end(),
                                      [&name](const GuiNoticeEntry& entry) { return entry.name == name; });
}

void GuiNotice::Hide()
{
    m_entries.clear();
    m_shown = false;
}

GuiNotice* GUINOTICE()
{
    return AccessSingleton<GuiNotice>();
}

void ShowNoticeWithParameters(GuiNotice& notice, GuiNoticeEntry& entry, const std::wstring& first,
                              const std::wstring& second)
{
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"message");
    std::wstring text = language->GetText(entry.name).textual;
    const std::wstring& placeholder = language->valuePlaceholder;
    std::size_t from = 0;
    for (const std::wstring* value : {&first, &second})
    {
        const std::size_t pos = text.find(placeholder, from);
        if (pos == std::wstring::npos)
        {
            break;
        }
        text.replace(pos, placeholder.size(), *value);
        from = pos + value->size();
    }
    entry.parameters = {first, second};
    entry.text = std::move(text);
    notice.AddEntry(entry);
}
