#include "game/screens/GuiNewsList.h"

GuiNewsList* GUINEWSLIST()
{
    return GuiNewsList::Access();
}

GuiNewsList::GuiNewsList() : GuiScreen(L"newslist") {}

void GuiNewsList::StartMessageCheck()
{
    m_hasNewMessages = false;
    m_checking = true;
}

void GuiNewsList::StopMessageCheck()
{
    m_checking = false;
}
