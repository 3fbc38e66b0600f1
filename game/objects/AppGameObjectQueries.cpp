// Small questions about objects: names, distances, needs, counts and held items.
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectCounters.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/utils/StringConvert.h"
#include "engine/main/math/NiPoint3.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectNeeds.h"

#include <cmath>

namespace
{
// Height is left out, so objects above one another have distance 0; offsets of 3 and 4 give 5.
float PlanarDistance(const Vec3f& a, float x, float y)
{
    const float dx = a.x - x;
    const float dy = a.y - y;
    return std::sqrt(dx * dx + dy * dy);
}

Vec3f TranslationOf(const GameObjectPtr& object)
{
    return object->HasVec3(TRANSLATION) ? *object->Vec3At(TRANSLATION) : Vec3f();
}

// The key is tested first, as NeedParameterKey gives 0 for a code without a word and 0 is no
// variable to look up.
bool HasNeed(const GameObjectPtr& object, NeedCode code)
{
    const KeyId key = NeedParameterKey(code);
    return key != 0 && object->HasFloat(key);
}

// The list is emptied before the null test, so old contents don't survive a missing object. Codes
// come out in ascending order.
void CollectNeedsWhere(const GameObjectPtr& object, std::vector<int>& needs, bool consumptionOnly)
{
    needs.clear();
    if (!object)
    {
        return;
    }
    for (NeedCode code = 0; code <= kLastNeedCode; ++code)
    {
        if ((!consumptionOnly || IsConsumptionNeed(code)) && HasNeed(object, code))
        {
            needs.push_back(code);
        }
    }
}

bool IsItemActive(const GameObjectPtr& item)
{
    return item->TestBool(ACTIVE);
}

// An item with ACTORANIM fits whatever slot is asked for. For others only the first entry of
// PARENTSLOTLIST counts: an item listing {a, b} fills a but not b.
bool FillsSlot(const GameObjectPtr& item, const std::string& slot)
{
    if (item->HasULong(ACTORANIM))
    {
        return true;
    }
    const auto* slots = item->HasStringList(PARENTSLOTLIST) ? item->StringListAt(PARENTSLOTLIST) : nullptr;
    return slots && !slots->empty() && slots->front() == slot;
}
} // namespace

namespace AppGameObject
{
// Returns nothing: the name is stored in the object's OBJECTNAME. It is the text for the object's
// name, else the text for its KIND, else the raw name in brackets, so that an object without a
// text still shows something that identifies it.
void GetDisplayName(const GameObjectPtr& object, bool numbered)
{
    if (!object)
    {
        return;
    }
    GameObject& target = *object;
    std::wstring name;
    LanguageImpl* language = LANGUAGE();
    // The object's folder is selected before the lookups and stays selected in the shared language
    // object afterwards.
    language->SelectFolder(target.GetFolder());
    if (language->HasText(target.GetName()))
    {
        name = language->FindText(target.GetName()).textual;
    }
    else if (target.HasString(KIND))
    {
        name = language->GetText(ToWide(*target.StringAt(KIND))).textual;
    }
    if (name.empty())
    {
        name = L"[" + target.GetName() + L"]";
    }
    // The counter comes after the fallback, so a bracketed name is numbered as well.
    if (numbered)
    {
        name += L" " + NextObjectCounterText(target);
    }
    if (target.HasWString(OBJECTNAME))
    {
        *target.WStringAt(OBJECTNAME) = std::move(name);
    }
    else
    {
        target.AddWString("objectname", name);
    }
}

// -1 can't be a real distance and marks a missing object, so test for it before comparing with
// "nearer than". GetDistanceToPoint keeps to the same rule.
float GetDistance(const GameObjectPtr& object, const GameObjectPtr& other)
{
    if (!object || !other)
    {
        return -1.0f;
    }
    const Vec3f to = TranslationOf(other);
    return PlanarDistance(TranslationOf(object), to.x, to.y);
}

float GetDistanceToPoint(const GameObjectPtr& object, const NiPoint3& point)
{
    return object ? PlanarDistance(TranslationOf(object), point.x, point.y) : -1.0f;
}

void CollectNeeds(const GameObjectPtr& object, std::vector<int>& needs)
{
    CollectNeedsWhere(object, needs, true);
}

bool IsGoodsNeed(int needCode)
{
    return IsConsumptionNeed(static_cast<NeedCode>(needCode));
}

void CollectAllNeeds(const GameObjectPtr& object, std::vector<int>& needs)
{
    CollectNeedsWhere(object, needs, false);
}

float GetNeedValue(const GameObjectPtr& object, int needCode)
{
    // Code 0 is refused here although CollectAllNeeds starts its search at 0. A result of 0 may
    // mean a missing need or a need whose value is 0.
    if (!object || needCode <= 0 || needCode > kLastNeedCode || !HasNeed(object, needCode))
    {
        return 0.0f;
    }
    return *object->FloatAt(NeedParameterKey(needCode));
}

int GetHerdSize(const GameObjectPtr& object)
{
    if (!object || !object->HasULongList(LISTHERD))
    {
        return 0;
    }
    // LISTHERD leaves out the object itself, hence the 1: three ids give 4 and an empty list gives
    // 1, while an object without the list gives 0.
    return static_cast<int>(object->ULongListAt(LISTHERD)->size()) + 1;
}

// Only objects carrying the flag are looked at, and KIND must match exactly, including case.
int CountObjectsOfKind(const std::string& kind, KeyId flag)
{
    if (kind.empty())
    {
        return 0;
    }
    int count = 0;
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(flag))
    {
        if (object && object->HasString(KIND) && *object->StringAt(KIND) == kind)
        {
            ++count;
        }
    }
    return count;
}

