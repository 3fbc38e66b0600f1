/*
 * Reads the rail slot through a checked cast, so an empty slot or another controller leaves both
 * outputs untouched.
 */
#include "game/build/CRailBuildController.h"

bool GetRailTrackState(CPathBuildController* railSlot, const GameObjectPtr& obj, float& trackLength, bool& needsHelp)
{
    auto* rail = dynamic_cast<CRailBuildController*>(railSlot);
    if (!rail)
    {
        return false;
    }
    trackLength = rail->GetTrackLength(obj);
    needsHelp = rail->NeedsRailHelp(obj);
    return true;
}
