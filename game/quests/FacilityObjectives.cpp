/*
 * Adds up money variables of game objects and compares the result with a quest's target. At each
 * check both classes collect the object ids afresh from the manager, look each one up, skip those
 * without an income variable and pass the result to SetValueText. The total flag holds for the
 * whole sum, so monthly and total figures are never mixed. Because the keys are read and written
 * by hand, a key changed in LoadParameters needs the same change in SaveParameters.
 */
#include "game/quests/FacilityObjectives.h"

#include "base/Application/LanguageFormat.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/CollectMarkedObjectIds.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/quests/ObjectiveTexts.h"

#include <limits>
#include <vector>

namespace
{
// Passes the result through, so calls can be chained with && and the first failure is the one
// logged.
bool Read(bool done, const wchar_t* failure)
{
    if (!done)
    {
        LogConsoleFormat(LOGSOURCE(), failure);
    }
    return done;
}

// The output keeps its former value when the read fails, which lets a caller ignore a missing
// optional key.
bool ReadWide(XMLDocument& document, const char* key, std::wstring& out, bool optional)
{
    std::string text;
    if (!document.GetString(key, text, optional))
    {
        return false;
    }
    out = ToWide(text);
    return true;
}

// Sums held at the 64-bit range's ends: the objects' variables come from saved games as they stand.
std::int64_t Add(std::int64_t sum, std::int64_t value)
{
    std::int64_t result = 0;
    if (__builtin_add_overflow(sum, value, &result))
    {
        // Overflow needs both numbers to have the same sign, so the sign of the value tells which
        // end was passed: the maximum plus 1 stays at the maximum.
        return value < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return result;
}

// The object's income of the month or the total, and whether it has one.
bool IncomeOf(GameObject& object, bool total, std::int64_t& out)
{
    if (total)
    {
        // The presence test must come before Int64At, whose result is dereferenced at once.
        if (!object.HasInt64(INCOMETOTAL))
        {
            return false;
        }
        out = *object.Int64At(INCOMETOTAL);
        return true;
    }
    if (!object.HasLong(INCOME))
    {
        return false;
    }
    out = *object.LongAt(INCOME);
    return true;
}

// A missing variable counts as no maintenance, unlike a missing income, which drops the object
// from the sum.
std::int64_t MaintenanceOf(GameObject& object, bool total)
{
    if (total)
    {
        return object.HasInt64(MAINTENANCETOTAL) ? *object.Int64At(MAINTENANCETOTAL) : 0;
    }
    return object.HasLong(MAINTENANCEMONTH) ? *object.LongAt(MAINTENANCEMONTH) : 0;
}
} // namespace

FacilityIncome::FacilityIncome() : DayChange(false)
{
    m_keywordCode = kKeywordCode;
}

Objective* FacilityIncome::Create()
{
    auto* objective = new FacilityIncome();
    objective->InitParameters();
    return objective;
}

bool FacilityIncome::LoadParameters(XMLDocument* document, bool)
{
    return document && Read(document->GetInt64("value", m_value), L"Could not load value parameter") &&
           Read(document->GetString("objectname", m_objectName), L"Could not load objectname parameter") &&
           Read(document->GetBool("total", m_total), L"Could not load total parameter");
}

bool FacilityIncome::SaveParameters(XMLDocument* document, bool)
{
    return document && Read(document->SetInt64("value", m_value), L"Could not save value parameter") &&
           Read(document->SetString("objectname", m_objectName), L"Could not save objectname parameter") &&
           Read(document->SetBool("total", m_total), L"Could not save total parameter");
}

bool FacilityIncome::IsFullfilled()
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    std::vector<std::uint32_t> ids;
    manager->CollectObjectIds(ids, ToWide(m_objectName), L"service");
    std::int64_t sum = 0;
    for (const std::uint32_t id : ids)
    {
        GameObject* object = nullptr;
        std::int64_t income = 0;
        if (manager->LookupObject(id, object) && object && IncomeOf(*object, m_total, income))
        {
            sum = Add(sum, income);
        }
    }
    // Strict comparison: with a target of 1000 a sum of 1000 fails and 1001 passes. With no
    // service found the sum is 0, which passes only a negative target.
    m_fullfilled = sum > m_value;
    SetValueText(sum);
    // The flag is cleared but not consulted: the sum is worked out at every call.
    m_dayFlag = false;
    return m_fullfilled;
}

