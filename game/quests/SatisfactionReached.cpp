/*
 * Measures a satisfaction and compares it with a target fraction. IsFullfilled picks one of three
 * sources: a marked object, the park statistics, or an average over the flagged objects of a type.
 * GetSubjectText follows the same order of choice, so that the text names what is measured, and
 * GetText puts it together with the target in per cent. LoadParameters and SaveParameters handle
 * the keys directly, and the fields they fill decide which source is used.
 */
#include "game/quests/SatisfactionReached.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/CollectMarkedObjectIds.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/graphic/system/DirectCameraControllerImpl.h"
#include "base/utils/LogFormat.h"
#include "base/utils/StringConvert.h"
#include "base/utils/XMLDocument.h"
#include "game/economy/Statistic.h"
#include "game/quests/ObjectFilters.h"
#include "game/quests/ObjectiveTexts.h"

#include <vector>

SatisfactionReached::SatisfactionReached() : DayChange(false)
{
    m_keywordCode = kKeywordCode;
}

Objective* SatisfactionReached::Create()
{
    auto* objective = new SatisfactionReached();
    objective->InitParameters();
    return objective;
}

// Gives 0 when no object carries the marker. If several do, the first one collected stands for
// them all, in the check, the text and the camera alike.
std::uint32_t SatisfactionReached::FirstMarkedId() const
{
    std::vector<std::uint32_t> ids;
    CollectMarkedObjectIds(*GAMEOBJECTMANAGER(), ids, m_objectFolder, m_objectMarker);
    return ids.empty() ? 0u : ids.front();
}

bool SatisfactionReached::IsFullfilled()
{
    const KeyId key = KEYREGISTRY()->GetKeyId(m_specialType);
    float measured = 0.0f;
    // A marker takes precedence over kind and name, which are then not looked at.
    if (!m_objectMarker.empty())
    {
        // Reset first, so a vanished object or one without the variable measures 0 instead of its
        // last figure. With negation and a target of 0.5 that counts as fulfilled.
        m_currentValue = 0.0f;
        GameObjectPtr object;
        if (GAMEOBJECTMANAGER()->GetObject(FirstMarkedId(), object))
        {
            if (const float* satisfaction = FindValue<VariableMap::Float>(*object, SATISFACTION))
            {
                m_currentValue = *satisfaction;
            }
        }
        measured = m_currentValue;
    }
    else if (m_objectKind == "all")
    {
        // Only the park's own figures are kept for a whole type; an object name without a kind
        // has nothing to average.
        if (m_objectNameGiven || (key != VISITOR && key != PLANT))
        {
            // Leaves the flag, the day flag and the value text as the last check set them.
            return m_fullfilled;
        }
        m_currentValue = key == VISITOR ? STATISTIC()->m_visitorSatisfaction : STATISTIC()->m_plantSatisfaction;
        measured = m_currentValue;
    }
    else
    {
        std::uint32_t count = 0;
        double sum = 0.0;
        for (const auto& [id, object] : GAMEOBJECTMANAGER()->GetFlaggedObjects(key))
        {
            if (!object)
            {
                continue;
            }
            // A given name replaces the kind as the filter; the kind is then not compared.
            if (m_objectNameGiven)
            {
                if (object->GetName() != m_objectName)
                {
                    continue;
                }
            }
            else
            {
                const std::string* kind = FindValue<VariableMap::String>(*object, KIND);
                if (!kind || *kind != m_objectKind)
                {
                    continue;
                }
            }
            if (!IsActiveObject(object) || IsDecayingObject(object))
            {
                continue;
            }
            // Counted before the variable is looked up, so an object without one pulls the average
            // down: 0.8, 0.6 and one without give 1.4 / 3, about 0.47.
            ++count;
            if (const float* satisfaction = FindValue<VariableMap::Float>(*object, SATISFACTION))
            {
                sum += *satisfaction;
            }
        }
        // No matching object measures 0, which also avoids a division by zero. m_currentValue is
        // not touched on this path.
        measured = count == 0 ? 0.0f : static_cast<float>(sum / count);
    }
    // The two cases are exact opposites: a figure equal to the target passes without negation and
    // fails with it. The flag is set anew at each completed check, so it can fall back to false.
    m_fullfilled = m_negation ? measured < m_value : measured >= m_value;
    m_dayFlag = false;
    SetValueText(PercentOf(measured), true);
    return m_fullfilled;
}

