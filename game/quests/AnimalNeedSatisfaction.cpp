/*
 * Decides whether the animals' satisfaction with one need reaches the target, and words that goal
 * for the player. The check resolves the need to a variable key, walks the objects under the
 * ANIMAL flag and keeps two tallies, animals counted and animals satisfied, which the inherited
 * Conclude turns into the result. Nothing is kept between checks, so each one sees the current
 * animals.
 */
#include "game/quests/AnimalNeedSatisfaction.h"

#include "base/Application/LanguageFormat.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "base/utils/StringConvert.h"
#include "game/quests/NeedSatisfactionKey.h"
#include "game/quests/ObjectFilters.h"
#include "game/quests/ObjectiveTexts.h"

namespace
{
// Pairs need words with variable keys, for instance "herdsize" with SATHERDSIZE, for the key
// lookup in IsFullfilled.
const NeedSpecialWord kAnimalWords[] = {
    {"herdsize", SATHERDSIZE}, {"cleanness", SATCLEANNESS}, {"temperature", SATTEMPERATURE},
    {"ground", SATGROUND},     {"satplants", SATPLANTS},
};
} // namespace

AnimalNeedSatisfaction::AnimalNeedSatisfaction()
    : KindNeedSatisfaction(kKeywordCode, {L"Could not load Need parameter", L"Could not load need Value parameter",
                                          L"Could not load ObjectKindparameter"})
{
}

Objective* AnimalNeedSatisfaction::Create()
{
    auto* objective = new AnimalNeedSatisfaction();
    // Runs after the constructor has finished, so any virtual call it makes reaches this class's
    // overrides.
    objective->InitParameters();
    return objective;
}

bool AnimalNeedSatisfaction::IsFullfilled()
{
    // The key depends only on the need, so it is resolved once before the loop and not for each
    // animal.
    const KeyId key = NeedSatisfactionKey(m_need, kAnimalWords);
    const bool all = m_objectKind == "all";
    std::int32_t counted = 0;
    std::int32_t ok = 0;
    for (const auto& [id, animal] : GAMEOBJECTMANAGER()->GetFlaggedObjects(ANIMAL))
    {
        if (!animal)
        {
            continue;
        }
        // The cheap tests first: the decay test asks the AI state, the others read variables.
        if (all)
        {
            const float* satisfaction = FindValue<VariableMap::Float>(*animal, key);
            if (satisfaction && IsActiveObject(animal) && !IsDecayingObject(animal))
            {
                ++counted;
                // The target itself is enough: with m_value 0.7 an animal at 0.7 adds 1.
                ok += *satisfaction >= m_value ? 1 : 0;
            }
            continue;
        }
        const std::string* kind = FindValue<VariableMap::String>(*animal, KIND);
        if (kind && *kind == m_objectKind && IsActiveObject(animal) && !IsDecayingObject(animal))
        {
            const float* satisfaction = FindValue<VariableMap::Float>(*animal, key);
            ++counted;
            // The condition groups as (missing or high enough) ? 1 : 0. With target 0.7 and three
            // animals of the kind at 0.9, at 0.5 and without the variable, counted is 3 and ok is
            // 2; under "all" the third is skipped, giving 2 and 1.
            ok += !satisfaction || *satisfaction >= m_value ? 1 : 0;
        }
    }
    return Conclude(ok, counted);
}

std::wstring AnimalNeedSatisfaction::GetText()
{
    const std::wstring kindText =
        m_objectKind == "all" ? FolderText(L"global", L"animal") : FolderPlural(L"kind", ToWide(m_objectKind));
    const std::wstring needText = FolderText(L"need", ToWide(m_need));
    const std::wstring percent = FloatText(m_value * 100.0f, 3);
    // Selected after the three part texts are fetched, so a folder chosen during those lookups
    // cannot stay in force for m_sText.
    LANGUAGE()->SelectFolder(m_textFolder);
    return FormatTextThreeWStrings(LANGUAGE(), m_sText, needText, kindText, percent);
}
