// What objects cost and are worth, and what staff earn.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/economy/EcoSimImpl.h"
#include "game/economy/MoneyRounding.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// Linear pieces are priced per 100 units of length; DIMENSION holds half the length.
constexpr double kLengthScale = 2.0 * 0.01;

bool IsLinearPiece(const GameObject& object)
{
    return object.TestBool(FENCE) || object.TestBool(JAMBLESSRAIL) || object.TestBool(BRIDGE) ||
           object.TestBool(CATWALK) || object.TestBool(RAIL) || object.TestBool(BRIDGEWAY);
}

// The share of PRICE an object keeps when sold.
double SellShare(const GameObject& object)
{
    if (object.TestBool(ANIMAL) || object.TestBool(PLANT))
    {
        return 0.2;
    }
    return object.TestBool(BUILDING) ? 0.5 : 0.8;
}
} // namespace

float EcoSimImpl::PriceScale(const GameObjectPtr& object) const
{
    if (!object || object->TestBool(JAMB) || object->TestBool(GATE) || !IsLinearPiece(*object))
    {
        return 1.0f;
    }
    // A linear piece without DIMENSION is bad data: the access reports it and the piece is free.
    return static_cast<float>(static_cast<double>(object->Vec3At(DIMENSION)->x) * kLengthScale);
}

std::int32_t EcoSimImpl::PurchasePrice(const GameObjectPtr& object) const
{
    if (!object || !object->HasLong(PRICE))
    {
        return 0;
    }
    return money::Round(static_cast<double>(*object->LongAt(PRICE)) * PriceScale(object));
}

std::int32_t EcoSimImpl::SellValue(const GameObjectPtr& object, bool* hasPrice) const
{
    if (hasPrice)
    {
        *hasPrice = false;
    }
    if (!object)
    {
        return 0;
    }
    // An offer made on the market wins over every rule.
    if (object->HasLong(SALEOFFER))
    {
        if (hasPrice)
        {
            *hasPrice = true;
        }
        return *object->LongAt(SALEOFFER);
    }
    if (!object->HasLong(PRICE))
    {
        return 0;
    }
    if (hasPrice)
    {
        *hasPrice = true;
    }
    const std::int32_t price = *object->LongAt(PRICE);
    if (price <= 0)
    {
        return 0;
    }
    std::int32_t value = money::Truncate(price * SellShare(*object));
    if (object->HasFloat(SATISFACTION))
    {
        value = money::Round(value * static_cast<double>(*object->FloatAt(SATISFACTION)));
    }
    // A waste container is worth as much full as empty.
    if (object->HasFloat(DECAY) && !object->TestBool(WASTECONTAINER))
    {
        const std::int32_t percent = money::Truncate(static_cast<double>(*object->FloatAt(DECAY)) * 100.0);
        value = money::Round((1.0 - percent * 0.01) * value);
    }
    value = money::Round(value * static_cast<double>(PriceScale(object)));
    return value < 1 ? 1 : value;
}

std::int32_t EcoSimImpl::Salary(const GameObjectPtr& staff) const
{
    if (!staff)
    {
        return 0;
    }
    std::int64_t salary = staff->HasLong(BASESALARY) ? *staff->LongAt(BASESALARY) : 0;
    static const std::vector<std::int32_t> kNoSalaries;
    static const std::vector<bool> kNoSkills;
    const std::vector<std::int32_t>& salaries =
        staff->HasLongList(SKILLSALARYLIST) ? *staff->LongListAt(SKILLSALARYLIST) : kNoSalaries;
    const std::vector<bool>& active =
        staff->HasBoolList(SKILLACTIVELIST) ? *staff->BoolListAt(SKILLACTIVELIST) : kNoSkills;
    // Lists out of step say nothing about which skill earns what.
    if (salaries.size() == active.size())
    {
        for (std::size_t i = 0; i < salaries.size(); ++i)
        {
            if (active[i])
            {
                salary += salaries[i];
            }
        }
    }
    return money::Truncate(static_cast<double>(salary));
}

void EcoSimImpl::BookObjectPrice(const GameObjectPtr& object, const std::string& accountType, bool isExpense,
                                 bool useSellValue)
{
    BookObjectValue(object, accountType, 1.0f, isExpense, useSellValue, false);
}
