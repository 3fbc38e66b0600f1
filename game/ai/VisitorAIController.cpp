// The visitor's settings, its update and its states.
#include "game/ai/VisitorAIController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/StateMachine.h"
#include "base/data/Config.h"
#include "base/time/CDateImpl.h"
#include "game/ai/NavigationController.h"
#include "game/economy/Inventory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr float kBadWeather = 0.9f;
constexpr AnimCode kArrivingAnimation = 110;
constexpr std::int32_t kArrivingState = 2;

// A setting that is not a number would poison every comparison made with it: the default stays.
float FiniteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}
} // namespace

bool VisitorAIController::ReadActorSettings()
{
    m_useScale = FiniteOr(Config::GetFloat("usescale", Settings(), nullptr, 1.0f), 1.0f);
    m_acceptedSatisfaction = FiniteOr(Config::GetFloat("acceptedsatisfaction", Settings(), nullptr, 0.0f), 0.0f);
    m_randomWayTurnAngle = std::clamp(FiniteOr(Config::GetFloat("randomwayturnangle", Settings(), nullptr, 0.0f), 0.0f),
                                      -kMaxRandomWayTurnAngle, kMaxRandomWayTurnAngle);
    return true;
}

bool VisitorAIController::AttachObject(const GameObjectPtr& object)
{
    return object && GameActorController::AttachObject(object);
}

void VisitorAIController::UpdateObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    if (std::int64_t* visitTime = FindValue<VariableMap::Int64>(*object, VISITTIME))
    {
        *visitTime += GetUpdateInterval();
    }
    GameActorController::UpdateObject(object);
}

float VisitorAIController::VisitProgressMax(const GameObjectPtr& visitor)
{
    if (!visitor || !visitor->HasLong(MAXDURATIONVISIT))
    {
        return 0.0f;
    }
    const std::int64_t total = GLOBALDATE()->m_TicksPerDay * *visitor->LongAt(MAXDURATIONVISIT);
    if (total <= 0)
    {
        return 0.0f;
    }
    const std::int64_t spent = visitor->HasInt64(VISITTIME) ? *visitor->Int64At(VISITTIME) : 0;
    return std::min(static_cast<float>(static_cast<double>(spent) / static_cast<double>(total)), 1.0f);
}

bool VisitorAIController::NeedsRoofing(const GameObjectPtr& visitor)
{
    if (!visitor || Inventory::FindItemWithFlag(visitor->GetId(), ROOFING) != 0)
    {
        return false;
    }
    return visitor->HasFloat(MAXWEATHER) && AIWEATHERSYSTEM()->m_Weather >= kBadWeather;
}

void VisitorAIController::StartVisitor(const GameObjectPtr& visitor)
{
    if (!visitor)
    {
        return;
    }
    NavigationController::StoreTargetAnim(visitor, kArrivingAnimation);
    NavigationController::SetGravityMode(visitor, true);
    StateMachine::SetAIStateTarget(visitor, kArrivingState);
}
