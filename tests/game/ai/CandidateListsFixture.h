#pragma once
// The candidate-list controllers on the navigation's flat test mesh: an actor controller that
// answers the need and threat questions as the test scripts them (registered as "scripted"), and
// helpers that give an actor its list triples.
#include "NavigationFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AISystemImpl.h"
#include "base/ai/CollisionSystemImpl.h"
#include "game/ai/GameActorController.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Offers what `offers` names for a need (any object but those in `refused`), counts the
// questions per need, and feels threatened by the ids in `threats`.
class ScriptedActorController : public GameActorController
{
public:
    AnimCode CanSatisfyNeed(const GameObjectPtr&, const GameObjectPtr& interactor, NeedCode need,
                            float& amount) override
    {
        ++asked[need];
        budgetsSeen.insert(COLLISIONSYSTEM()->QueryCallBack().budget);
        amount = 0.0f;
        const auto offer = offers.find(need);
        if (!interactor || offer == offers.end() || refused.contains(interactor->GetId()))
        {
            return 0;
        }
        amount = offer->second.second;
        return offer->second.first;
    }
    bool IsThreatenedBy(const GameObjectPtr&, const GameObjectPtr& other) override
    {
        return other && threats.contains(other->GetId());
    }
    // The cells in `servingCells` (by x, y) serve every need with `cellAnimation`.
    AnimCode GetCellActionForNeed(const GameObjectPtr&, const PathPosition& cell, float, NeedCode,
                                  float& amount) override
    {
        const bool serves = servingCells.contains({cell.x, cell.y});
        amount = serves ? 1.0f : 0.0f;
        return serves ? cellAnimation : 0;
    }

    std::map<NeedCode, std::pair<AnimCode, float>> offers;
    std::set<std::uint32_t> refused;
    std::set<std::uint32_t> threats;
    std::map<NeedCode, int> asked;
    // The collision system's path-search budget at each question.
    std::set<int> budgetsSeen;
    std::set<std::pair<std::int32_t, std::int32_t>> servingCells;
    AnimCode cellAnimation = 202;
};

class CandidateListsFixture : public NavigationFixture
{
protected:
    void SetUp() override
    {
        NavigationFixture::SetUp();
        scripted = new ScriptedActorController;
        AISYSTEM()->RegisterController("scripted", scripted, 0);
        budgetBefore = collision->QueryCallBack().budget;
    }

    // An actor of the scripted controller with the needs (NEEDLIST in order, each with its "need"
    // value) and a wide influence.
    GameObjectPtr ListActor(std::uint32_t id, float x, float y, const std::vector<NeedCode>& needs)
    {
        GameObjectPtr actor = MakeActor(id, x, y);
        for (const NeedCode need : needs)
        {
            Set<VariableMap::Float>(actor, NeedCodes::MakeKeyName("need", need), 1.0f);
        }
        Set<VariableMap::NeedCodeList>(actor, "needlist", needs);
        Set<VariableMap::Float>(actor, "influenceradius", 1000.0f);
        actor->controllerName = "scripted";
        return actor;
    }

    template <VariableMap M>
    static void Set(const GameObjectPtr& object, const std::string& name, VariableValue<M> value)
    {
        object->EmplaceVariable<M>(KEYREGISTRY()->GetKeyId(name)).first->value = std::move(value);
    }
    static void IdList(const GameObjectPtr& actor, const std::string& name, std::vector<std::uint32_t> ids = {},
                       std::vector<float> ratings = {}, std::uint32_t cursor = 0)
    {
        Set<VariableMap::ULongList>(actor, name, std::move(ids));
        Set<VariableMap::FloatList>(actor, name + "value", std::move(ratings));
        Set<VariableMap::ULong>(actor, name + "pos", cursor);
    }
    static void CellList(const GameObjectPtr& actor, const std::string& name, std::vector<std::int32_t> cells = {},
                         std::vector<float> ratings = {}, std::uint32_t cursor = 0)
    {
        Set<VariableMap::IntList>(actor, name, std::move(cells));
        Set<VariableMap::FloatList>(actor, name + "value", std::move(ratings));
        Set<VariableMap::ULong>(actor, name + "pos", cursor);
    }
    static KeyId Key(const std::string& name) { return KEYREGISTRY()->GetKeyId(name); }
    static std::vector<std::uint32_t> Ids(const GameObjectPtr& actor, const std::string& name)
    {
        return *actor->ULongListAt(Key(name));
    }
    static std::vector<std::int32_t> Cells(const GameObjectPtr& actor, const std::string& name)
    {
        return *actor->IntListAt(Key(name));
    }
    static std::vector<float> Ratings(const GameObjectPtr& actor, const std::string& name)
    {
        return *actor->FloatListAt(Key(name + "value"));
    }
    static std::uint32_t Cursor(const GameObjectPtr& actor, const std::string& name)
    {
        return *actor->ULongAt(Key(name + "pos"));
    }

    // The collision system's process-wide search settings are as before the update.
    void ExpectSearchSettingsRestored() const
    {
        EXPECT_EQ(collision->GetQueryHalfSide(), 0);
        EXPECT_EQ(collision->QueryCallBack().budget, budgetBefore);
    }

    ScriptedActorController* scripted = nullptr;
    int budgetBefore = 0;
};
