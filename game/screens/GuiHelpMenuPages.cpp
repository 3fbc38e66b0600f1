// The pages of the help sheet: which pictures and tab captions show for an animal and for a
// plant, and the rows of each tab, with their units and words from the language tables.
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/data/Config.h"
#include "base/data/DataImpl.h"
#include "base/data/DataObjectRef.h"
#include "base/gui/controls/Text.h"
#include "base/utils/Singleton.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiHelpMenu.h"
#include "game/screens/GuiNumberText.h"

#include <cmath>
#include <set>

namespace
{
// 16, 21 and 54 lie inside the ranges of HelpFoodCodes, so the food loops meet them as well. 16
// and 54 are the codes shown in liters on an animal's food tab. 400 lies outside every loop and is
// asked for by itself.
constexpr NeedCode kHelpWaterNeed = 16;
constexpr NeedCode kHelpFleshNeed = 21;
constexpr NeedCode kHelpMilkNeed = 54;
constexpr NeedCode kHelpSympathyNeed = 400;
// These fill in for one missing bound when the object has the other: a maximum hardness of 60
// alone reads as 0 to 60. With both bounds missing there is no row, so the defaults do not appear
// as a pair.
constexpr std::int32_t kHelpDefaultMinHardness = 0;
constexpr std::int32_t kHelpDefaultMaxHardness = 100;
constexpr float kHelpDefaultMinTemperature = -30.0f;
constexpr float kHelpDefaultMaxTemperature = 50.0f;

// The need codes of foods, ascending.
std::vector<NeedCode> HelpFoodCodes()
{
    // The list has 17 + 2 + 15 = 34 codes, and its order is the order of the rows. When a tab has
    // fewer rows than foods to show, the highest codes are the ones that drop out.
    std::vector<NeedCode> codes;
    for (NeedCode code = 16; code <= 32; ++code)
    {
        codes.push_back(code);
    }
    codes.push_back(36);
    codes.push_back(37);
    for (NeedCode code = 54; code <= 68; ++code)
    {
        codes.push_back(code);
    }
    return codes;
}

// The textual of the label in the folder (the folder stays selected for the caller's next look-up).
std::wstring HelpText(const wchar_t* folder, const std::wstring& label)
{
    // The selected folder is state shared by all look-ups, so each call selects its own again. The
    // result is a copy, so several calls with different folders can stand in one expression, in
    // whatever order they run.
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(folder);
    return language->GetText(label).textual;
}

std::wstring HelpNeedName(NeedCode code)
{
    return ToWide(NeedCodes::GetName(code));
}

// The need's text in the folder "need"; empty for a code without a name.
std::wstring HelpNeedText(NeedCode code)
{
    const std::wstring name = HelpNeedName(code);
    return name.empty() ? std::wstring() : HelpText(L"need", name);
}

const float* HelpNeedFloat(const GameObjectPtr& object, NeedKey which, NeedCode code)
{
    // A code without a name is treated as one the object does not have, before a key is asked for.
    if (NeedCodes::GetName(code).empty())
    {
        return nullptr;
    }
    const KeyId key = NeedCodes::GetKey(which, code);
    // Null means the object has no such value, which differs from a stored 0: callers test the
    // pointer, so a 0 still gets its row.
    return key != 0 && object->HasFloat(key) ? object->FloatAt(key) : nullptr;
}

const std::int32_t* HelpLong(const GameObjectPtr& object, KeyId key)
{
    // Absence comes back as null and not as 0, which lets the callers drop the row or put in a
    // default.
    return object->HasLong(key) ? object->LongAt(key) : nullptr;
}

const float* HelpFloat(const GameObjectPtr& object, KeyId key)
{
    return object->HasFloat(key) ? object->FloatAt(key) : nullptr;
}

std::wstring HelpPercent(float value)
{
    const double scaled = static_cast<double>(value) * 100.0;
    // The fraction is cut off, not rounded: 0.125 becomes 12.5 and shows as "12 %". Infinity and
    // NaN show as 0, since converting them to an integer is undefined.
    const long long whole = std::isfinite(scaled) ? static_cast<long long>(std::trunc(scaled)) : 0;
    return std::to_wstring(whole) + L" %";
}

std::wstring HelpRange(std::int32_t from, std::int32_t to)
{
    return std::to_wstring(from) + L" " + HelpText(L"global", L"to") + L" " + std::to_wstring(to);
}

std::wstring HelpMonths(std::int32_t months)
{
    // The singular is for exactly 1, so 0 takes the plural word.
    return std::to_wstring(months) + L" " + HelpText(L"global", months == 1 ? L"month" : L"months");
}

// The string parameter of the object's data entry as text (a number the data types give as a
// float is written as one); false when the entry or the parameter is absent.
bool HelpDataText(const GameObjectPtr& object, const char* key, std::wstring& out)
{
    const std::wstring name = LowerCase(object->GetName());
    const std::wstring folder = LowerCase(object->GetFolder());
    // The singleton test comes first, so a help sheet does not bring the data system into being,
    // and the entry must exist before a reference to it is built.
    if (!SingletonExists<DataImpl>() || !DataObjectExists(name, folder))
    {
        return false;
    }
    const DataObjectRef entry(name, folder);
    if (!entry)
    {
        return false;
    }
    // A string wins over a float. When neither is there, out keeps its old content, so callers may
    // read it only after true.
    if (Config::HasString(key, entry))
    {
        out = ToWide(Config::GetString(key, entry, nullptr, std::string()));
        return true;
    }
    if (Config::HasFloat(key, entry))
    {
        out = WStringFromFloat(Config::GetFloat(key, entry, nullptr, 0.0f));
        return true;
    }
    return false;
}
} // namespace

