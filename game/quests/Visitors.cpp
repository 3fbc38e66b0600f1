/*
 * Hiding follows the base class's declaration because the parameters must exist before all but one
 * can be hidden.
 */
#include "game/quests/Visitors.h"

Visitors::Visitors()
{
    m_keywordCode = kKeywordCode;
    m_specialType = "visitor";
}

void Visitors::DeclareParameters()
{
    AmountReached::DeclareParameters();
    HideAllBut({"value"});
}

Objective* Visitors::Create()
{
    auto* objective = new Visitors();
    objective->InitParameters();
    return objective;
}
