#pragma once
// Taking the player through a portal object: a PORTAL leads to its TARGETSTATE with its
// TARGETLOCATION, a MULTITARGETPORTAL to the first entries of its TARGETSTATELIST and
// TARGETLOCATIONLIST (lists of equal, non-zero length). The state left remembers the portal for
// the way back; a network client asks the location service for the location instead.
class GameObjectPtr;

// False in a server run, for no portal, lists that do not pair up ("Invalid data at
// multitargetportal: [#] #"), no target state ("Portals need to specify a targetstate!") and a
// target location that is not a plain location name (levels and user-made items carry it, and
// it becomes a file path); true once the change is asked for.
bool UsePortal(const GameObjectPtr& portal);
