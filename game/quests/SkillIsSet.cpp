/*
 * Answers whether some object carrying the addressed marker has a named skill in a wanted on or
 * off state, and supplies the label and the XML form of that condition. Create runs InitParameters
 * on the new objective; loading then fills c_sName and c_sValue, which the check and the save
 * read, while the label uses the name alone. The check collects the object ids afresh on every
 * call, so between calls only the fulfilled flag is kept.
 */
#include "game/quests/SkillIsSet.h"

#include "base/Application/LanguageFormat.h"
#include "base/Application/LanguageImpl.h"
#include "base/GameObject/CollectMarkedObjectIds.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/quests/ObjectiveTexts.h"

#include <vector>

SkillIsSet::SkillIsSet() : AppObjectObjective(kKeywordCode, false)
{
    m_keywordCode = kKeywordCode;
}

Objective* SkillIsSet::Create()
{
    auto* objective = new SkillIsSet();
    objective->InitParameters();
    return objective;
}

bool SkillIsSet::IsFullfilled()
{
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    std::vector<std::uint32_t> ids;
    CollectMarkedObjectIds(*manager, ids, m_objectFolder, m_objectMarker);
    for (const std::uint32_t id : ids)
    {
        GameObjectPtr object;
        // An id the manager cannot resolve is passed over, so it does not end the search through
        // the others.
        if (!manager->GetObject(id, object))
        {
            continue;
        }
        const std::vector<std::string>* skills = FindValue<VariableMap::StringList>(*object, SKILLLIST);
        const std::vector<bool>* states = FindValue<VariableMap::BoolList>(*object, SKILLACTIVELIST);
        if (!skills || !states)
        {
            continue;
        }
        for (std::size_t i = 0; i < skills->size(); ++i)
        {
            // The bounds test has to stand before the read of the state: with two skills and one
            // state, i = 1 fails it and (*states)[1] is not touched. A wanted value of false
            // matches a skill that is listed and switched off, not one missing from the list.
            if ((*skills)[i] == c_sName && i < states->size() && (*states)[i] == c_sValue)
            {
                m_fullfilled = true;
                return true;
            }
        }
    }
    // The flag is not lowered here, so one raised by an earlier check outlasts a false answer.
    return false;
}

std::wstring SkillIsSet::GetText()
{
    std::wstring objectText;
    if (m_objectMarker.empty())
    {
        objectText = FolderText(m_objectFolder, m_objectName);
    }
    else
    {
        objectText = m_objectMarker;
        GameObjectPtr object;
        if (GAMEOBJECTMANAGER()->GetObject(FindObject(), object) && object->HasWString(OBJECTNAME))
        {
            objectText = *object->WStringAt(OBJECTNAME);
        }
    }
    const std::wstring skillText = FolderText(L"skills", ToWide(c_sName));
    // Selected after both FolderText lookups, which work with other folders, so that the label
    // itself is formatted from the objective's own text folder.
    LANGUAGE()->SelectFolder(m_textFolder);
    return FormatTextTwoWStrings(LANGUAGE(), m_sText, objectText, skillText);
}

bool SkillIsSet::LoadParameters(XMLDocument* document, bool)
{
    if (!document)
    {
        return false;
    }
    if (!document->GetString("name", c_sName))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load c_sName parameter");
        return false;
    }
    if (!document->GetBool("value", c_sValue))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load c_sValue parameter");
        return false;
    }
    return true;
}

bool SkillIsSet::SaveParameters(XMLDocument* document, bool)
{
    if (!document)
    {
        return false;
    }
    if (!document->SetString("name", c_sName) || !document->SetBool("value", c_sValue))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save skill parameters");
        return false;
    }
    return true;
}
