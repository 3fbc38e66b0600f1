#include "game/screens/GuiBuildoptions.h"

#include "base/Application/Application.h"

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
    const bool changed = folder != m_folder;
    m_folder = folder;
    m_flagA = flagA;
    m_flagB = flagB;
    if (changed || force)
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
}

GuiBuildoptions* GUIBUILDOPTIONS()
{
    return GuiBuildoptions::Access();
}
