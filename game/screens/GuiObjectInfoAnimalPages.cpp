// The animal's pages of the object information panel: its age in the header, and its
// environment, social behaviour, motion and fodder as indication icons.
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/controls/Text.h"
#include "base/time/CDateImpl.h"
#include "base/utils/Singleton.h"
#include "game/screens/GuiNumberText.h"
#include "game/screens/GuiObjectInfo.h"
#include "game/screens/GuiSetText.h"
#include "game/screens/ObjectInfoKindEntries.h"
#include "game/screens/ObjectInfoPageParts.h"
#include "game/screens/ScreensHooks.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Turns an animal's stored values and needs into what the panel shows for it. FillAnimalPages
// writes the age into the header, then lets CollectAnimalPageEntries choose a collector by page
// number; the collectors append to one vector, which goes to FillIndications in a single call. A
// satisfaction value the animal lacks yields no entry. The language object's selected folder is
// shared state that helpers here switch, so a direct GetText needs its own SelectFolder before it.
constexpr std::int32_t kAnimalWaterNeed = 16;
constexpr std::int32_t kAnimalCopulateNeed = 34;
constexpr std::int32_t kAnimalMilkNeed = 54;
constexpr std::int32_t kAnimalSympathyNeed = 400;

// The age as the header shows it, in 30-day months and 360-day years.
std::wstring AnimalAgeText(std::uint32_t days)
{
    // Both divisions round down and only the largest unit is shown: 400 days read as 1 year, 65
    // days as 2 months, and 29 days fall through to the day text. From 360 days on the month count
    // is 12 or more, but the year branch has returned by then.
    const std::uint32_t years = days / 360;
    const std::uint32_t months = days / 30;
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"global");
    if (years >= 1)
    {
        return std::to_wstring(years) + L" " + language->GetText(years == 1 ? L"year" : L"years").textual;
    }
    if (months >= 1)
    {
        return std::to_wstring(months) + L" " + language->GetText(months == 1 ? L"month" : L"months").textual;
    }
    return ObjectInfoDaysText(days);
}

// The age in whole game days; false when it cannot be told. A calendar without ticks per day
// (not set up yet, or damaged) would divide by zero.
bool AnimalAgeInDays(const GameObjectPtr& animal, std::uint32_t& days)
{
    // LIFECOUNT is an age in calendar ticks, so dividing by the ticks per day gives whole days
    // with the started day dropped: 2500 ticks at 1000 a day are 2 days. The calendar's existence
    // is tested before GLOBALDATE() is used, and days stays untouched whenever false is returned.
    const std::int64_t* life = FindValue<VariableMap::Int64>(*animal, LIFECOUNT);
    if (!life || *life < 0 || !SingletonExists<CDateImpl>())
    {
        return false;
    }
    const std::int64_t ticksPerDay = GLOBALDATE()->m_TicksPerDay;
    if (ticksPerDay <= 0)
    {
        return false;
    }
    days = static_cast<std::uint32_t>(*life / ticksPerDay);
    return true;
}

// "10 to 25°C", "min 10°C" or "max 25°C" (no blank before the unit).
std::wstring AnimalTemperatureRangeText(const float* minimum, const float* maximum)
{
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"global");
    const std::wstring celsius = language->GetText(L"celsius").textual;
    if (minimum && maximum)
    {
        return WStringFromFloat(*minimum) + L" " + language->GetText(L"to").textual + L" " +
               WStringFromFloat(*maximum) + celsius;
    }
    if (minimum)
    {
        return language->GetText(L"min").textual + L" " + WStringFromFloat(*minimum) + celsius;
    }
    // Reached with no minimum, so maximum must be set: it is read without a test. The caller keeps
    // this rule by asking for a range only when at least one bound was found.
    return language->GetText(L"max").textual + L" " + WStringFromFloat(*maximum) + celsius;
}

// The message name and the tooltip label are separate because they can differ: the ground's entry
// is named "ground" but labelled "hardness". One value feeds both the bar and the percent text,
// and a caller may replace the text afterwards, as the temperature does.
IndicationEntry AnimalSatisfactionEntry(const wchar_t* messageName, const wchar_t* toolTipLabel, float value)
{
    IndicationEntry entry;
    entry.messageName = messageName;
    entry.toolTip = ObjectInfoFolderText(L"need", toolTipLabel);
    entry.valueText = ObjectInfoPercentText(value);
    entry.value = value;
    return entry;
}

