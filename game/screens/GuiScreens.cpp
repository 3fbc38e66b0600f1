#include "game/screens/GuiScreens.h"

#include "base/utils/Singleton.h"
#include "game/screens/GuiLogin.h"
#include "game/screens/GuiNotice.h"

#include <algorithm>

GuiScreens::~GuiScreens()
{
    ReleaseSingleton(this);
}

void GuiScreens::Register(const std::string& name, HideScreen hide)
{
    for (auto& [registered, entry] : m_screens)
    {
        if (registered == name)
        {
            entry = std::move(hide);
            return;
        }
    }
    m_screens.emplace_back(name, std::move(hide));
}

bool GuiScreens::Hide(const std::string& name)
{
    for (auto& [registered, hide] : m_screens)
    {
        if (registered == name)
        {
            if (hide)
            {
                hide();
            }
            return true;
        }
    }
    return false;
}

void GuiScreens::HideAll()
{
    // A screen's hiding may register another screen: walk a copy.
    const auto screens = m_screens;
    for (const auto& [name, hide] : screens)
    {
        if (hide)
        {
            hide();
        }
    }
}

bool GuiScreens::IsRegistered(const std::string& name) const
{
    return std::any_of(m_screens.begin(), m_screens.end(), [&name](const auto& entry) { return entry.first == name; });
}

GuiScreens* GUISCREENS()
{
    return AccessSingleton<GuiScreens>();
}

bool InitGuiScreens()
{
    GuiScreens* screens = GUISCREENS();
    GUILOGIN();
    screens->Register("notice", [] { GUINOTICE()->Hide(); });
    return true;
}

void HideAllGuiScreens()
{
    GUISCREENS()->HideAll();
}
