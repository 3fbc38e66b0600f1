#include "game/ai/VisitorAIController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/ai/AIWeatherSystemImpl.h"
#include "base/ai/StateMachine.h"
#include "base/time/CDateImpl.h"
#include "game/ai/NavigationController.h"
#include "game/economy/Inventory.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr float kBadWeather = 0.9f;
constexpr AnimCode kArrivingAnimation = 110;
constexpr std::int32_t kArrivingState = 2;
} // namespace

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
