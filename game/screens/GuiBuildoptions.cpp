#include "game/screens/GuiBuildoptions.h"

#include "base/Application/Application.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/KeyRegistry.h"
#include "base/data/Config.h"
#include "base/data/DataObjectRef.h"
#include "base/utils/StringConvert.h"
#include "game/screens/GuiFrontendBuildoptions.h"
#include "game/screens/ScreensHooks.h"

bool GuiBuildoptions::ReadCustomConfig(const DataObjectRef& config)
{
    const KeyId folderList = KEYREGISTRY()->GetKeyId("folderlist_all");
    if (const std::vector<std::string>* folders =
            config ? FindValue<VariableMap::StringList>(*config.GetObject(), folderList) : nullptr)
    {
        std::vector<std::wstring>& names = m_buildData.allCategoryNames;
        names.clear();
        for (const std::string& folder : *folders)
        {
            names.push_back(StringToWString(folder));
        }
        m_customizeData.allCategoryNames = names;
    }
    m_closeOnSelect = Config::HasBool("guibuildoptionscloseonselect", config) &&
                      Config::GetBool("guibuildoptionscloseonselect", config, nullptr, false);
    return true;
}

void GuiBuildoptions::OnHide()
{
    GuiScreen::OnHide();
    if (SingletonExists<GuiFrontendBuildoptions>())
    {
        GUIFRONTENDBUILDOPTIONS()->RefreshButtons();
    }
}

GuiBuildoptionsDataProvider& GuiBuildoptions::GetProvider()
{
    if (m_mode == kModeCustomise)
    {
        return m_customizeData;
    }
    return m_buildData;
}

const std::wstring& GuiBuildoptions::GetFolder()
{
    return GetProvider().GetCategory();
}

void GuiBuildoptions::SetMode(std::uint32_t mode, bool refresh)
{
    const bool changed = mode != m_mode;
    m_mode = mode;
    if (refresh && changed)
    {
        Refresh();
    }
}

void GuiBuildoptions::OpenFolder(const std::wstring& folder, gui::Container*, bool flagA, bool flagB, bool force)
{
    GuiBuildoptionsDataProvider& provider = GetProvider();
    const bool folderChanged = folder != provider.GetCategory();
    m_flagA = flagA;
    m_flagB = flagB;
    const bool rebuilt = provider.SetCategory(folder, flagA, flagB);
    if (rebuilt)
    {
        Refresh();
    }
    if (!IsShown() && !IsShowing())
    {
        Show();
    }
    else if ((folderChanged || force) && !rebuilt)
    {
        Refresh();
    }
}

bool GuiBuildoptions::FolderShowsVariants(const std::wstring& folder)
{
    if (folder == L"terrain")
    {
        return false;
    }
    Application* application = GetApplication();
    if (application && application->IsEditorDialogOpen())
    {
        return true;
    }
    return folder != L"animal";
}

void GuiBuildoptions::Select(gui::Component* button)
{
    m_selected = button;
}

void GuiBuildoptions::Refresh()
{
    ++m_refreshCount;
    const std::vector<std::string> hidden =
        m_mode == kModeInventory
            ? std::vector<std::string>()
            : ScreensHooks::Ask(&ScreensHooks::getHiddenBuildCategories, std::vector<std::string>());
    GetProvider().CollectItems(m_items, m_categories, std::string(), hidden);
}

GuiBuildoptions* GUIBUILDOPTIONS()
{
    return GuiBuildoptions::Access();
}
