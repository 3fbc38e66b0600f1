/*
 * Fills the economy's hook table with calls into the AI hub, the visitor AI and the navigation
 * controller. Calls to the hub go through small wrappers that ask APPAI() anew each time, so the
 * table holds no pointer to the hub. The visitor and navigation functions need no hub and are
 * stored directly.
 */
#include "game/ai/AppAIHooks.h"

#include "game/ai/AppAI.h"
#include "game/ai/NavigationController.h"
#include "game/ai/VisitorAIController.h"
#include "game/economy/EconomyHooks.h"

void AddAppAIEconomyHooks(EconomyHooks& hooks)
{
    hooks.findItemType = [](const std::string& key, EconomyItemType& out) { return APPAI()->GetItemType(key, out); };
    hooks.computeAttractiveness = [](const GameObjectPtr& object) { return APPAI()->ComputeAttractiveness(object); };
    hooks.computeNeedAttractiveness = [](const GameObjectPtr& object, std::int32_t need)
    { return APPAI()->ComputeNeedAttractiveness(object, need); };
    hooks.computeMaxNeedAttractiveness = [](const GameObjectPtr& object, std::int32_t need)
    { return APPAI()->ComputeMaxNeedAttractiveness(object, need); };
    // The wrapper passes everything on unchanged, so the guest book's rule of one entry per author
    // holds for the economy's entries too.
    hooks.addBlogEntry = [](const GameObjectPtr& object, const std::string& label, const std::wstring& substitution,
                            const std::wstring& author, float satisfaction, std::int32_t level)
    { APPAI()->AddBlogEntry(object, label, substitution, author, satisfaction, level); };
    hooks.visitorNeedsRoofing = &VisitorAIController::VisitorSeeksShelter;
    hooks.computeMaintenance = [](const GameObjectPtr& object) { return APPAI()->ComputeMaintenance(object); };
    hooks.isPathAnimation = &NavigationController::IsPathAnimation;
    hooks.isMountedAnimation = &NavigationController::IsMountedAnimation;
}
