// How content a staff member is, and the frame in which every staff kind reports its problems:
// one indication over its head on every update, or the local messages its panel asks for.
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "engine/main/math/NiPoint3.h"
#include "game/ai/StaffAIController.h"
#include "game/objects/AppGameObject.h"
#include "game/services/MessageSystem.h"

#include <string>

void StaffAIController::UpdateSatisfaction(const GameObjectPtr& object)
{
    if (!object)
    {
        return;
    }
    float* satisfaction = FindValue<VariableMap::Float>(*object, SATISFACTION);
    if (!satisfaction)
    {
        return;
    }
    // Work more than half satisfied leaves the member fully content; no work at all, 0.75.
    const float* work = FindValue<VariableMap::Float>(*object, NeedCodes::GetKey(NeedKey::Sat, kNeedWork));
    const float value = work ? *work : 0.0f;
    *satisfaction = value <= 0.5f ? 0.75f + 0.5f * value : 1.0f;
}

void StaffAIController::UpdateStatusMessages(const GameObjectPtr& object, std::int32_t maximum)
{
    if (!object)
    {
        return;
    }
    ClearStaffStatus(object, maximum);
    PostStaffHappy(object, maximum);
}

bool StaffAIController::ReportStaffProblem(const GameObjectPtr& staff, std::string_view label, const GameObjectPtr& job,
                                           std::int32_t maximum, std::int32_t& count)
{
    const std::wstring wideLabel(label.begin(), label.end());
    if (maximum <= 0)
    {
        AppGameObject::UpdateIndication(wideLabel, staff, 0.0f, NiPoint3(0.0f, 0.0f, 0.0f));
        return true;
    }
    // The job's name is the one parameter the labels' texts show; the member owns the line.
    const std::wstring* name = job ? FindValue<VariableMap::WString>(*job, OBJECTNAME) : nullptr;
    MESSAGESYSTEM()->AddObjectMessageWithParams(wideLabel, name ? *name : std::wstring(), staff->GetId());
    ++count;
    return count >= maximum;
}

void StaffAIController::ClearStaffStatus(const GameObjectPtr& staff, std::int32_t maximum)
{
    if (maximum <= 0)
    {
        AppGameObject::UpdateIndication(std::wstring(), staff, 0.0f, NiPoint3(0.0f, 0.0f, 0.0f));
        return;
    }
    MESSAGESYSTEM()->ClearObjectMessages(staff->GetId());
}

void StaffAIController::PostStaffHappy(const GameObjectPtr& staff, std::int32_t maximum)
{
    if (maximum > 0)
    {
        MESSAGESYSTEM()->AddObjectMessage(L"happy", staff->GetId());
    }
}
