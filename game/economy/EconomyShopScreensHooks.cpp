// What the shop screen asks of the catalogue and the inventory.
#include "game/economy/EconomyShopScreensHooks.h"

#include "game/economy/Inventory.h"
#include "game/economy/Kontor.h"
#include "game/screens/ScreensHooks.h"

// Installs the shop screen's four entries. The catalogue is fetched anew at each call, so nothing
// of it is held between calls.
void AddEconomyShopScreensHooks(ScreensHooks& hooks)
{
    hooks.getShopCatalogue = [](std::uint32_t shopObject, std::vector<GuiShopGroup>& out)
    {
        Kontor* kontor = KONTORCATALOGUE();
        // The catalogue is set up on first use, and this has to come before a shop is bound to it.
        if (!kontor->IsInitialized())
        {
            kontor->Initialize();
        }
        // Binding another shop empties the catalogue and rebuilds it from the object's list.
        kontor->SetKontorObject(shopObject);
        std::vector<std::wstring> folders;
        kontor->GetCategoryNames(folders, std::wstring(), false);
        // Group i belongs to folders[i]; a shop without categories leaves out empty.
        out.resize(folders.size());
        for (std::size_t i = 0; i < folders.size(); ++i)
        {
            out[i].folder = folders[i];
            kontor->GetItemNames(out[i].items, folders[i], false);
        }
    };
    // The fixed true asks for the full check, so the clothes and level rules count as well as
    // uniqueness.
    hooks.canUseItem = [](std::uint32_t owner, const std::wstring& name, const std::wstring& folder)
    { return Inventory::CanUseItem(owner, name, folder, true); };
    hooks.countInventoryItems = &Inventory::CountItems;
    hooks.purchaseItem = [](std::uint32_t owner, const std::wstring& name, const std::wstring& folder,
                            std::uint32_t count) { return KONTORCATALOGUE()->Purchase(owner, name, folder, count); };
}
