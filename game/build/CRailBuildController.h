#pragma once
// The rail build controller as the screens see it while a rail is dragged: the length of the track
// it lays and whether the player needs its help to raise or lower the track. The controller that
// lays the track (its curve, parts, pillars and decorations) comes with the rail tools; until then
// the rail slot of the controller set stays empty and the screens see no track and give no help.
#include "game/build/CPathBuildController.h"

class CRailBuildController : public CPathBuildController
{
public:
    // The horizontal length of the track being built for obj; 0 while there is none.
    virtual float GetTrackLength(const GameObjectPtr& obj) = 0;
    // Whether the player may still raise or lower the track's end for obj.
    virtual bool NeedsRailHelp(const GameObjectPtr& obj) = 0;
};

// What the controller in the rail slot tells of the track being built for obj; false (nothing
// written) when the slot holds no rail controller.
bool GetRailTrackState(CPathBuildController* railSlot, const GameObjectPtr& obj, float& trackLength, bool& needsHelp);
