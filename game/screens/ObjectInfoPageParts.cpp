/*
 * Turns raw object data into the texts and numbers that the information pages show.
 * ObjectInfoNeedIndication builds on the other helpers: it fetches the level, then fills one entry
 * with the word, tool tip and percent text. Language texts depend on the folder selected last in
 * the shared LanguageImpl, so a text lookup here changes what later label lookups elsewhere find.
 */
#include "game/screens/ObjectInfoPageParts.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/StringConvert.h"

#include <cmath>

namespace
{
constexpr std::int32_t kObjectInfoLastNeedCode = 501;
} // namespace

std::wstring ObjectInfoPercentText(float value)
{
    // The product is taken in single precision, as the level is stored: 0.9 shows 90%, where the
    // exact product of the stored 0.8999999762 would cut to 89%, and other pages show 90%.
    const double scaled = std::isnan(value) ? 0.0 : static_cast<double>(value * 100.0f);
    // Infinity passes the not-a-number test and is cut here; 3e7 gives 3e9 and shows 2147483647%.
    constexpr double kLimit = 2147483647.0;
    const double whole = scaled > kLimit ? kLimit : (scaled < -kLimit ? -kLimit : scaled);
    // The cast drops the fraction towards zero, so 0.129 shows 12%.
    return std::to_wstring(static_cast<std::int32_t>(whole)) + L"%";
}

const float* ObjectInfoNeedLevel(const GameObjectPtr& object, std::int32_t code)
{
    // The range is checked before the number is cast to NeedCode and used for a name; 501 itself
    // still passes.
    if (!object || code < 0 || code > kObjectInfoLastNeedCode)
    {
        return nullptr;
    }
    const auto need = static_cast<NeedCode>(code);
    if (NeedCodes::GetName(need).empty())
    {
        return nullptr;
    }
    return FindValue<VariableMap::Float>(*object, NeedCodes::GetKey(NeedKey::Need, need));
}

bool ObjectInfoNeedIndication(const GameObjectPtr& object, std::int32_t code, IndicationEntry& entry)
{
    const float* level = ObjectInfoNeedLevel(object, code);
    if (!level)
    {
        return false;
    }
    entry.messageName = ToWide(NeedCodes::GetName(static_cast<NeedCode>(code)));
    entry.toolTip = ObjectInfoFolderText(L"need", entry.messageName);
    entry.valueText = ObjectInfoPercentText(*level);
    entry.value = *level;
    return true;
}

std::wstring ObjectInfoFolderText(const wchar_t* folder, const std::wstring& label)
{
    LanguageImpl* language = LANGUAGE();
    // The folder must be selected before GetText, which looks the label up there.
    language->SelectFolder(folder);
    return language->GetText(label).textual;
}

std::wstring ObjectInfoDaysText(std::uint32_t days)
{
    return std::to_wstring(days) + L" " + ObjectInfoFolderText(L"global", days == 1 ? L"day" : L"days");
}
