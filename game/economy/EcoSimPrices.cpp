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

// The object's value inputs are read through ObjectValueInputs, which the object keeps pointing
// at its variables: the same values TestBool, HasLong and the rest would find, without searching.
bool IsLinearPiece(const ObjectValueInputs& inputs)
{
    return inputs.Is(ValueKind::Fence) || inputs.Is(ValueKind::JamblessRail) || inputs.Is(ValueKind::Bridge) ||
           inputs.Is(ValueKind::Catwalk) || inputs.Is(ValueKind::Rail) || inputs.Is(ValueKind::Bridgeway);
}

// The share of PRICE an object keeps when sold.
double SellShare(const ObjectValueInputs& inputs)
{
    if (inputs.Is(ValueKind::Animal) || inputs.Is(ValueKind::Plant))
    {
        return 0.2;
    }
    return inputs.Is(ValueKind::Building) ? 0.5 : 0.8;
}
} // namespace

float EcoSimImpl::PriceScale(const GameObjectPtr& object) const
{
    return object ? PriceScale(*object) : 1.0f;
}

float EcoSimImpl::PriceScale(GameObject& object) const
{
    const ObjectValueInputs& inputs = object.GetValueInputs();
    if (inputs.Is(ValueKind::Jamb) || inputs.Is(ValueKind::Gate) || !IsLinearPiece(inputs))
    {
        return 1.0f;
    }
    // A linear piece without DIMENSION is bad data: the access reports it and the piece is free.
    const Vec3f& dimension = inputs.dimension ? *inputs.dimension : *object.Vec3At(DIMENSION);
    return static_cast<float>(static_cast<double>(dimension.x) * kLengthScale);
}

std::int32_t EcoSimImpl::PurchasePrice(const GameObjectPtr& object) const
{
    if (!object || !object->GetValueInputs().price)
    {
        return 0;
    }
    return money::Round(static_cast<double>(*object->GetValueInputs().price) * PriceScale(*object));
}

std::int32_t EcoSimImpl::SellValue(const GameObjectPtr& object, bool* hasPrice) const
{
    if (!object)
    {
        if (hasPrice)
        {
            *hasPrice = false;
        }
        return 0;
    }
    return SellValue(*object, hasPrice);
}

std::int32_t EcoSimImpl::SellValue(GameObject& object, bool* hasPrice) const
{
    const ObjectValueInputs& inputs = object.GetValueInputs();
    if (hasPrice)
    {
        *hasPrice = inputs.saleOffer || inputs.price;
    }
    // An offer made on the market wins over every rule.
    if (inputs.saleOffer)
    {
        return *inputs.saleOffer;
    }
    return ValueByRules(object);
}

std::int32_t EcoSimImpl::RuleSellValue(const GameObjectPtr& object) const
{
    return object ? ValueByRules(*object) : 0;
}

std::int32_t EcoSimImpl::ValueByRules(GameObject& object) const
{
    const ObjectValueInputs& inputs = object.GetValueInputs();
    if (!inputs.price || *inputs.price <= 0)
    {
        return 0;
    }
    std::int32_t value = money::Truncate(*inputs.price * SellShare(inputs));
    if (inputs.satisfaction)
    {
        value = money::Round(value * static_cast<double>(*inputs.satisfaction));
    }
    // A waste container is worth as much full as empty.
    if (inputs.decay && !inputs.Is(ValueKind::WasteContainer))
    {
        const std::int32_t percent = money::Truncate(static_cast<double>(*inputs.decay) * 100.0);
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