float GetTotalFoodProduction()
{
    const KeyId soilage = NeedParameterKey(kNeedSoilage);
    float total = 0.0f;
    // Without a key no object can carry the value, so the walk over all objects is spared.
    if (soilage == 0)
    {
        return total;
    }
    for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetObjects())
    {
        if (object && object->TestBool(FOODPRODUCTION) && object->HasFloat(soilage))
        {
            const float decay = object->HasFloat(DECAY) ? *object->FloatAt(DECAY) : 0.0f;
            // DECAY is the share that is lost: a value of 8 with decay 0.25 adds 6, and without
            // DECAY the full 8 counts.
            total += (1.0f - decay) * *object->FloatAt(soilage);
        }
    }
    return total;
}

// Looks first for an active item attached to the actor that fills the slot, and only then, if
// asked, through the whole inventory. In both passes the first match in inventory order wins. The
// result is out itself, null when nothing fits, so the reference lives only as long as the
// caller's variable.
GameObjectPtr& FindHeldItem(GameObjectPtr& out, const GameObjectPtr& actor, const std::string& slotName,
                            bool searchInventory)
{
    out = nullptr;
    if (!actor || !actor->HasULongList(INVENTORYLIST))
    {
        return out;
    }
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    const std::vector<std::uint32_t>& inventory = *actor->ULongListAt(INVENTORYLIST);
    // Equipped: the inventory items attached to the actor itself.
    for (std::uint32_t id : inventory)
    {
        const GameObjectPtr item = manager->ObjectOrNull(id);
        if (item && item->HasULong(PARENTID) && *item->ULongAt(PARENTID) == actor->GetId() && IsItemActive(item) &&
            FillsSlot(item, slotName))
        {
            out = item;
            return out;
        }
    }
    if (searchInventory)
    {
        for (std::uint32_t id : inventory)
        {
            const GameObjectPtr item = manager->ObjectOrNull(id);
            // This pass ignores slotName and where the item is attached; an active item with
            // ACTORANIM is enough.
            if (item && item->HasULong(ACTORANIM) && IsItemActive(item))
            {
                out = item;
                return out;
            }
        }
    }
    return out;
}

bool IsNodeOrLayerAttachment(const GameObjectPtr& object)
{
    return object && ObjectSubordinator::IsNodeOrLayerAttachment(*object);
}
} // namespace AppGameObject
