// The rows of the build option detail panel's indication grid: what an animal or a plant needs,
// what a staff member does and what any other object offers.
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/data/DataImpl.h"
#include "base/utils/PathHelpers.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiBuildoptionsSub.h"
#include "game/screens/ScreensHooks.h"

#include <sstream>

namespace
{
// Water and milk lie inside the ranges of IsFoodCode, so code that treats them differently has to
// test for them explicitly.
constexpr int kWater = 16;
constexpr int kToilet = 35;
constexpr int kMilk = 54;
constexpr int kSympathy = 400;
// The loops over the codes include this value, so a need with a higher code would get no row until
// it is raised.
constexpr int kLastCode = 501;

bool IsFoodCode(int code)
{
    // Codes 16 and 54 pass as the lower ends of the two ranges, while 35 (kToilet) falls between
    // 32 and 36 and is no food.
    return (code >= 16 && code <= 32) || code == 36 || code == 37 || (code >= 54 && code <= 68);
}

bool IsAbilityCode(int code)
{
    // These ranges share no code with IsFoodCode, so the order of the two tests does not matter.
    // Codes 9 and 10 belong to neither.
    return (code >= 1 && code <= 8) || (code >= 11 && code <= 15);
}

// Up to six significant digits, no trailing zeros.
std::wstring FloatText(float value)
{
    // Default stream formatting does the rounding: 2.50 gives "2.5", but 1234567 turns into
    // "1.23457e+06".
    std::wostringstream text;
    text << value;
    return text.str();
}

std::wstring Text(const wchar_t* folder, const std::wstring& label)
{
    LanguageImpl* language = LANGUAGE();
    // The folder is state of the shared language object, and GetText receives the label alone, so
    // the folder has to be selected before each lookup. The selection stays in place after the
    // return.
    language->SelectFolder(folder);
    return language->GetText(label).textual;
}

std::wstring NeedName(int code)
{
    // The result serves twice in the rows: as the row's name, from which its icon is found, and as
    // the label looked up in the "need" folder.
    return ToWide(NeedCodes::GetName(static_cast<NeedCode>(code)));
}

const float* NeedFloat(GameObject& object, NeedKey which, int code)
{
    // One code has several values, told apart by the NeedKey: Sat, Use and Offer are read here.
    // Null means the object carries no such value, and callers rely on that to skip it.
    return FindValue<VariableMap::Float>(object, NeedCodes::GetKey(which, static_cast<NeedCode>(code)));
}

// The temperature range row, when the object has either end.
void AddTemperatureRow(GameObject& object, std::vector<IndicationRow>& group)
{
    const float* low = FindValue<VariableMap::Float>(object, MINTEMPERATURE);
    const float* high = FindValue<VariableMap::Float>(object, MAXTEMPERATURE);
    // Stays empty when neither end is present, which is the test for adding no row. With 10 and 25
    // it becomes "10", the word for "to" and "25"; with 10 alone, the word for "min" and "10".
    std::wstring text;
    if (low && high)
    {
        text = FloatText(*low) + L" " + Text(L"global", L"to") + L" " + FloatText(*high);
    }
    else if (low)
    {
        text = Text(L"global", L"min") + L" " + FloatText(*low);
    }
    else if (high)
    {
        text = Text(L"global", L"max") + L" " + FloatText(*high);
    }
    if (text.empty())
    {
        return;
    }
    // Joined without a space, so any gap before the unit has to come from the language text
    // itself.
    text += Text(L"global", L"celsius");
    group.push_back(IndicationRow::Plain(text, L"temperature", Text(L"need", L"temperature"), false));
}

// The preferred ground's icon with its name as tool tip and value.
void AddGroundRow(GameObject& object, std::vector<IndicationRow>& group)
{
    const KeyId key = KEYREGISTRY()->GetKeyId("preferedground");
    const std::string* ground = FindValue<VariableMap::String>(object, key);
    if (!ground || ground->empty())
    {
        return;
    }
    // The stored ground name is both the icon's file name and the label to look up in the
    // "terrain" folder.
    const std::wstring name = ToWide(*ground);
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"terrain");
    const std::wstring label = language->FindText(name).textual;
    group.push_back(IndicationRow::IconFile(L"terrain", name, label, label));
}
} // namespace