// The order of the checks is the order of the entries on the page. Each value is looked up on its
// own, so a missing one does not hold back those after it.
void CollectAnimalEnvironment(const GameObjectPtr& animal, std::vector<IndicationEntry>& entries)
{
    GameObject& object = *animal;
    if (const float* cleanness = FindValue<VariableMap::Float>(object, SATCLEANNESS))
    {
        entries.push_back(AnimalSatisfactionEntry(L"cleanness", L"cleanness", *cleanness));
    }
    if (const float* ground = FindValue<VariableMap::Float>(object, SATGROUND))
    {
        entries.push_back(AnimalSatisfactionEntry(L"ground", L"hardness", *ground));
    }
    if (const float* temperature = FindValue<VariableMap::Float>(object, SATTEMPERATURE))
    {
        IndicationEntry entry = AnimalSatisfactionEntry(L"temperature", L"temperature", *temperature);
        const float* minimum = FindValue<VariableMap::Float>(object, MINTEMPERATURE);
        const float* maximum = FindValue<VariableMap::Float>(object, MAXTEMPERATURE);
        // Only the text changes to the temperature range; the bar keeps showing the satisfaction.
        // With neither bound stored, the percentage stays.
        if (minimum || maximum)
        {
            entry.valueText = AnimalTemperatureRangeText(minimum, maximum);
        }
        entries.push_back(std::move(entry));
    }
    const float* plants = FindValue<VariableMap::Float>(object, SATPLANTS);
    // MINPLANTS serves as a switch here: its presence is tested, its value is not read.
    if (plants && FindValue<VariableMap::Float>(object, MINPLANTS))
    {
        entries.push_back(AnimalSatisfactionEntry(L"satplants", L"plant", *plants));
    }
}

// The herd's size against the least (and most) the kind wants. Without a least above 1 the
// bar shows the herd satisfaction as it is.
IndicationEntry AnimalHerdEntry(const GameObjectPtr& animal, float satisfaction)
{
    const std::int32_t count = ScreensHooks::Ask(&ScreensHooks::getHerdSize, 0, animal);
    IndicationEntry entry;
    entry.messageName = L"herdsize";
    entry.toolTip = ObjectInfoFolderText(L"need", L"herdsize");
    entry.valueText = std::to_wstring(count);
    entry.value = satisfaction;
    const std::int32_t* minimum = FindValue<VariableMap::Long>(*animal, MINHERDSIZE);
    if (!minimum || *minimum <= 1)
    {
        return entry;
    }
    entry.valueText += L"/" + std::to_wstring(*minimum);
    const std::int32_t* maximum = FindValue<VariableMap::Long>(*animal, MAXHERDSIZE);
    // With a least of 4 and a most of 8, a herd of 5 reads "5/4" with a full bar, while a herd of
    // 9 reads "9/4" and keeps the satisfaction as its bar. Without a stored most there is no upper
    // limit; a stored most of 1 or less never counts as fitting, whatever the herd's size.
    bool fits = count >= *minimum;
    if (maximum)
    {
        fits = *maximum > 1 && fits && count <= *maximum;
    }
    if (fits)
    {
        entry.value = 1.0f;
    }
    return entry;
}

// Days never read as negative: a damaged count shows 0.
std::uint32_t AnimalDays(std::int32_t days)
{
    return days > 0 ? static_cast<std::uint32_t>(days) : 0u;
}

// Appends at most three entries: the herd, the sympathy, then one of birth, hatching or mating.
// The last three form one if-chain, so their order decides which is shown when several would
// apply.
void CollectAnimalSocial(const GameObjectPtr& animal, std::vector<IndicationEntry>& entries)
{
    if (const float* herd = FindValue<VariableMap::Float>(*animal, SATHERDSIZE))
    {
        entries.push_back(AnimalHerdEntry(animal, *herd));
    }
    IndicationEntry sympathy;
    if (ObjectInfoNeedIndication(animal, kAnimalSympathyNeed, sympathy))
    {
        entries.push_back(std::move(sympathy));
    }
    // A pregnant animal waits for the birth, an egg for its hatching; only the others want to mate.
    if (CommandIsAnimalPregnant(animal))
    {
        IndicationEntry entry;
        entry.messageName = L"delivery";
        entry.toolTip = ObjectInfoFolderText(L"global", L"birth");
        entry.valueText =
            ObjectInfoDaysText(AnimalDays(ScreensHooks::Ask(&ScreensHooks::getDaysUntilBirth, 0, animal)));
        // The bar is full however many days remain; only the text counts down.
        entry.value = 1.0f;
        entries.push_back(std::move(entry));
    }
    else if (ScreensHooks::Ask(&ScreensHooks::isAnimalUnhatched, false, animal))
    {
        IndicationEntry entry;
        entry.messageName = L"hatch";
        entry.toolTip = ObjectInfoFolderText(L"global", L"hatch");
        entry.valueText =
            ObjectInfoDaysText(AnimalDays(ScreensHooks::Ask(&ScreensHooks::getDaysUntilHatch, 0, animal)));
        entry.value = 1.0f;
        entries.push_back(std::move(entry));
    }
    else if (const float* mate = ObjectInfoNeedLevel(animal, kAnimalCopulateNeed))
    {
        // Text and bar run opposite ways: a level of 0.25 gives a quarter bar and the percent text
        // of 0.75.
        IndicationEntry entry;
        entry.messageName = L"mate";
        entry.toolTip = ObjectInfoFolderText(L"need", L"copulate");
        entry.valueText = ObjectInfoPercentText(1.0f - *mate);
        entry.value = *mate;
        entries.push_back(std::move(entry));
    }
}

