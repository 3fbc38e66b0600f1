#include "game/screens/SpinControlUpdateFee.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ValueText.h"
#include "base/gui/controls/Text.h"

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
    const std::int32_t old = *fee;
    const std::int32_t step = GetStepSize();
    if (IsDecreasing())
    {
        *fee = *fee - step < 0 ? 0 : *fee - step;
    }
    else if (IsIncreasing())
    {
        const std::int32_t maxFee = *object->GetLong(MAXFEE, nullptr);
        *fee = *fee + step >= maxFee ? maxFee : *fee + step;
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
    else if (*fee == *object->GetLong(MAXFEE, nullptr))
    {
        SetButtonEnabled(GetIncreaseButton(), false);
        ClearDirection(kIncrease);
    }
}
} // namespace gui
