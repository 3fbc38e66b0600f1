#pragma once
// The way-cell fixture with the visitor controller registered as "visitorai": visitors on the
// flat mesh, animals that may threaten them and fences they may riot at.
#include "WayCellsFixture.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/ai/AISystemImpl.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorAIController.h"

#include <cstdint>
#include <vector>

// The visitor controller whose need questions a test may script: while `scripted` is set,
// CanSatisfyNeed and GetBestNeedForInteractor answer `animation` with `amount` for any interactor.
class ScriptedVisitorAIController : public VisitorAIController
{
public:
    AnimCode CanSatisfyNeed(const GameObjectPtr& object, const GameObjectPtr& interactor, NeedCode need,
                            float& value) override
    {
        if (!scripted)
        {
            return VisitorAIController::CanSatisfyNeed(object, interactor, need, value);
        }
        value = amount;
        return animation;
    }
    AnimCode GetBestNeedForInteractor(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                      float& urgency) override
    {
        if (!scripted)
        {
            return VisitorAIController::GetBestNeedForInteractor(object, interactor, urgency);
        }
        urgency = amount;
        return animation;
    }

    bool scripted = false;
    AnimCode animation = 0;
    float amount = 0.0f;
};

class VisitorWaysFixture : public WayCellsFixture
{
protected:
    void SetUp() override
    {
        WayCellsFixture::SetUp();
        visitors = new ScriptedVisitorAIController;
        AISYSTEM()->RegisterController("visitorai", visitors, 0);
    }

    // A standing visitor of the controller at (x, y) facing the heading, on the ground.
    GameObjectPtr Visitor(std::uint32_t id, float x, float y, float heading = 0.0f)
    {
        GameObjectPtr visitor = ListActor(id, x, y, {});
        visitor->controllerName = "visitorai";
        visitor->Vec3At(ROTATION)->z = heading;
        visitor->AddBool("visitor", true);
        *visitor->AnimCodeAt(TARGETANIM) = 110;
        visitor->EmplaceVariable<VariableMap::Bool>(GRAVITYMODE).first->value = true;
        return visitor;
    }
    // An animal of the strength at (x, y); meat-eating unless told otherwise.
    GameObjectPtr Animal(std::uint32_t id, float x, float y, float strength, bool eatsMeat = true)
    {
        GameObjectPtr animal = MakeThing(id, x, y, 0.0f, Vec3f(20.0f, 20.0f, 20.0f));
        animal->AddBool("animal", true);
        animal->AddFloat("strength", strength);
        if (eatsMeat)
        {
            animal->AddFloat(NeedCodes::MakeKeyName("need", 21).c_str(), 1.0f);
        }
        return animal;
    }
    static void Escape(const GameObjectPtr& visitor, const std::vector<std::uint32_t>& ids,
                       const std::vector<float>& ratings)
    {
        IdList(visitor, "listescape", ids, ratings, 0);
    }

    ScriptedVisitorAIController* visitors = nullptr;
};
