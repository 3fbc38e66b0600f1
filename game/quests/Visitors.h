#pragma once
// "visitors": an amount objective preset to count the park's visitors; only "value" is offered
// in the objective editor. A quest file may still name another special type, which is counted.
#include "game/quests/AmountReached.h"

class Visitors : public AmountReached
{
public:
    static constexpr std::int32_t kKeywordCode = 446;

    Visitors();
    void DeclareParameters() override;

    static Objective* Create();
};
