/*
 * Counts the active staff objects on each check and compares the number with a target that is
 * declared as an editable parameter. The label looks the staff name up in one language folder and
 * the sentence around it in another, so the order of the folder selections matters.
 */
#include "game/quests/StaffEmployed.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "game/quests/ObjectFilters.h"
#include "game/quests/ObjectiveTexts.h"

StaffEmployed::StaffEmployed() : AppObjectObjective(kKeywordCode, true)
{
    m_keywordCode = kKeywordCode;
}

Objective* StaffEmployed::Create()
{
    auto* objective = new StaffEmployed();
    objective->InitParameters();
    return objective;
}

void StaffEmployed::DeclareParameters()
{
    AppObjectObjective::DeclareParameters();
    if (ObjectiveParameter* value = AddParameter("value", ParamUShort, &m_value))
    {
        value->minInteger = 1;
        value->maxInteger = 65536;
    }
}

bool StaffEmployed::IsFullfilled()
{
    std::uint32_t count = 0;
    for (const auto& [id, staff] : GAMEOBJECTMANAGER()->GetFlaggedObjects(STAFF))
    {
        if (IsActiveObject(staff) && (m_objectName.empty() || staff->GetName() == m_objectName))
        {
            ++count;
        }
    }
    // Assigned both ways, so the objective falls open again when staff leave: with a target of 2,
    // one match gives 1 >= 2 and clears the flag.
    m_fullfilled = count >= m_value;
    return m_fullfilled;
}

std::wstring StaffEmployed::GetText()
{
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(L"staff");
    const LanguageEntry& entry = language->GetText(m_objectName);
    // Taken as a copy while the "staff" folder is still selected; only a target of exactly 1 uses
    // the singular.
    const std::wstring staff = m_value == 1 ? entry.textual : entry.textualplural;
    language->SelectFolder(m_textFolder);
    return language->FillValues(SelectedText(m_sText), staff, std::to_wstring(m_value));
}