void CollectAnimalMotion(const GameObjectPtr& animal, std::vector<IndicationEntry>& entries)
{
    // Tries the need codes 1 to 8 and 11 to 15 in rising order, leaving out 9 and 10. The entry is
    // created anew on each turn because the previous one may have been moved into the vector.
    for (std::int32_t code = 1; code <= 15; ++code)
    {
        IndicationEntry entry;
        if ((code <= 8 || code >= 11) && ObjectInfoNeedIndication(animal, code, entry))
        {
            entries.push_back(std::move(entry));
        }
    }
}

// The goods the animal eats and drinks. A young of a kind with lactation drinks water and milk
// only while it suckles, and never milk once it is weaned.
void CollectAnimalFodder(const GameObjectPtr& animal, std::vector<IndicationEntry>& entries)
{
    // Only the codes of the collected goods matter here; the level beside each is not used, since
    // ObjectInfoNeedIndication fills the entry from the animal itself.
    std::vector<std::pair<std::int32_t, float>> goods;
    ScreensHooks::Tell(&ScreensHooks::collectGoodsStock, animal, goods);
    const bool lactation = ScreensHooks::Ask(&ScreensHooks::hasAnimalLactation, false, animal);
    const bool suckling = lactation && ScreensHooks::Ask(&ScreensHooks::isAnimalSuckling, false, animal);
    for (const auto& [code, level] : goods)
    {
        // For goods 16, 20 and 54, a suckling young keeps 16 and 54, and a weaned one keeps 16 and
        // 20. Without lactation neither test applies, so all three go on to the need check.
        if (lactation && suckling && code != kAnimalWaterNeed && code != kAnimalMilkNeed)
        {
            continue;
        }
        if (lactation && !suckling && code == kAnimalMilkNeed)
        {
            continue;
        }
        IndicationEntry entry;
        if (ObjectInfoNeedIndication(animal, code, entry))
        {
            entries.push_back(std::move(entry));
        }
    }
}
} // namespace

// On false the text is left as it was, so a caller must test the result before using it.
bool AnimalAgeLine(const GameObjectPtr& animal, std::wstring& text)
{
    std::uint32_t days = 0;
    if (!animal || !AnimalAgeInDays(animal, days))
    {
        return false;
    }
    text = AnimalAgeText(days);
    return true;
}

// False means that there is no animal or that the page is not one handled here; it does not mean
// an empty page. A handled page for which the animal has no values still returns true, and
// FillAnimalPages relies on this difference to decide whether to switch pages.
bool CollectAnimalPageEntries(const GameObjectPtr& animal, std::int32_t page, std::vector<IndicationEntry>& entries)
{
    if (!animal)
    {
        return false;
    }
    LANGUAGE()->SelectFolder(L"need");
    switch (page)
    {
    case PageEnvironment:
        CollectAnimalEnvironment(animal, entries);
        return true;
    case PageStatus:
        // The page shows the header only.
        return true;
    case PageSocialBehaviour:
        CollectAnimalSocial(animal, entries);
        return true;
    case PageMotion:
        CollectAnimalMotion(animal, entries);
        return true;
    case PageFodder:
        CollectAnimalFodder(animal, entries);
        return true;
    default:
        return false;
    }
}

void GuiObjectInfo::FillAnimalPages(const GameObjectPtr& animal, GuiObjectInfo& screen, std::int32_t page,
                                    bool skipPageBody)
{
    if (!animal || animal->TestBool(ENVIRONMENTANIMAL))
    {
        return;
    }
    std::wstring age;
    if (AnimalAgeLine(animal, age) && screen.ageText)
    {
        GuiSetTextIfChanged(screen.ageText, age);
        screen.ageText->SetVisible(true);
    }
    // This test stands after the age so that a refresh that skips the page body still updates the
    // header.
    if (skipPageBody)
    {
        return;
    }
    std::vector<IndicationEntry> entries;
    if (!CollectAnimalPageEntries(animal, page, entries))
    {
        // Returning right after the switch keeps the empty list from being drawn over the page
        // just chosen.
        screen.SwitchPage(PageMostUrgentNeed, true);
        return;
    }
    // The status page counts as handled but collects nothing, so it is kept away from
    // FillIndications; other pages pass their list on even when it is empty.
    if (page != PageStatus)
    {
        screen.FillIndications(entries);
    }
}
