#pragma once
// Taking the player through a portal object (PORTAL set): the state its TARGETSTATE names is
// asked for with its TARGETLOCATION, and the state left remembers the portal for the way back.
class GameObjectPtr;

// False for no portal or a portal without target state ("Portals need to specify a
// targetstate!"); true once the change is asked for.
bool UsePortalObject(const GameObjectPtr& portal);
