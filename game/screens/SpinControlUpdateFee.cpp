/*
 * Changes the fee stored in a game object by one step and shows the new value. Both methods look
 * the object up by its id on each call, so the control keeps no copy of the fee. ApplyStep limits
 * each step to the allowed range, and RefreshButtons disables the button at a limit.
 */
#include "game/screens/SpinControlUpdateFee.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ValueText.h"
#include "base/gui/controls/Text.h"

#include <cstdint>
#include <limits>

namespace gui
{
std::int32_t SpinControlUpdateFee::GetStepSize()
{
    return CountedStep(1, 5);
}

bool SpinControlUpdateFee::ApplyStep()
{
    ClearPending();
    GameObjectPtr object;
    if (!GAMEOBJECTMANAGER()->GetObject(GetObjectId(), object))
    {
        return false;
    }
    std::int32_t* fee = object->LongAt(FEE);
    if (!fee)
    {
        return false;
    }
    // Kept for the result: a press at a limit leaves the fee as it was and returns false.
    const std::int32_t old = *fee;
    const std::int32_t step = GetStepSize();
    if (IsDecreasing())
    {
        *fee = *fee - step < 0 ? 0 : *fee - step;
    }
    else if (IsIncreasing())
    {
        // Without a highest fee there is no cap: read as 0, one press would take the fee to 0.
        const std::int32_t* maxFee = object->HasLong(MAXFEE) ? object->LongAt(MAXFEE) : nullptr;
        // Added in 64 bits, as a fee near the 32-bit maximum would overflow before the cap
        // applies: 98 + 5 with a cap of 100 gives 103, then 100.
        const std::int64_t raised = static_cast<std::int64_t>(*fee) + step;
        const std::int64_t cap = maxFee ? *maxFee : std::numeric_limits<std::int32_t>::max();
        *fee = static_cast<std::int32_t>(raised >= cap ? cap : raised);
    }
    if (Text* text = GetValueText())
    {
        text->SetText(LongToWString(*fee), true);
    }
    SetVisible(true);
    return *fee != old;
}

void SpinControlUpdateFee::RefreshButtons()
{
    GameObjectPtr object;
    if (!GAMEOBJECTMANAGER()->GetObject(GetObjectId(), object))
    {
        return;
    }
    SetButtonEnabled(GetDecreaseButton(), true);
    SetButtonEnabled(GetIncreaseButton(), true);
    const std::int32_t* fee = object->LongAt(FEE);
    if (!fee)
    {
        return;
    }
    if (*fee == 0)
    {
        SetButtonEnabled(GetDecreaseButton(), false);
        ClearDirection(kDecrease);
    }
    else if (object->HasLong(MAXFEE) && *fee == *object->LongAt(MAXFEE))
    {
        SetButtonEnabled(GetIncreaseButton(), false);
        ClearDirection(kIncrease);
    }
}
} // namespace gui
