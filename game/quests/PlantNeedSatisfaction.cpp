/*
 * Judges the objects flagged PLANT by the satisfaction variable of one need. IsFullfilled turns
 * the need's name into a key, tallies the plants counted and those good enough, and leaves the
 * verdict to Conclude. GetText builds the matching sentence from the need, the target and the
 * kind.
 */
#include "game/quests/PlantNeedSatisfaction.h"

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
const NeedSpecialWord kPlantWords[] = {
    {"irrigation", SATIRRIGATION},
    {"ground", SATGROUND},
    {"temperature", SATTEMPERATURE},
};
} // namespace

PlantNeedSatisfaction::PlantNeedSatisfaction()
    : KindNeedSatisfaction(kKeywordCode, {L"Could not load need parameter", L"Could not load value parameter",
                                          L"Could not load kind parameter"})
{
}

Objective* PlantNeedSatisfaction::Create()
{
    auto* objective = new PlantNeedSatisfaction();
    objective->InitParameters();
    return objective;
}

bool PlantNeedSatisfaction::IsFullfilled()
{
    const KeyId key = NeedSatisfactionKey(m_need, kPlantWords);
    const bool all = m_objectKind == "all";
    const std::wstring name = ToWide(m_objectKind);
    std::int32_t counted = 0;
    std::int32_t ok = 0;
    for (const auto& [id, plant] : GAMEOBJECTMANAGER()->GetFlaggedObjects(PLANT))
    {
        if (!plant)
        {
            continue;
        }
        // The cheap tests first: the decay test asks the AI state, the others read variables.
        if (all)
        {
            // The chain stops at the first true term, so the decay test runs just for active
            // plants below the target. With a target of 0.5 and plants at 0.7, 0.3 and a decaying
            // one at 0.3, counted is 3 and ok is 2.
            const float* satisfaction = FindValue<VariableMap::Float>(*plant, key);
            ++counted;
            ok +=
                !satisfaction || *satisfaction >= m_value || !IsActiveObject(plant) || IsDecayingObject(plant) ? 1 : 0;
            continue;
        }
        // Inactive and decaying plants stay out of both tallies here: the same three plants, all
        // of the kind, give counted 2 and ok 1.
        if (plant->GetName() == name && IsActiveObject(plant) && !IsDecayingObject(plant))
        {
            const float* satisfaction = FindValue<VariableMap::Float>(*plant, key);
            ++counted;
            ok += !satisfaction || *satisfaction >= m_value ? 1 : 0;
        }
    }
    return Conclude(ok, counted);
}

std::wstring PlantNeedSatisfaction::GetText()
{
    const std::wstring kindText = FolderPlural(L"plant", ToWide(m_objectKind));
    const std::wstring need = ToWide(m_need);
    const std::wstring needText = IsNeedName(m_need) ? FolderText(L"need", need) : FolderPlural(L"need", need);
    // The selected folder is state of the shared language object, so the objective's own folder is
    // chosen last, after the plant and need lookups.
    LANGUAGE()->SelectFolder(m_textFolder);
    return FormatTextWStringFloatWString(LANGUAGE(), m_sText, needText, m_value, kindText);
}
