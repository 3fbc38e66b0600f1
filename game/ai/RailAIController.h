#pragma once
// The vehicles of rail rides ("railai"): a train runs with its front and rear axle on pieces of its
// track, departs from its station when charged and the track ahead is free, cruises, brakes into the
// next station, and stops short of the piece the train ahead holds. Each vehicle holds the piece
// under its rear end (RAILVEHICLEID on both sides). The station side is RailHomeController.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "base/ai/AIController.h"

#include <cstdint>

class RailAIController : public AIController
{
public:
    // MOVESTATE values.
    static constexpr std::int32_t kStateStopped = 0;
    static constexpr std::int32_t kStateAccelerating = 1;
    static constexpr std::int32_t kStateCruising = 2;
    static constexpr std::int32_t kStateBraking = 3;
    static constexpr std::int32_t kStateHeld = 4;

    ~RailAIController() override = default;

    // Places both axles half the STANDSPACE x ahead of and behind the vehicle; a vehicle standing
    // in its station is updated at once. True.
    bool AttachObject(const GameObjectPtr& vehicle) override;
    void UpdateObject(const GameObjectPtr& vehicle) override;

    // Whether MINDISTANCE (1000) of track ahead of the front in that direction (true: forwards) is
    // held by no other active vehicle; false when the track ends first.
    static bool IsTrackAheadFree(const GameObjectPtr& vehicle, bool forward);
    // Moves both axles by the distance; a blocked vehicle moves only within its current pieces.
    static void MoveOnRail(const GameObjectPtr& vehicle, float distance, bool blocked);
    // At the station: recharging, or leaving when charged and free (state 1).
    void Depart(const GameObjectPtr& vehicle);
    // Starts the rail-side triggers within reach of the 2000 units of track ahead.
    static void ScanTriggersAhead(const GameObjectPtr& vehicle);
    // The outer ends of the pieces under the axles; false when either piece is unknown.
    static bool GetAxlePieces(const GameObjectPtr& vehicle, Vec3f& front, Vec3f& back);

    // Track holding.
    static void HoldTrackUnderVehicle(const GameObjectPtr& vehicle);
    static void ReleaseTrackOfVehicle(const GameObjectPtr& vehicle);
    static bool OccupyTrackPiece(const GameObjectPtr& piece, const GameObjectPtr& vehicle);
    static bool FreeTrackPiece(const GameObjectPtr& piece, std::uint32_t vehicleId);
    static std::uint32_t GetRearTrackPiece(const GameObjectPtr& vehicle);

    // MOVESTATE (0 when absent).
    static std::int32_t GetMoveState(const GameObjectPtr& vehicle);
    static void SetMoveState(const GameObjectPtr& vehicle, std::int32_t state);
    static void HoldVehicle(const GameObjectPtr& vehicle);
    static void ReleaseVehicle(const GameObjectPtr& vehicle);

    // The ride statistics shown for passengers become 0.
    static void ResetRideStatistics(const GameObjectPtr& vehicle);
};
