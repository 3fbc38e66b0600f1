#pragma once
// The station of a rail ride ("railhome"): its vehicles are items of its inventory. Each update it
// reports problems of its track in its guest book and indication, puts its open vehicles on the
// track, takes closed and empty ones off, holds them all while it is broken, and gathers their ride
// statistics. It also holds the track measurements the build tool, the upgrades screen and the
// information screen ask for.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "base/ai/AIController.h"

#include <cstdint>
#include <set>
#include <vector>

class RailHomeController : public AIController
{
public:
    ~RailHomeController() override = default;

    void UpdateObject(const GameObjectPtr& station) override;

    // The guest-book labels and the indication of the station's track problems.
    static void UpdateStatus(const GameObjectPtr& station);
    // The station's track piece (through its catwalk's stop post with CATWALK); 0 when none.
    static std::uint32_t GetTrackPiece(const GameObjectPtr& station);
    // The station a vehicle stands linked to (a boat's stop post, a vehicle's building); 0 when none.
    static std::uint32_t GetStationLink(const GameObjectPtr& vehicle);
    // The vehicles holding pieces of the track, walking forwards from the piece.
    static void CollectVehiclesOnTrack(std::uint32_t pieceId, std::vector<std::uint32_t>& vehicles);
    // Takes the vehicle's peaks into the station's; a vehicle driven at another speed scale loses
    // its peaks and the station's first, and takes the station's scale.
    static void ExchangeRideStatistics(const GameObjectPtr& vehicle, float scale, float& peakSpeed,
                                       float& peakAcceleration);
    // Puts an inactive vehicle on the station's free piece at its stop point; false when it cannot.
    static bool PlaceVehicle(const GameObjectPtr& station, const GameObjectPtr& vehicle, std::uint32_t pieceId);
    // Takes the vehicle off the track back into the station.
    static void RemoveVehicle(const GameObjectPtr& station, const GameObjectPtr& vehicle);
    static bool HasPassengers(const GameObjectPtr& vehicle);
    // Where a vehicle stops on the station's piece, and its heading there; false without a piece.
    static bool GetStopPoint(const GameObjectPtr& station, const GameObjectPtr& vehicle, Vec3f& point, float& heading);
    static void CreateTrailers(const GameObjectPtr& vehicle);
    static void DestroyTrailers(const GameObjectPtr& vehicle);

    // Track measurements ---------------------------------------------------------------------------
    // Every piece of the track through the piece once (forwards, then backwards unless it is a
    // loop), the stations linked to them and the track's length.
    static void WalkTrack(const GameObjectPtr& piece, std::set<std::uint32_t>& pieces,
                          std::set<std::uint32_t>& stations, float& length);
    // Three times the train's length from its front axle to its last car's back axle, at least 1500.
    static float GetTrainLength(const GameObjectPtr& vehicle);
    // Track the running vehicles of the stations (and extra more of the same length) need.
    static float GetNeededTrackLength(const std::set<std::uint32_t>& stations, int extra);
    static bool IsTrackLongEnough(const GameObjectPtr& station, int extra, float& needed);
    // Whether the track takes the vehicles the edited open flags add (true when none is added).
    static bool CanTrackTakeVehicles(const GameObjectPtr& station, const std::vector<bool>& newFlags,
                                     const std::vector<bool>& oldFlags, const std::vector<std::uint32_t>& items);
    // The length of the track of a piece or of a station's piece; 0 for an unknown id.
    static float GetTrackLength(std::uint32_t id);
    static float GetTrackLengthFromPiece(std::uint32_t pieceId, std::set<std::uint32_t>& pieces);
    // The last piece before the track stops, walking to that side; 0 for a loop, a track that ends
    // at a building, or a walk that does not end.
    static std::uint32_t FindOpenTrackEnd(const GameObjectPtr& piece, bool forward);
    // Clears the ride peaks of every station on the track and of their vehicles.
    static void ResetTrackRidePeaks(const GameObjectPtr& piece);
};