void GuiHelpMenu::SetTabCaption(std::int32_t index, const std::wstring& label, bool visible)
{
    gui::Text* caption = m_tabCaptions[index];
    // OnInit accepts a layout without some of the tab captions, so null is a normal case here. The
    // index is not checked; callers must pass 0 to kTabCount - 1.
    if (!caption)
    {
        return;
    }
    // An empty label skips the language look-up; the plant pages use that for the tabs they hide.
    const std::wstring text = label.empty() ? std::wstring() : HelpText(L"help", label);
    // The sheet is rebuilt on every refresh, so a caption that already has the right words is not
    // set again.
    if (caption->text != text)
    {
        caption->SetText(text, true);
    }
    caption->SetVisible(visible);
}

// Rows appear in each tab in the order of the AddRow calls here. Blocks for different tabs may
// mix, since each table has its own cursor, but moving a block changes the order within its tab.
// The environment tab, for one, gets plants first, then the preferred ground, the rows of
// AddEnvironmentRows and last the swim depth. The tables must have been cleared before.
void GuiHelpMenu::BuildAnimalPages(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    ShowPictures({L"environment", L"motion", L"fodder", L"socialbehaviour", L"general"});
    // The position is the table index, so this order has to match the table constants of the
    // header.
    const wchar_t* tabs[kTabCount] = {L"general", L"food", L"movement", L"environment", L"social"};
    for (std::int32_t tab = 0; tab < kTabCount; ++tab)
    {
        SetTabCaption(tab, tabs[tab], true);
    }

    // Food: what the animal uses, or at least needs, of every flagged food.
    for (const NeedCode code : HelpFoodCodes())
    {
        if (!NeedCodes::HasSatisfactionFlag(code))
        {
            continue;
        }
        // Starts as true so that a food the animal neither uses nor needs is passed over and not
        // taken for a failed row, which would end the loop.
        bool added = true;
        if (const float* amount = HelpNeedFloat(object, NeedKey::Use, code))
        {
            const wchar_t* unit = code == kHelpWaterNeed || code == kHelpMilkNeed ? L"liter" : L"kg";
            const std::wstring caption = HelpNeedText(code);
            added = AddRow(kFoodTable, caption, WStringFromFloat(*amount) + L" " + HelpText(L"global", unit));
        }
        else if (HelpNeedFloat(object, NeedKey::Need, code))
        {
            // A need without an amount used shows the food's name beside an empty value. The empty
            // text still has to be written, or the words of an earlier object would show in that
            // cell.
            added = AddRow(kFoodTable, HelpNeedText(code), std::wstring());
        }
        if (!added)
        {
            break;
        }
    }

    // Movement: the hours of every flagged motion need.
    for (NeedCode code = 1; code <= 15; ++code)
    {
        // 9 and 10 are left out even when they are flagged, so at most 13 rows come from this
        // loop.
        if (code == 9 || code == 10 || !NeedCodes::HasSatisfactionFlag(code))
        {
            continue;
        }
        const float* hours = HelpNeedFloat(object, NeedKey::Need, code);
        if (!hours)
        {
            continue;
        }
        const std::wstring caption = HelpNeedText(code);
        // The singular word needs exactly 1.0; 0.5 and 1.5 both take "hours".
        if (!AddRow(kMovementTable, caption,
                    WStringFromFloat(*hours) + L" " + HelpText(L"global", *hours == 1.0f ? L"hour" : L"hours")))
        {
            break;
        }
    }

    // Social behaviour.
    if (const std::int32_t* years = HelpLong(object, AGEPUBESCENCE))
    {
        const std::wstring value = std::to_wstring(*years) + L" " + HelpText(L"global", L"years");
        AddRow(kSocialTable, HelpText(L"help", L"agepubescence"), value);
    }
    // The maximum decides whether there is a row. A maximum of 12 without a minimum reads as 1 to
    // 12, while a minimum alone shows nothing.
    if (const std::int32_t* maxHerd = HelpLong(object, MAXHERDSIZE))
    {
        const std::int32_t* minHerd = HelpLong(object, MINHERDSIZE);
        const std::wstring value = HelpRange(minHerd ? *minHerd : 1, *maxHerd);
        AddRow(kSocialTable, HelpText(L"need", L"herdsize"), value);
    }
    const std::int32_t* minBirth = HelpLong(object, MINBIRTH);
    const std::int32_t* maxBirth = HelpLong(object, MAXBIRTH);
    // Both bounds are needed. Equal ones shrink to a single number: 2 and 2 give "2", while 1 and
    // 3 give a range.
    if (minBirth && maxBirth)
    {
        const std::wstring value =
            *minBirth == *maxBirth ? std::to_wstring(*minBirth) : HelpRange(*minBirth, *maxBirth);
        AddRow(kSocialTable, HelpText(L"help", L"minmaxbirth"), value);
    }
    if (const std::int32_t* gestation = HelpLong(object, DURATIONGESTATION); gestation && *gestation >= 1)
    {
        const std::wstring value = HelpMonths(*gestation);
        AddRow(kSocialTable, HelpText(L"help", L"durationgestation"), value);
    }
    if (const std::int32_t* lactation = HelpLong(object, DURATIONLACTATION))
    {
        const std::wstring value = HelpMonths(*lactation);
        AddRow(kSocialTable, HelpText(L"help", L"durationlactation"), value);
    }
    {
        // Having the value at all means yes; its size is not looked at. The row is added in both
        // cases.
        const bool sympathy = HelpNeedFloat(object, NeedKey::Need, kHelpSympathyNeed) != nullptr;
        const std::wstring caption = HelpNeedText(kHelpSympathyNeed);
        AddRow(kSocialTable, caption, HelpText(L"global", sympathy ? L"yes" : L"no"));
    }

    // Environment: the share of plants it wants.
    {
        const float* plants = HelpFloat(object, MINPLANTS);
        // An animal without the value gets the word for no, so this row is there for every animal.
        const std::wstring value = plants ? HelpPercent(*plants) : HelpText(L"global", L"no");
        AddRow(kEnvironmentTable, HelpText(L"help", L"minplants"), value);
    }

    // General.
    if (const float* flesh = HelpNeedFloat(object, NeedKey::Offer, kHelpFleshNeed))
    {
        const std::wstring value = WStringFromFloat(*flesh) + L" " + HelpText(L"global", L"kg");
        AddRow(kGeneralTable, HelpText(L"global", L"offerflesh"), value);
    }
    if (const std::int32_t* age = HelpLong(object, AGEDEAD))
    {
        const std::wstring value = std::to_wstring(*age) + L" " + HelpText(L"global", *age == 1 ? L"year" : L"years");
        AddRow(kGeneralTable, HelpText(L"help", L"maxage"), value);
    }
    if (const float* strength = HelpFloat(object, STRENGTH))
    {
        AddRow(kGeneralTable, HelpText(L"help", L"strength"), HelpPercent(*strength));
    }
    {
        // The stored string is itself a label of the folder "help", not text to show as it is.
        const std::wstring value = object->HasString(RELAXTYPE)
                                       ? HelpText(L"help", ToWide(*object->StringAt(RELAXTYPE)))
                                       : HelpText(L"global", L"none");
        AddRow(kGeneralTable, HelpText(L"help", L"relaxtype"), value);
    }

    std::wstring ground;
    // This comes from the data entry, not from the object's variables, and is a label of the
    // folder "terrain".
    if (HelpDataText(object, "preferedground", ground))
    {
        const std::wstring value = HelpText(L"terrain", ground);
        AddRow(kEnvironmentTable, HelpText(L"help", L"preferedground"), value);
    }
    AddEnvironmentRows(object);
    if (object->TestBool(WATERNAVIGATOR))
    {
        if (const float* depth = HelpFloat(object, SWIMDEPTH))
        {
            // Both words have a folder of their own, whatever the rows before selected.
            const std::wstring value = WStringFromFloat(*depth) + L" " + HelpText(L"global", L"centimeter");
            AddRow(kEnvironmentTable, HelpText(L"help", L"swimdepth"), value);
        }
    }
}

