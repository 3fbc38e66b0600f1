/*
 * Changes a ride's SCALEMINSPEED directly on each press and keeps it within the range its items
 * allow. The Start methods alter the value, ApplyStep cuts it to the maximum and writes the text,
 * and ResetMountedLimits then zeroes the limits derived from it. The overrides set no direction or
 * pending mark, so a release adds no further step.
 */
#include "game/screens/SpinControlScaleMinSpeed.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/gui/controls/Text.h"
#include "game/screens/GuiNumberText.h"

#include <algorithm>

namespace gui
{
bool SpinControlScaleMinSpeed::GetScaledObject(GameObjectPtr& object) const
{
    // Id 0 is refused before the manager is asked, and the object is read only after a successful
    // lookup. Callers rely on true to dereference FloatAt without a null test.
    return GetObjectId() != 0 && GAMEOBJECTMANAGER()->GetObject(GetObjectId(), object) &&
           object->FloatAt(SCALEMINSPEED) != nullptr;
}

float SpinControlScaleMinSpeed::GetMaxScaleMinSpeed(GameObjectPtr& object)
{
    // Starting at 1.0 makes it the floor of the result, so the cut in ApplyStep cannot push a
    // scale below 1.0. Open items with 1.5, 3.0 and 0.8 give 3.0; one with 0.8 alone gives 1.0.
    float best = 1.0f;
    const std::vector<std::uint32_t>* items = object->ULongListAt(INVENTORYLIST);
    if (!items)
    {
        return best;
    }
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (const std::uint32_t id : *items)
    {
        GameObjectPtr item;
        if (!manager->GetObject(id, item))
        {
            continue;
        }
        const bool* vehicle = item->BoolAt(VEHICLE);
        const bool* open = item->BoolAt(OPEN);
        const float* acceleration = item->FloatAt(MAXACCELERATION);
        // A missing VEHICLE counts as not a vehicle, but a missing OPEN or MAXACCELERATION rules
        // the item out.
        if ((vehicle && *vehicle) || !acceleration || !open || !*open)
        {
            continue;
        }
        best = std::max(best, *acceleration);
    }
    return best;
}

void SpinControlScaleMinSpeed::StartIncrease()
{
    GameObjectPtr object;
    if (GetScaledObject(object))
    {
        *object->FloatAt(SCALEMINSPEED) += 1.0f;
    }
    // The raise above is not limited; the cut happens here. From 2.5 with a maximum of 3.0 the
    // value goes to 3.5 and back to 3.0.
    ApplyStep();
    ApplyStep();
    ResetMountedLimits();
}

void SpinControlScaleMinSpeed::StartDecrease()
{
    GameObjectPtr object;
    if (GetScaledObject(object))
    {
        float& scale = *object->FloatAt(SCALEMINSPEED);
        // A scale of 1.7 would fall to 0.7 and is held at 1.0.
        scale = std::max(scale - 1.0f, 1.0f);
    }
    // Can lower the value further when the items now allow less: 5.0 becomes 4.0, then 3.0 under a
    // maximum of 3.0.
    ApplyStep();
    ResetMountedLimits();
}

bool SpinControlScaleMinSpeed::ApplyStep()
{
    GameObjectPtr object;
    if (!GetScaledObject(object))
    {
        return false;
    }
    // A reference into the object, so the cut is stored there and not just shown.
    float& scale = *object->FloatAt(SCALEMINSPEED);
    scale = std::min(scale, GetMaxScaleMinSpeed(object));
    if (Text* text = GetValueText())
    {
        text->SetText(WStringFromFloat(scale) + L"x", true);
    }
    return true;
}

void SpinControlScaleMinSpeed::ResetMountedLimits()
{
    GameObjectPtr object;
    // Does not use GetScaledObject, so the limits are zeroed even on an object without
    // SCALEMINSPEED.
    if (GetObjectId() == 0 || !GAMEOBJECTMANAGER()->GetObject(GetObjectId(), object))
    {
        return;
    }
    for (const KeyId key : {MAXMOUNTEDVELOCITY, MAXMOUNTEDACCELERATION})
    {
        if (float* limit = object->FloatAt(key))
        {
            *limit = 0.0f;
        }
    }
}

void SpinControlScaleMinSpeed::RefreshButtons()
{
    GameObjectPtr object;
    if (!GetScaledObject(object))
    {
        return;
    }
    // SetVisible(true) has just shown both buttons; hiding them here is what keeps them off the
    // screen.
    if (Component* increase = GetIncreaseButton())
    {
        increase->SetVisible(false);
    }
    if (Component* decrease = GetDecreaseButton())
    {
        decrease->SetVisible(false);
    }
    // Clears both direction bits but leaves the step count and the pending mark, unlike
    // SetDirection(0, 0).
    ClearDirection(kIncrease | kDecrease);
}
} // namespace gui
