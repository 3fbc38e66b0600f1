/*
 * Decides on each update whether a visitor falls ill from the acceleration it feels in a vehicle.
 * A chain of early returns filters out visitors that cannot fall ill, then a random draw against
 * CHANCEDISEASE and a random pick among the diseases of the right severity settle the outcome. The
 * disease is written to the visitor first; the guest book entry comes last, so a missing book
 * costs the note but not the illness.
 */
#include "game/ai/VisitorDiseaseController.h"

#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/utils/MTRand.h"
#include "game/ai/ActorDiseases.h"
#include "game/ai/AppAI.h"
#include "game/ai/NavigationController.h"
#include "game/ai/RailTrack.h"

#include <algorithm>
#include <string>
#include <vector>

using railtrack::ObjectOf;

void VisitorDiseaseController::UpdateObject(const GameObjectPtr& visitor)
{
    if (!visitor)
    {
        return;
    }
    GameObject& rider = *visitor;
    const std::vector<std::string>* diseases = FindValue<VariableMap::StringList>(rider, DISEASELIST);
    const float* limit = FindValue<VariableMap::Float>(rider, MAXACCELERATION);
    if (!diseases || !limit)
    {
        return;
    }
    GameObjectPtr vehicle;
    NavigationController::GetInteractor(vehicle, visitor);
    // Beyond this test an existing DISEASE is not looked at, so a new pick can overwrite it.
    if (!vehicle || !vehicle->TestBool(VEHICLE) || HasSevereDisease(visitor))
    {
        return;
    }
    const float* felt = FindValue<VariableMap::Float>(rider, MOUNTEDACCELERATION);
    const float acceleration = felt ? *felt : 0.0f;
    // Written as a negated comparison so that an acceleration or limit that is NaN also ends here.
    if (!(acceleration > *limit))
    {
        return;
    }
    // With a limit of 2.0, 2.4 and exactly 2.5 are light and 2.6 is severe.
    const std::string kind = acceleration > 1.25f * *limit ? "severedisease" : "lightdisease";
    const double draw = MTRAND()->RandomReal(1.0, 0.0);
    const float* chance = FindValue<VariableMap::Float>(rider, CHANCEDISEASE);
    if (!chance || !(static_cast<double>(*chance) > draw))
    {
        return;
    }
    std::vector<std::string> candidates;
    for (const std::string& name : *diseases)
    {
        std::string cure;
        // The cure's name doubles as the severity: it has to equal the kind chosen above. Diseases
        // whose look-up fails are left out.
        if (APPAI()->GetDiseaseCure(name, cure) && cure == kind)
        {
            candidates.push_back(name);
        }
    }
    // Must come before the pick, since size() - 1 would wrap around on an empty list.
    if (candidates.empty())
    {
        return;
    }
    const std::uint32_t pick = MTRAND()->RandomInt(static_cast<std::uint32_t>(candidates.size() - 1));
    // The clamp keeps the index inside the list whatever the generator returns.
    const std::string& disease = candidates[std::min<std::size_t>(pick, candidates.size() - 1)];
    railtrack::Put<VariableMap::String>(rider, DISEASE, disease);
    const KeyId relax = NeedCodes::GetKey(NeedKey::Sat, NeedCodes::GetCode("relax"));
    if (float* satisfaction = relax != 0 ? FindValue<VariableMap::Float>(rider, relax) : nullptr)
    {
        *satisfaction = 0.0f;
    }

    GameObjectPtr book;
    if (const std::uint32_t* home = FindValue<VariableMap::ULong>(*vehicle, HOMEID))
    {
        book = ObjectOf(*home);
    }
    // An existing parent replaces the home object, even if the parent turns out to have no BLOG
    // flag and nothing is noted.
    if (GameObjectPtr parent = ObjectOf(OBJECTSUBORDINATOR()->GetParentId(vehicle->GetId())))
    {
        book = parent;
    }
    if (!book || !book->TestBool(BLOG))
    {
        return;
    }
    const std::vector<std::string>* labels = FindValue<VariableMap::StringList>(*book, BLOGTEXTLABELLIST);
    // The disease name serves as the entry's label, so a label already listed means no second
    // entry. A book without a label list gets none.
    if (!labels || std::find(labels->begin(), labels->end(), disease) != labels->end())
    {
        return;
    }
    const std::wstring* author = FindValue<VariableMap::WString>(rider, OBJECTNAME);
    const std::uint32_t* level = FindValue<VariableMap::ULong>(rider, ATTRACTIVENESSLEVEL);
    APPAI()->AddBlogEntry(book, disease, L"", author ? *author : L"", 0.0f,
                          level ? static_cast<std::int32_t>(*level) : 1);
}