void GuiHelpMenu::BuildPlantPages(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    // Plants use three of the five tabs. Tables 3 and 4, environment and social for an animal,
    // hold the offer and the condition here, which is why two pairs of table constants share their
    // numbers.
    ShowPictures({L"plant_general", L"offer", L"condition"});
    SetTabCaption(0, L"general", true);
    SetTabCaption(1, std::wstring(), false);
    SetTabCaption(2, std::wstring(), false);
    SetTabCaption(3, L"offer", true);
    SetTabCaption(4, L"condition", true);

    // What the plant offers of every food.
    for (const NeedCode code : HelpFoodCodes())
    {
        const float* amount = HelpNeedFloat(object, NeedKey::Offer, code);
        // The satisfaction flag is not asked for here, unlike in the animal's food loop: having an
        // offer value is enough for a row.
        if (!amount)
        {
            continue;
        }
        const std::wstring caption = HelpNeedText(code);
        if (!AddRow(kOfferTable, caption, WStringFromFloat(*amount) + L" " + HelpText(L"global", L"kg")))
        {
            break;
        }
    }

    if (const float* water = HelpNeedFloat(object, NeedKey::Need, kHelpWaterNeed))
    {
        const std::wstring value =
            WStringFromFloat(*water) + L" " + HelpText(L"global", L"liter") + L"/" + HelpText(L"global", L"day");
        AddRow(kGeneralTable, HelpText(L"need", L"water"), value);
    }
    if (const float* height = HelpFloat(object, MINFEEDHEIGHT))
    {
        const std::wstring value = WStringFromFloat(*height) + L" " + HelpText(L"global", L"cm");
        AddRow(kGeneralTable, HelpText(L"help", L"minfeedheight"), value);
    }
    std::wstring text;
    // The same string serves the next data look-up too; each use follows its own successful call,
    // so an old value cannot slip through.
    if (HelpDataText(object, "preferedground", text))
    {
        const std::wstring value = HelpText(L"terrain", text);
        AddRow(kConditionTable, HelpText(L"help", L"preferedground"), value);
    }
    AddEnvironmentRows(object);
    if (HelpDataText(object, "minwaterdepth", text))
    {
        const std::wstring value = text + HelpText(L"global", L"cm");
        AddRow(kConditionTable, HelpText(L"help", L"minwaterdepth"), value);
    }

    // The first blossom below the plant tells how long it lasts.
    std::set<std::uint32_t> descendants;
    // Without the subordinator the set stays empty and the loop below has nothing to do.
    if (SingletonExists<ObjectSubordinator>())
    {
        OBJECTSUBORDINATOR()->CollectDescendants(object->GetId(), descendants);
    }
    // A std::set runs in ascending order, so the first blossom is the one with the lowest id, not
    // the one attached first.
    for (const std::uint32_t id : descendants)
    {
        const GameObjectPtr child = GAMEOBJECTMANAGER()->ObjectOrNull(id);
        if (!child || !child->TestBool(BLOSSOM))
        {
            continue;
        }
        if (const std::int32_t* months = HelpLong(child, DURATIONGESTATION))
        {
            const std::wstring value = HelpMonths(*months);
            AddRow(kGeneralTable, HelpText(L"help", L"blossomduration"), value);
        }
        // The search ends at the first blossom even when it has no duration; a later one is not
        // tried, and the sheet then has no such row.
        break;
    }
}

