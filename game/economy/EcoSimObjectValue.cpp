// Booking what an object is worth.
#include "game/economy/EcoSimImpl.h"

#include "base/GameObject/GameObjectPtr.h"

void EcoSimImpl::BookObjectValue(const GameObjectPtr& object, const std::string& accountType, float factor,
                                 bool isExpense, bool otherPrice, bool force)
{
    // An expense costs the purchase price, an income brings the sell value; otherPrice swaps them.
    const bool purchase = isExpense != otherPrice;
    const std::int32_t amount = purchase ? PurchasePrice(object) : SellValue(object);
    if (amount != 0)
    {
        Transaction(accountType, amount, factor, isExpense, false, force);
    }
}
