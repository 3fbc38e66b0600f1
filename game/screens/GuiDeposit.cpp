#include "game/screens/GuiDeposit.h"

#include "base/utils/Singleton.h"

GuiDeposit::~GuiDeposit()
{
    ReleaseSingleton(this);
}

void GuiDeposit::RefreshDeposit(std::int64_t deposit)
{
    m_shownDeposit = deposit;
    ++m_refreshCount;
}

GuiDeposit* GUIDEPOSIT()
{
    return AccessSingleton<GuiDeposit>();
}
