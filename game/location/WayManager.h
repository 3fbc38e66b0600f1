#pragma once
// Ways: named, ordered routes of waypoints that way guides, the actor controllers and the level
// editor use (not the visitor paths of way tiles). Ways and waypoints are game objects of the
// definitions "way" and "waypoint" of the folder "special"; everything but the show-ways flag
// lives in their variables. Each waypoint plans, as a walking object of its own, the path to
// the next one, so that the route can be shown and checked.
//
// Ids name objects (0: none); an id that names no object makes an operation do nothing and give
// false, 0 or an empty handle. Main thread only.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"

#include <cstdint>
#include <string>
#include <vector>

enum WayType : std::int32_t
{
    kWayDefault = 0,
    kWayVoltige = 1,
    kWayHandwork = 2,
};

// 1 "voltige", 2 "handwork", any other "default".
std::wstring WayTypeName(std::int32_t type);
// Exactly "voltige" 1, exactly "handwork" 2 (case counts), anything else 0.
std::int32_t WayTypeFromName(const std::wstring& name);

class WayManager
{
public:
    static constexpr std::uint16_t kNoIndex = 65535;
    // The animation a waypoint plans its walk with ("reachwaypoint").
    static constexpr AnimCode kReachWaypointAnim = 106;

    WayManager() = default;
    ~WayManager();
    WayManager(const WayManager&) = delete;
    WayManager& operator=(const WayManager&) = delete;

    // Ways --------------------------------------------------------------------------------------
    // A new way without waypoints; 0 (console line) when a way of the name exists.
    std::uint32_t CreateWay(const std::wstring& name, bool loop, std::int32_t type);
    // A way named name + "_copy" with the source's loop flag, type and waypoints (their targets,
    // input and circle settings); 0 when the name is taken. A waypoint that cannot be copied is
    // logged and left out.
    std::uint32_t CopyWay(std::uint32_t way);
    // The way whose OBJECTNAME is exactly the name, else 0.
    std::uint32_t FindWay(const std::wstring& name) const;
    static bool IsWayOfType(const GameObjectPtr& object, std::int32_t type);
    // The waypoint objects in route order (ids that name no object are skipped); false without
    // the way.
    bool GetWaypoints(std::uint32_t way, std::vector<GameObjectPtr>& out) const;
    // The ids in route order; a shared empty list when the way is missing.
    const std::vector<std::uint32_t>& GetWaypointList(std::uint32_t way) const;
    void GetWaypoint(GameObjectPtr& out, std::uint32_t way, std::uint16_t index) const;
    void GetWaypoint(GameObjectPtr& out, const GameObjectPtr& way, std::uint16_t index) const;
    bool IsLastIndex(std::uint32_t way, std::uint16_t index) const;
    // Plans every waypoint's walk to the next; false at the first failure (true when empty).
    bool ReplanWay(std::uint32_t way);

    // Waypoints ---------------------------------------------------------------------------------
    // A new loose waypoint at the position facing the heading, with its target settings.
    std::uint32_t CreateWaypoint(const Vec3f& position, const std::wstring& music, float heading, AnimCode animation,
                                 float duration, std::int32_t key, std::uint32_t targetObject);
    // CreateWaypoint then AppendWaypoint; 0 when the way is missing or appending fails.
    std::uint32_t AddWaypoint(std::uint32_t way, const Vec3f& position, const std::wstring& music, float heading,
                              AnimCode animation, float duration, std::int32_t key, std::uint32_t targetObject);
    // Appends and plans the walk of the waypoint before it; the waypoint's id, 0 when either
    // object is missing. A failed plan is logged and the waypoint stays appended.
    std::uint32_t AppendWaypoint(std::uint32_t way, std::uint32_t waypoint);
    // Inserts before the index and plans the way again; an index at or past the end appends.
    bool InsertWaypoint(std::uint32_t way, std::uint32_t waypoint, std::uint16_t index);
    // Takes the waypoint out of its way (WAYPARENTID 0); replan plans the way again.
    bool RemoveWaypoint(std::uint32_t waypoint, bool replan);
    // Its place in its way's list, kNoIndex when not listed.
    std::uint16_t GetWaypointIndex(std::uint32_t waypoint) const;
    bool IsLastWaypoint(std::uint32_t waypoint) const;
    // A key or a mouse gesture is asked of the player there.
    bool WaypointNeedsInput(std::uint32_t waypoint) const;
    // Moves (and, heading >= 0, turns) the waypoint; put back and false when the walks to it or
    // from it can no longer be planned.
    bool MoveWaypoint(std::uint32_t waypoint, const Vec3f& position, float heading);
    // Moves the waypoint to its circle point (centre, radius, angle in degrees), facing along the
    // circle; false when the circle is not set or the move fails.
    bool PlaceOnCircle(std::uint32_t waypoint);
    // The waypoint's walk to the next waypoint; the last waypoint plans nothing and succeeds.
    bool PlanSegment(std::uint32_t waypoint);
    // Route display and feedback of one waypoint.
    void UpdateWaypoints(std::uint32_t waypoint, bool showPath, bool showInput, bool succeeded, bool failed);

    // Actors ------------------------------------------------------------------------------------
    // WAYID, WAYCURRENTWAYPOINT = index, WAYLASTWAYPOINT = index - 1 (kNoIndex for 0).
    void SetActorWay(const GameObjectPtr& actor, std::uint32_t way, std::uint16_t index);
    void GetActorWay(GameObjectPtr& out, const GameObjectPtr& actor) const;
    // The id of the waypoint the actor heads for (0: none).
    void GetActorWaypoint(std::uint32_t& out, const GameObjectPtr& actor) const;

    // Manager -----------------------------------------------------------------------------------
    // Shows or hides every way's route and input hints.
    void ToggleDebug();
    bool IsShowingWays() const { return m_showWays; }
    // The listeners the manager may have with the event system go.
    void Shutdown();

private:
    bool m_showWays = false;
};

WayManager* WAYMANAGER();

struct AppGameObjectHooks;
// The game object layer takes a destroyed way's waypoints out through the manager.
void AddWayManagerHooks(AppGameObjectHooks& hooks);
