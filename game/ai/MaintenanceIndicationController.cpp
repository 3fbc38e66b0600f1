/*
 * Picks one reason word per update and derives both the blog and the indication from it, keeping
 * no state of its own in between. While a reason holds, the blog is cleared and given that single
 * entry again; without one, the known words are taken out and the indication is blanked only if it
 * shows one of them, so a text set for another purpose stays.
 */
#include "game/ai/MaintenanceIndicationController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/Singleton.h"
#include "game/ai/AppAI.h"
#include "game/ai/IndicationWords.h"
#include "game/ai/LocalDecisions.h"
#include "game/economy/EcoSimImpl.h"

#include <array>
#include <string>

namespace
{
constexpr std::array<const char*, 4> kMaintenanceWords = {"closed", "locked", "breakdown", "repair"};

// Why the facility is out of service, first reason first; null when it is in service.
const char* OutOfServiceWord(GameObject& facility)
{
    // A facility without OPEN passes this test and can still be locked or broken down.
    const bool* open = FindValue<VariableMap::Bool>(facility, OPEN);
    if (open && !*open)
    {
        return "closed";
    }
    const std::string* account = FindValue<VariableMap::String>(facility, ACCOUNTTYPE);
    if (account && SingletonExists<EcoSimImpl>() && ECOSIM()->IsAccountBlocked(*account))
    {
        return "locked";
    }
    const float* decay = FindValue<VariableMap::Float>(facility, DECAY);
    if (decay && *decay >= 1.0f)
    {
        return "breakdown";
    }
    return nullptr;
}

// Widens char by char, which is right only for plain ASCII such as the words above.
std::wstring Wide(const char* word)
{
    return std::wstring(word, word + std::char_traits<char>::length(word));
}
} // namespace

void MaintenanceIndicationController::UpdateObject(const GameObjectPtr& object)
{
    if (AreLocalDecisionsSuspended() || !object || !object->HasLong(MAINTENANCE))
    {
        return;
    }
    AppAI* hub = APPAI();
    if (const char* word = OutOfServiceWord(*object))
    {
        // Runs on every update while the reason lasts; without the clearing the entries could pile
        // up.
        hub->ClearBlog(object);
        hub->AddBlogEntry(object, word, std::wstring(), L"park", 0.0f, 0);
        ShowIndication(object, Wide(word));
        return;
    }
    const std::wstring shown = ShownIndication(object);
    bool ours = false;
    // No early exit on a match: each word still has to leave the blog.
    for (const char* word : kMaintenanceWords)
    {
        hub->RemoveBlogEntry(object, word);
        ours = ours || shown == Wide(word);
    }
    if (ours)
    {
        ShowIndication(object, std::wstring());
    }
}
