#pragma once
// Cuts long path searches short: the library asks every `frequency` units of work, and the
// countdown (set from the budget before each search) stops the search when it runs out.
#include "platform/pathfinding/PathCallbacks.h"

class cPathQueryCallBack : public iQueryCallBack
{
public:
    int GetFrequency() override;
    bool ShouldStop() override;

    int frequency = 0;
    int budget = -1;
    int countdown = 0;
};
