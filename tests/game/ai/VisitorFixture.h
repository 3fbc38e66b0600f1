#pragma once
// Visitors of the visitor controller in the navigation's world: a grown-up visitor with needs at
// given satisfactions, interactors that offer a need, and items held in the right hand.
#include "ActorFixture.h"

#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/ai/VisitorAIController.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Gives the visitor the needs at these satisfactions, NEEDLIST in their order.
inline void GiveVisitorNeeds(const GameObjectPtr& visitor, const std::vector<std::pair<NeedCode, float>>& needs)
{
    std::vector<NeedCode> list;
    for (const auto& [need, satisfaction] : needs)
    {
        list.push_back(need);
        visitor->AddFloat(NeedCodes::MakeKeyName("need", need).c_str(), 1.0f);
        visitor->AddFloat(NeedCodes::MakeKeyName("sat", need).c_str(), satisfaction);
    }
    visitor->AddNeedCodeList("needlist", list);
}

class VisitorFixture : public ActorFixture<VisitorAIController>
{
public:
    using HubFixture::MakeObject;

    static std::string NeedKeyName(const char* prefix, NeedCode need) { return NeedCodes::MakeKeyName(prefix, need); }

    // A standing visitor of 30 years with the needs at these satisfactions (NEEDLIST in order),
    // an empty inventory and an area of influence that covers the fixture's world.
    GameObjectPtr Visitor(std::uint32_t id, std::int32_t state, const std::vector<std::pair<NeedCode, float>>& needs)
    {
        GameObjectPtr visitor = Actor(id, state);
        visitor->AddBool("visitor", true);
        visitor->AddULong("attractivenesslevel", 1);
        visitor->AddLong("defaultage", 30);
        visitor->AddULongList("inventorylist", {});
        GiveVisitorNeeds(visitor, needs);
        visitor->AddFloat("influenceradius", 1000.0f);
        *visitor->AnimCodeAt(TARGETANIM) = kAnimStand;
        *visitor->BoolAt(GRAVITYMODE) = true;
        return visitor;
    }
    // An active object at (x, y) offering the need.
    GameObjectPtr Offering(std::uint32_t id, NeedCode need, float offer, float x = 300.0f, float y = 300.0f)
    {
        GameObjectPtr object = MakeThing(id, x, y, 0.0f, Vec3f(20.0f, 20.0f, 20.0f));
        object->AddBool("interactorfront", true);
        object->AddBool("active", true);
        object->AddFloat(NeedKeyName("offer", need).c_str(), offer);
        return object;
    }
    // An active item of the visitor's inventory, held in its right hand, offering the need.
    GameObjectPtr HeldItem(const GameObjectPtr& visitor, std::uint32_t id, NeedCode need, float decay)
    {
        const Vec3f* at = visitor->Vec3At(TRANSLATION);
        GameObjectPtr item = Offering(id, need, 1.0f, at->x, at->y);
        item->AddFloat("decay", decay);
        item->AddULong("parentid", visitor->GetId());
        item->AddStringList("parentslotlist", {"rightgrip"});
        visitor->ULongListAt(INVENTORYLIST)->push_back(id);
        return item;
    }
};