std::wstring FacilityIncome::GetText()
{
    // Fetched before SelectFolder below, so that looking up the name cannot change the folder the
    // text is formatted from.
    const std::wstring name = FolderText(L"service", ToWide(m_objectName));
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(m_textFolder);
    return FormatTextTwoWStrings(language, m_sText, name, std::to_wstring(m_value));
}

FacilityProfit::FacilityProfit() : DayChange(false)
{
    m_keywordCode = kKeywordCode;
}

Objective* FacilityProfit::Create()
{
    auto* objective = new FacilityProfit();
    objective->InitParameters();
    return objective;
}

bool FacilityProfit::LoadParameters(XMLDocument* document, bool)
{
    if (!document || !Read(document->GetInt64("value", m_value), L"Could not load value parameter") ||
        !Read(ReadWide(*document, "objectname", m_objectName, false), L"Could not load objectname parameter") ||
        !Read(ReadWide(*document, "objectfolder", m_objectFolder, false), L"Could not load objectname parameter"))
    {
        return false;
    }
    // A missing marker does not fail the load; m_objectMarker then stays as it was and, when
    // empty, leaves the choice to name and folder.
    ReadWide(*document, "objectmarker", m_objectMarker, true);
    return Read(document->GetBool("total", m_total), L"Could not load total parameter");
}

bool FacilityProfit::SaveParameters(XMLDocument* document, bool)
{
    if (!document || !Read(document->SetInt64("value", m_value), L"Could not save value parameter") ||
        !Read(document->SetString("objectname", ToNarrow(m_objectName)), L"Could not save objectname parameter") ||
        !Read(document->SetString("objectfolder", ToNarrow(m_objectFolder)), L"Could not save objectfolder parameter"))
    {
        return false;
    }
    // Writing no key for an empty marker makes the reloaded quest select by name and folder again.
    if (!m_objectMarker.empty() &&
        !Read(document->SetString("objectmarker", ToNarrow(m_objectMarker)), L"Could not save objectmarker parameter"))
    {
        return false;
    }
    return Read(document->SetBool("total", m_total), L"Could not save total parameter");
}

bool FacilityProfit::IsFullfilled()
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    std::vector<std::uint32_t> ids;
    // With a marker the name plays no part in the selection and serves only the text and the icon.
    if (m_objectMarker.empty())
    {
        manager->CollectObjectIds(ids, m_objectName, m_objectFolder);
    }
    else
    {
        CollectMarkedObjectIds(*manager, ids, m_objectFolder, m_objectMarker);
    }
    std::int64_t income = 0;
    std::int64_t expenses = 0;
    for (const std::uint32_t id : ids)
    {
        GameObject* object = nullptr;
        std::int64_t objectIncome = 0;
        // An object without income adds no expenses either.
        if (manager->LookupObject(id, object) && object && IncomeOf(*object, m_total, objectIncome))
        {
            income = Add(income, objectIncome);
            expenses = Add(expenses, MaintenanceOf(*object, m_total));
        }
    }
    std::int64_t profit = 0;
    // The subtraction overflows only when the signs differ, so negative expenses mean the result
    // was too large and positive ones that it was too small.
    if (__builtin_sub_overflow(income, expenses, &profit))
    {
        profit = expenses < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    // Income of 5000 less maintenance of 3200 gives 1800, which meets a target of 1800. No
    // matching object gives 0 and so meets a target of 0 or less.
    m_fullfilled = profit >= m_value;
    SetValueText(profit);
    m_dayFlag = false;
    return m_fullfilled;
}

bool FacilityProfit::GetIcon(std::wstring& iconName, std::wstring& iconFolder)
{
    if (DayChange::GetIcon(iconName, iconFolder))
    {
        return true;
    }
    if (m_objectName.empty())
    {
        return false;
    }
    iconFolder = m_objectFolder;
    iconName = m_objectName;
    return true;
}

std::wstring FacilityProfit::GetText()
{
    const std::wstring name = FolderText(m_objectFolder, m_objectName);
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(m_textFolder);
    return FormatTextTwoWStrings(language, m_sText, std::to_wstring(m_value), name);
}