// Sorts the needs into four groups in ascending order of code. All four are appended even when
// empty, because ShowIndications moves on a line only for a group with rows. A need that is
// neither food, ability nor sympathy gets no row.
void GuiBuildoptionsSub::AddAnimalRows(GameObject& object, IndicationGroups& groups)
{
    std::vector<IndicationRow> food;
    std::vector<IndicationRow> herd;
    std::vector<IndicationRow> abilities;
    std::vector<IndicationRow> environment;
    // Only the presence of the key counts; its value is not read.
    const bool lactating = FindValue<VariableMap::Long>(object, DURATIONLACTATION) != nullptr;
    for (int code = 0; code <= kLastCode; ++code)
    {
        // The satisfaction flags, not the list flags: running, say, is listed for the AI but is
        // nothing the player provides for.
        if (!NeedCodes::HasSatisfactionFlag(static_cast<NeedCode>(code)) || !NeedFloat(object, NeedKey::Sat, code))
        {
            continue;
        }
        const std::wstring name = NeedName(code);
        if (IsFoodCode(code))
        {
            // A suckling drinks water and milk, nothing else; milk is for sucklings only.
            if (lactating ? (code != kWater && code != kMilk) : code == kMilk)
            {
                // With lactating set, codes 16 and 54 go on and 17 is dropped; without it, 16 and
                // 17 go on and 54 is dropped.
                continue;
            }
            // Stays empty when the object has no Use amount. The food is then still listed, with
            // icon and tool tip but no value text.
            std::wstring value;
            if (const float* amount = NeedFloat(object, NeedKey::Use, code))
            {
                const wchar_t* unit = code == kWater || code == kMilk ? L"liter" : L"kg";
                value = FloatText(*amount) + L" " + Text(L"global", unit);
            }
            food.push_back(IndicationRow::Plain(value, name, Text(L"need", name), false));
        }
        else if (IsAbilityCode(code))
        {
            abilities.push_back(IndicationRow::Plain(std::wstring(), name, Text(L"need", name), false));
        }
        else if (code == kSympathy)
        {
            herd.push_back(IndicationRow::Plain(std::wstring(), name, Text(L"need", name), false));
        }
    }

    const std::int32_t* minimum = FindValue<VariableMap::Long>(object, MINHERDSIZE);
    const std::int32_t* maximum = FindValue<VariableMap::Long>(object, MAXHERDSIZE);
    // -1 stands for a missing limit. As the tests below ask for at least 2, a limit of 0 or 1
    // counts as missing too.
    const std::int32_t low = minimum ? *minimum : -1;
    const std::int32_t high = maximum ? *maximum : -1;
    std::wstring herdText;
    // For example, 3 and 8 give a range, 1 and 6 give only the maximum 6, and 1 and 1 give no text
    // and so no row.
    if (low >= 2 && high >= 2)
    {
        herdText = std::to_wstring(low) + L" " + Text(L"global", L"to") + L" " + std::to_wstring(high);
    }
    else if (low >= 2)
    {
        herdText = Text(L"global", L"min") + L" " + std::to_wstring(low);
    }
    else if (high >= 2)
    {
        herdText = Text(L"global", L"max") + L" " + std::to_wstring(high);
    }
    if (!herdText.empty())
    {
        herd.push_back(IndicationRow::Plain(herdText, L"herdsize", Text(L"need", L"herdsize"), false));
    }

    AddTemperatureRow(object, environment);
    // As with the lactation key, the presence of the value is enough; the amount is not shown.
    if (FindValue<VariableMap::Float>(object, MINCLEANNESS))
    {
        environment.push_back(IndicationRow::Plain(std::wstring(), L"cleanness", Text(L"need", L"cleanness"), false));
    }
    AddGroundRow(object, environment);

    // The order of these calls is the order of the lines in the grid. The local vectors are moved
    // from and must not be read afterwards.
    groups.push_back(std::move(food));
    groups.push_back(std::move(herd));
    groups.push_back(std::move(abilities));
    groups.push_back(std::move(environment));
}

void GuiBuildoptionsSub::AddPlantRows(GameObject& object, IndicationGroups& groups)
{
    // The offers form the first group, so the growing conditions begin on a new line below them.
    AddOfferRows(object, groups);
    std::vector<IndicationRow> environment;
    AddTemperatureRow(object, environment);
    AddGroundRow(object, environment);
    groups.push_back(std::move(environment));
}

void GuiBuildoptionsSub::AddStaffRows(GameObject& object, IndicationGroups& groups)
{
    const std::string* kind = FindValue<VariableMap::String>(object, KIND);
    if (!kind)
    {
        // Returning before a group is added leaves the list empty, so ShowIndications returns
        // false. A kind that matches no job still adds an empty group.
        return;
    }
    struct Job
    {
        const char* kind;
        const wchar_t* name;
        const wchar_t* label; // empty: no label
    };
    // The order of the entries is the order of the cells. A kind may appear several times:
    // "keeper" yields sympathy, cleanshit and fillfeeder.
    static const Job kJobs[] = {
        {"cleaner", L"cleanness", L"cleanness"},
        {"cleaner", L"garbage", L"garbage"},
        {"gardener", L"waterplant", L"water"},
        {"keeper", L"sympathy", L"sympathy"},
        {"keeper", L"cleanshit", L"cleanness"},
        {"keeper", L"fillfeeder", L""},
        {"mechanic", L"repair", L""},
        {"veterinary", L"disease", L""},
    };
    std::vector<IndicationRow> group;
    for (const Job& job : kJobs)
    {
        if (*kind == job.kind)
        {
            // An empty label must not reach the language lookup; the row then has an empty tool
            // tip.
            const std::wstring label = *job.label ? Text(L"need", job.label) : std::wstring();
            group.push_back(IndicationRow::Plain(std::wstring(), job.name, label, true));
        }
    }
    groups.push_back(std::move(group));
}

