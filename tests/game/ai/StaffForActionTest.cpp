// Which staff member the player's request for an action at a target goes to: the staff kinds are
// asked in their order and each names only a member it rates for that action, so a sterilisation
// goes to a veterinarian even when a keeper is asked first.
#include "NavigationFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/ai/AISystemImpl.h"
#include "game/ai/ActorControllers.h"
#include "game/ai/StaffForAction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// The work areas are not what is tested here: every member's area holds every place.
template <class Kind> class AnyAreaStaff : public Kind
{
public:
    bool IsCellInInfluence(const GameObjectPtr&, const PathPosition&) override { return true; }
};

class StaffForActionTest : public NavigationFixture
{
protected:
    // A member at (x, y) attached to the controller registered under the name.
    GameObjectPtr Member(std::uint32_t id, float x, float y, const char* controllerName)
    {
        GameObjectPtr member = MakeActor(id, x, y, 0.0f, "staff");
        member->AddBool("staff", true);
        member->controllerName = controllerName;
        AISYSTEM()->GetController(controllerName)->AddGameObject(id);
        return member;
    }
    // An active animal in the open that can be sterilised, reachable from its front.
    GameObjectPtr Animal(std::uint32_t id, float x, float y)
    {
        GameObjectPtr animal = MakeThing(id, x, y, 0.0f, Vec3f(20.0f, 20.0f, 20.0f));
        animal->AddBool("interactorfront", true);
        animal->AddBool("animal", true);
        animal->AddBool("active", true);
        animal->AddBool("sterile", false);
        return animal;
    }
    static std::uint32_t StaffFor(const GameObjectPtr& target, std::int32_t action)
    {
        GameObjectPtr staff;
        FindStaffForAction(staff, target, action);
        return staff ? staff->GetId() : 0;
    }
};
} // namespace

TEST_F(StaffForActionTest, SterilisingGoesToAVeterinarianNotToTheFirstStaffMemberAsked)
{
    constexpr std::int32_t kSterilize = VeterinaryAIController::kAnimSterilize;
    AISYSTEM()->RegisterController("keeperai", new AnyAreaStaff<KeeperAIController>(), 0);
    Member(1, 200.0f, 200.0f, "keeperai");
    const GameObjectPtr animal = Animal(50, 400.0f, 400.0f);
    EXPECT_EQ(StaffFor(animal, kSterilize), 0u) << "a keeper is asked first, but keepers do not sterilise";

    AISYSTEM()->RegisterController("veterinaryai", new AnyAreaStaff<VeterinaryAIController>(), 0);
    Member(2, 300.0f, 600.0f, "veterinaryai");
    EXPECT_EQ(StaffFor(animal, kSterilize), 2u);
    EXPECT_EQ(StaffFor(animal, KeeperAIController::kAnimFill), 0u) << "nobody fills an animal";
    EXPECT_EQ(StaffFor(GameObjectPtr(), kSterilize), 0u);

    // The animals a veterinarian refuses to sterilise.
    struct Case
    {
        const char* what;
        bool animal;
        bool active;
        bool indoor;
        bool hasSterile;
        bool sterile;
        bool dying;
    };
    const Case cases[] = {
        {"already sterile", true, true, false, true, true, false},
        {"without STERILE", true, true, false, false, false, false},
        {"not active", true, false, false, true, false, false},
        {"indoors", true, true, true, true, false, false},
        {"dying", true, true, false, true, false, true},
        {"not an animal", false, true, false, true, false, false},
    };
    std::uint32_t id = 60;
    for (const Case& c : cases)
    {
        GameObjectPtr other = MakeThing(id++, 400.0f, 500.0f, 0.0f, Vec3f(20.0f, 20.0f, 20.0f));
        other->AddBool("interactorfront", true);
        other->AddBool("animal", c.animal);
        other->AddBool("active", c.active);
        other->AddBool("indoor", c.indoor);
        if (c.hasSterile)
        {
            other->AddBool("sterile", c.sterile);
        }
        if (c.dying)
        {
            other->AddLong("aistate", 18);
            other->AddLong("aistatetarget", 18);
        }
        EXPECT_EQ(StaffFor(other, kSterilize), 0u) << c.what;
    }
}