// Selects language folders as it goes and leaves the last one selected, so a caller must select
// its own folder afterwards.
std::wstring SatisfactionReached::GetSubjectText()
{
    if (!m_objectMarker.empty())
    {
        GameObjectPtr object;
        if (GAMEOBJECTMANAGER()->GetObject(FirstMarkedId(), object) && object->HasWString(OBJECTNAME))
        {
            return *object->WStringAt(OBJECTNAME);
        }
        // With no such object, or one without a display name, the marker itself serves as the
        // text.
        return m_objectMarker;
    }
    if (m_objectKind == "all")
    {
        return FolderText(L"global", ToWide(m_specialType));
    }
    LanguageImpl* language = LANGUAGE();
    const std::wstring kind = ToWide(m_objectKind);
    const std::wstring subject = m_objectNameGiven ? m_objectName : kind;
    if (m_specialType == "visitor")
    {
        language->SelectFolder(L"visitor");
        // Visitors are named by their kind even when an object name was given.
        return SelectedPlural(kind);
    }
    if (m_specialType == "plant")
    {
        language->SelectFolder(L"plant\\" + kind);
        if (!m_objectNameGiven)
        {
            language->SelectFolder(L"kind");
        }
        return SelectedPlural(subject);
    }
    if (m_specialType == "animal")
    {
        // A name is looked up in the folder of its kind below "animal"; without a name the kind
        // itself is the word, looked up in "kind".
        language->SelectFolder(m_objectNameGiven ? L"animal\\" + kind : std::wstring(L"kind"));
        return SelectedPlural(subject);
    }
    if (m_specialType == "service")
    {
        language->SelectFolder(L"service\\" + kind);
        if (m_objectNameGiven)
        {
            language->SelectFolder(L"service");
        }
        return SelectedPlural(subject);
    }
    if (m_specialType == "animaldevice" || m_specialType == "decoration" || m_specialType == "staff")
    {
        language->SelectFolder(ToWide(m_specialType) + L"\\" + kind);
        return SelectedPlural(subject);
    }
    // A special type not handled above has no subject text.
    return std::wstring();
}

std::wstring SatisfactionReached::GetText()
{
    const std::wstring percent = std::to_wstring(PercentOf(m_value));
    // Fetched before the folder is selected, because GetSubjectText changes the selection; the
    // other way round m_sText would be looked up in the wrong folder.
    const std::wstring subject = GetSubjectText();
    LanguageImpl* language = LANGUAGE();
    language->SelectFolder(m_textFolder);
    return language->FillValues(language->GetText(m_sText).textual, percent, subject);
}

void SatisfactionReached::Refresh()
{
    // Without a marker there is no single object for the camera to turn to.
    if (m_objectMarker.empty())
    {
        return;
    }
    GameObjectPtr object;
    if (GAMEOBJECTMANAGER()->GetObject(FirstMarkedId(), object) && IsActiveObject(object))
    {
        DIRECTCAMERACONTROLLER()->SetCameraParameters(object->GetId(), std::string(), false);
    }
}

bool SatisfactionReached::LoadParameters(XMLDocument* document, bool)
{
    if (!document)
    {
        return false;
    }
    if (!document->GetFloat("value", m_value))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load c_sValue parameter");
        return false;
    }
    if (!document->GetString("specialtype", m_specialType))
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not load c_sSpecialTypeTag parameter");
        return false;
    }
    document->GetString("objectkind", m_objectKind, true);
    std::string text;
    if (document->GetString("objectname", text, true))
    {
        m_objectName = ToWide(text);
        // The key's presence decides, not its content: an empty name still counts as given and
        // then matches just objects with an empty name.
        m_objectNameGiven = true;
    }
    document->GetBool("negation", m_negation, true);
    if (document->GetString("objectmarker", text, true))
    {
        m_objectMarker = ToWide(text);
        // Required once there is a marker, since FirstMarkedId searches by folder and marker
        // together.
        if (!document->GetString("objectfolder", text))
        {
            LogConsoleFormat(LOGSOURCE(), L"Could not load objectfolder");
            return false;
        }
        m_objectFolder = ToWide(text);
    }
    return true;
}

bool SatisfactionReached::SaveParameters(XMLDocument* document, bool)
{
    if (!document)
    {
        return false;
    }
    bool written = document->SetFloat("value", m_value) && document->SetString("specialtype", m_specialType) &&
                   document->SetString("objectkind", m_objectKind) && document->SetBool("negation", m_negation);
    // Written just when given, because LoadParameters takes the mere presence of the key as a
    // name.
    if (written && m_objectNameGiven)
    {
        written = document->SetString("objectname", ToNarrow(m_objectName));
    }
    if (written && !m_objectMarker.empty())
    {
        written = document->SetString("objectmarker", ToNarrow(m_objectMarker)) &&
                  document->SetString("objectfolder", ToNarrow(m_objectFolder));
    }
    if (!written)
    {
        LogConsoleFormat(LOGSOURCE(), L"Could not save satisfaction parameters");
    }
    return written;
}