void GuiHelpMenu::AddEnvironmentRows(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    // The object's kind picks the table, so both page builders can share these rows. An animal
    // flag is tested before a plant flag, the same order as in ShowObject.
    std::int32_t table = -1;
    if (object->TestBool(ANIMAL))
    {
        table = kEnvironmentTable;
    }
    else if (object->TestBool(PLANT))
    {
        table = kConditionTable;
    }
    else
    {
        return;
    }
    const std::int32_t* minHardness = HelpLong(object, MINGROUNDHARDNESS);
    const std::int32_t* maxHardness = HelpLong(object, MAXGROUNDHARDNESS);
    if (minHardness || maxHardness)
    {
        const std::wstring value = HelpRange(minHardness ? *minHardness : kHelpDefaultMinHardness,
                                             maxHardness ? *maxHardness : kHelpDefaultMaxHardness);
        AddRow(table, HelpText(L"help", L"groundhardness"), value);
    }
    const float* minTemperature = HelpFloat(object, MINTEMPERATURE);
    const float* maxTemperature = HelpFloat(object, MAXTEMPERATURE);
    // One bound is enough for a row. A minimum of -10 without a maximum reads as -10 to 50, the
    // upper default.
    if (minTemperature || maxTemperature)
    {
        const std::wstring value = WStringFromFloat(minTemperature ? *minTemperature : kHelpDefaultMinTemperature) +
                                   L" " + HelpText(L"global", L"to") + L" " +
                                   WStringFromFloat(maxTemperature ? *maxTemperature : kHelpDefaultMaxTemperature) +
                                   HelpText(L"global", L"Celsius");
        AddRow(table, HelpText(L"need", L"temperature"), value);
    }
}
