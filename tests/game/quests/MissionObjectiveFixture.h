#pragma once
// The small park of ParkObjectiveFixture with the labels the mission objectives read: the "day"
// text, one objective text per class, the account types' texts of the folder "statistic" and
// the services' names, and a bank with the account types "entrancefee", "service" and "food".
#include "ParkObjectiveFixture.h"

class MissionObjectiveFixture : public ParkObjectiveFixture
{
protected:
    void SetUp() override;
};
