/*
 * A countdown of 3 stops the search on the third call; at zero or below it never stops one.
 */
#include "base/collision/cPathQueryCallBack.h"

int cPathQueryCallBack::GetFrequency()
{
    return frequency;
}

bool cPathQueryCallBack::ShouldStop()
{
    if (countdown < 1)
    {
        return false;
    }
    --countdown;
    return countdown == 0;
}
