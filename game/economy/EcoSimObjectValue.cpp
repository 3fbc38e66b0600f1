// Booking what an object is worth.
#include "game/economy/EcoSimImpl.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/KeyVocabulary.h"

#include <cmath>

// Turns an object's PRICE into a booking. BookObjectValue takes either the purchase price or the
// sell value and hands it to Transaction with the caller's account type, factor and force.
// BookObjectPrice is the short way in, with factor 1 and no force.
void EcoSimImpl::BookObjectValue(const GameObjectPtr& object, const std::string& accountType, float factor,
                                 bool isExpense, bool otherPrice, bool force)
{
    // An expense costs the purchase price, an income brings the sell value; otherPrice swaps them.
    const bool purchase = isExpense != otherPrice;
    const std::int32_t amount = purchase ? PurchasePrice(object) : SellValue(object);
    // An amount of 0 skips Transaction altogether, and with it the deposit refresh and the block
    // pass.
    if (amount != 0)
    {
        Transaction(accountType, amount, factor, isExpense, false, force);
    }
}

// The least prices until the price rules arrive.
std::int32_t EcoSimImpl::PurchasePrice(const GameObjectPtr& object) const
{
    return object && object->HasLong(PRICE) ? *object->LongAt(PRICE) : 0;
}

std::int32_t EcoSimImpl::SellValue(const GameObjectPtr& object) const
{
    if (!object || !object->HasLong(PRICE))
    {
        return 0;
    }
    const std::int32_t price = *object->LongAt(PRICE);
    if (price <= 0)
    {
        return 0;
    }
    double share = 0.8;
    if (object->TestBool(ANIMAL) || object->TestBool(PLANT))
    {
        share = 0.2;
    }
    else if (object->TestBool(BUILDING))
    {
        share = 0.5;
    }
    // The fraction is dropped: a building priced 25 gives 12.5 and is worth 12. A plant priced 4
    // gives 0.8, which becomes 0 and is lifted to 1.
    const auto value = static_cast<std::int32_t>(std::trunc(price * share));
    return value < 1 ? 1 : value;
}

void EcoSimImpl::BookObjectPrice(const GameObjectPtr& object, const std::string& accountType, bool isExpense,
                                 bool useSellValue)
{
    BookObjectValue(object, accountType, 1.0f, isExpense, useSellValue, false);
}