// Adds one object's offers to the running totals, so it can be called for the builder and again
// for each attachment. The map keeps the codes sorted, which later fixes the order of the rows.
void GuiBuildoptionsSub::AddObjectOffers(std::map<int, float>& totals, GameObject& object, bool isPlant)
{
    for (int code = 1; code <= kLastCode; ++code)
    {
        if (isPlant && code == kToilet)
        {
            continue;
        }
        const float* offer = NeedFloat(object, NeedKey::Offer, code);
        if (offer && *offer != 0.0f)
        {
            // A new entry starts at zero, so offers of 2 from the object and 3 from an attachment
            // end as 5. Offers of 2 and -2 leave an entry of 0, which still gets a row but no
            // amount.
            totals[code] += *offer;
        }
    }
}

// Builds the records in two parts: first those for the flags the object has, then one for each
// summed offer.
void GuiBuildoptionsSub::CollectOfferRecords(GameObject& object, std::vector<OfferRecord>& records)
{
    const bool isPlant = FlagIsSet(object, PLANT);
    std::map<int, float> totals;
    AddObjectOffers(totals, object, isPlant);
    if (const auto* attachments = FindValue<VariableMap::StringList>(object, DEFAULTATTACHMENTLIST))
    {
        DataImpl* store = DATA();
        for (const std::string& entry : *attachments)
        {
            std::wstring title;
            std::wstring folder;
            SplitFilePath(title, ToWide(entry), folder, true);
            if (folder.empty())
            {
                // An entry without a folder is looked up in the object's own folder, in lower
                // case.
                folder = LowerCase(object.GetFolder());
            }
            // Entries naming missing data are skipped; the template goes at the end of the turn.
            if (!store->SelectObject(folder, title))
            {
                continue;
            }
            const GameObjectPtr attachment =
                ScreensHooks::Ask(&ScreensHooks::createTemplateObject, GameObjectPtr(), title, folder);
            if (attachment)
            {
                // The flag of the main object is passed on, not the attachment's own, so a plant's
                // attachments have their toilet offer left out as well.
                AddObjectOffers(totals, *attachment, isPlant);
            }
        }
    }
    const std::pair<KeyId, const wchar_t*> fixed[] = {{COOLINGUNIT, L"lowtemperature"},
                                                      {HEATRADIATOR, L"hightemperature"},
                                                      {DECORATION, L"satdecoration"},
                                                      {PLANT, L"satplants"}};
    for (const auto& [key, name] : fixed)
    {
        if (FlagIsSet(object, key))
        {
            // A flag has no quantity, hence amount 0 and no unit.
            records.push_back({name, 0.0f, false, std::wstring()});
        }
    }
    const bool service = FlagIsSet(object, SERVICE);
    for (const auto& [code, amount] : totals)
    {
        OfferRecord record{NeedName(code), amount, false, std::wstring()};
        // Tested before IsFoodCode, which is also true for water and would give it kilograms.
        if (code == kWater)
        {
            record.showAmount = true;
            record.unit = L"liter";
        }
        else if (IsFoodCode(code))
        {
            // Milk counts in kilograms here, unlike an animal's drink.
            record.showAmount = true;
            record.unit = L"kg";
        }
        if (service)
        {
            // Has to follow the branches above, which may have switched the amount on. A service
            // object keeps its rows but shows no quantities.
            record.showAmount = false;
        }
        records.push_back(std::move(record));
    }
}

void GuiBuildoptionsSub::AddOfferRows(GameObject& object, IndicationGroups& groups)
{
    std::vector<OfferRecord> records;
    CollectOfferRecords(object, records);
    std::vector<IndicationRow> group;
    for (const OfferRecord& record : records)
    {
        const std::wstring label = Text(L"need", record.name);
        std::wstring value;
        // Offers that are neither water nor food never had showAmount set, so their cells carry
        // icon and tool tip alone.
        if (record.amount != 0.0f && record.showAmount)
        {
            value = FloatText(record.amount) + L" " + Text(L"global", record.unit);
        }
        group.push_back(IndicationRow::Plain(value, record.name, label, true));
    }
    groups.push_back(std::move(group));
}
