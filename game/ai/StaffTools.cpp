// The tools a staff member carries to a job: its default inventory when it holds nothing, then one
// item in each grip (or the grip emptied). A missing item is logged and the job goes on without it.
#include "base/GameObject/GameObject.h"
#include "base/GameObject/ObjectSubordinator.h"
#include "base/utils/LogFormat.h"
#include "game/ai/StaffAIController.h"
#include "game/economy/Inventory.h"
#include "game/objects/AppGameObject.h"

#include <cstdint>
#include <string>

void StaffAIController::EquipItems(const GameObjectPtr&, AnimCode) {}

void StaffAIController::EquipStaffTools(const GameObjectPtr& staff, std::string_view left, std::string_view right,
                                        std::string_view logName)
{
    if (!staff)
    {
        return;
    }
    const std::uint32_t id = staff->GetId();
    if (Inventory::GetItems(id).empty())
    {
        AppGameObject::CreateDefaultInventory(staff);
    }
    const std::string_view grips[2][2] = {{"leftgrip", left}, {"rightgrip", right}};
    for (const auto& [slot, name] : grips)
    {
        if (name.empty())
        {
            if (const std::uint32_t held = OBJECTSUBORDINATOR()->FindChildInSlot(id, std::string(slot)); held != 0)
            {
                Inventory::UnequipItem(id, held, 0, true, 0, true);
            }
            continue;
        }
        const std::wstring itemName(name.begin(), name.end());
        const std::uint32_t item = Inventory::FindItem(id, itemName, L"item");
        if (item == 0)
        {
            const std::wstring format =
                std::wstring(logName.begin(), logName.end()) + L": could not equip item (#), item is not in inventory";
            LogConsoleWString(LOGSOURCE(), format, itemName);
            continue;
        }
        if (!Inventory::IsItemEquipped(id, item, 0))
        {
            Inventory::EquipItem(id, item, 0, true, true, true);
        }
    }
}
