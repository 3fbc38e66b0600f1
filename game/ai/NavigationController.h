#pragma once
// The controller that moves every actor, registered in the second pass: it carries out what the
// decision controllers asked for after they decided. Those never move an object themselves:
// they write navigation requests into the object's navigation variables (target place, heading
// and animation, walk animation, interactor, relative move, movement modes) through the static
// operations below, which plan paths through the collision system and hand every change to the
// replay recorder and the network peers. One controller object serves every attached object;
// everything of an object lives in its variables, its path and its path interpolator.
//
// Every operation takes the object as a handle and does nothing (false, 0) for a null one.
// Requests that refuse (guard, no room for the animation, no path) leave every variable and the
// path as they were. Angles are radians, headings in [0, 2 pi) pointing along (cos h, -sin h); a
// negative heading means none, and one that is not finite counts as none.
#include "base/GameObject/GameObjectPtr.h"
#include "base/GameObject/VariableTypes.h"
#include "base/ai/AIController.h"
#include "engine/main/core/NiPointer.h"

#include <cstdint>
#include <string>

class PathInterpolator;

class NavigationController : public AIController
{
public:
    // The process-wide settings of the "navigation" settings object.
    struct SettingValues
    {
        bool adjustAnimTargetDeviation = true;
        bool visitorCollision = true;
        float farDistance = 100000.0f;
        float nearDistance = 1000.0f;
        // How new paths of objects with a smooth mode are curved: the turn ratio and the number
        // of sections per corner. Not read from the settings object; a planner that wants its
        // own curve for one plan sets them around it.
        float curveTurnRatio = kDefaultCurveTurnRatio;
        std::int32_t curveSectionLength = kDefaultCurveSectionLength;
    };
    static constexpr float kDefaultCurveTurnRatio = 0.15f;
    static constexpr std::int32_t kDefaultCurveSectionLength = 20;

    NavigationController() = default;
    ~NavigationController() override = default;

    // The four settings, each only when the settings object holds it with its type; true.
    bool ReadSettings() override;
    // An object attached in the middle of a path animation (a loaded game) goes on along its
    // path: it gets its own copy of the animation's path, evaluated at MOVETIME x TIMESCALE. True.
    bool AttachObject(const GameObjectPtr& object) override;

    // The step: the level of detail by camera distance, then the due ticks of the object.
    void UpdateObject(const GameObjectPtr& object) override;

    static const SettingValues& GetSettings();
    static void SetSettings(const SettingValues& settings);

    // The step ------------------------------------------------------------------------------------
    // The most ticks one step covers: the interval of the farthest objects.
    static constexpr std::int32_t kMaxStepTicks = 16;
    // Seconds between the steps of an object at the camera distance, at the game speed (AI steps
    // per tick; 0 pauses): one tick near, up to kMaxStepTicks far.
    static float StepInterval(float distance, float speedFactor);
    // The whole ticks in the delay, at most kMaxStepTicks; the delay keeps what is below a tick.
    static std::int32_t TakeDueTicks(float& delay);
    // The due ticks of the object: special animations tick by tick, mounted actors once, ordinary
    // actors once with the move scaled by the ticks.
    static void Step(const GameObjectPtr& object, std::int32_t ticks);
    // The three movement cases of an actor in an ordinary animation; each writes the animation
    // to play next.
    static void FollowPath(const GameObjectPtr& object, std::int32_t& next, std::int32_t ticks);
    static void TurnToTargetDir(const GameObjectPtr& object, std::int32_t& next, std::int32_t ticks);
    static void MoveOnSpot(const GameObjectPtr& object, std::int32_t& next, std::int32_t ticks);
    // The ground pass, the start of the next animation with its move, the bounding centre.
    static void FinishStep(const GameObjectPtr& object, std::int32_t& next, std::int32_t ticks);
    // The heading error accepted before turning on the spot: TURNTOLERANCE degrees within
    // [0.04, pi], 0.04 without.
    static float GetTurnTolerance(const GameObjectPtr& object);

    // Movement --------------------------------------------------------------------------------------
    // Moves the agent by the move in the object's frame (x forward, y sideways, z up), clipped by
    // the height limits and gravity; false when blocked, with the blocker and the heading along
    // which it would have let the object slide (-1: none). A move or place that is not a finite
    // number counts as blocked and moves nothing.
    static bool MoveAgent(const GameObjectPtr& object, GameObjectPtr& blocker, const Vec3f& move, float& slide,
                          bool keepHeight);
    // Advances the agent along its path by move x and raises it by move z; a blocked advance
    // drops the path.
    static bool AdvanceAlongPath(const GameObjectPtr& object, GameObjectPtr& blocker, const Vec3f& move);
    // A step aside in the heading; true when it was blocked (nothing moved then).
    static bool MoveInDirection(const GameObjectPtr& object, float heading, float distance, GameObjectPtr& blocker,
                                float& slide);
    // The ground passes outdoors and inside a building or vehicle: height, tilt, the walking
    // animation by slope, braking.
    static void FollowGround(const GameObjectPtr& object, std::int32_t& next, std::int32_t ticks);
    static void FollowIndoorGround(const GameObjectPtr& object, std::int32_t& next, std::int32_t ticks);
    // Slows a runner to a walk and a walker or swimmer to a stand within their stopping distances.
    static void BrakeBeforeTarget(const GameObjectPtr& object, std::int32_t& next, std::int32_t ticks);
    // Gravity actors outdoors: the animation that fits ground, water or air, the height clamped
    // to the ground or the water surface.
    static void FallStep(const GameObjectPtr& object, std::int32_t& next, float ground, float swim, std::int32_t ticks);
    static bool IsInteractorOnLand(const GameObjectPtr& object);
    static bool IsInteractorInWater(const GameObjectPtr& object);

    // Moves that follow no path --------------------------------------------------------------------
    // Carried along the animation's own path towards the pose at the interactor.
    static void PathAnimationStep(const GameObjectPtr& object, std::int32_t& next);
    // Riding or seated at the interactor's mount node; dismounting on a stand request.
    static void MountedStep(const GameObjectPtr& object, std::int32_t& next);
    // The ride figures of a moved vehicle (MOUNTEDVELOCITY and the rest, when it has them): the speed
    // is smoothed over the moves, the acceleration is its rise, and the peaks keep their maxima.
    static void UpdateMountedVelocity(const GameObjectPtr& object, const Vec3f& from, const Vec3f& to);
    // A jump along the animation's path (404) or ballistic over the target (146); true when it
    // took the request.
    static bool StartJump(const GameObjectPtr& object, const GameObjectPtr& target, std::int32_t& animation);

    // Requests -------------------------------------------------------------------------------------
    // Plans a path to the position and sets the target; with exact a path that ends short fails.
    static bool GoTo(const GameObjectPtr& object, const PathPosition& position, float direction, AnimCode animation,
                     const GameObjectPtr& interactor, std::int32_t difference, bool exact);
    // GoTo without interactor; without exact any path that ends short is taken.
    static bool GoToPosition(const GameObjectPtr& object, const PathPosition& position, float direction,
                             AnimCode animation, bool exact);
    // Flees from the point when it lies within the radius.
    static bool GoToIfNear(float radius, const GameObjectPtr& object, const PathPosition& position, AnimCode animation);
    // A new path to the current target (true when there is nothing to do).
    static bool RepathToTarget(const GameObjectPtr& object);
    // Chooses the best place at the interactor (a door of a building, a fixed place, a side) and
    // goes there.
    static bool GoToInteractor(const GameObjectPtr& object, const GameObjectPtr& interactor, AnimCode animation);
    // In-place requests: stop on the spot, then turn to the heading, walk a curve, play.
    static bool TurnTo(const GameObjectPtr& object, float direction, const GameObjectPtr& interactor,
                       std::int32_t difference, AnimCode animation);
    static bool WalkCurve(const GameObjectPtr& object, float radius, const GameObjectPtr& interactor,
                          std::int32_t difference, AnimCode animation);
    // For an object that is not an actor the animation is set directly.
    static void PlayAnimation(const GameObjectPtr& object, const GameObjectPtr& interactor, std::int32_t difference,
                              const std::string& nodeName, AnimCode animation);
    // Stops the current move without blend first; a mounted animation puts the actor on its
    // mount at once.
    static void PlayAnimationNow(const GameObjectPtr& object, const GameObjectPtr& interactor, std::int32_t difference,
                                 const std::string& nodeName, AnimCode animation);
    // A relative move per tick in the actor's frame, with the animation's blend or without.
    static void SetTargetMove(const GameObjectPtr& object, const Vec3f& translation, const Vec3f& rotation,
                              AnimCode animation);
    static void SetTargetMoveBlended(const GameObjectPtr& object, const Vec3f& translation, const Vec3f& rotation,
                                     AnimCode animation);
    // Drops path and target: the actor stands.
    static void ResetTarget(const GameObjectPtr& object);

    // Setters and getters --------------------------------------------------------------------------
    static void SetWalkAnim(const GameObjectPtr& object, AnimCode animation);
    static void SetGravityMode(const GameObjectPtr& object, bool on);
    static void SetFlyMode(const GameObjectPtr& object, bool on);
    static void SetSlideMode(const GameObjectPtr& object, bool on);
    static void SetWayMode(const GameObjectPtr& object, bool on);
    static void SetWaterMode(const GameObjectPtr& object, bool on);
    static void SetDiveMode(const GameObjectPtr& object, bool on);
    static void SetSmoothMode(const GameObjectPtr& object, std::uint16_t mode);
    static AnimCode GetWalkAnim(const GameObjectPtr& object);
    static AnimCode GetTargetAnim(const GameObjectPtr& object);
    static bool GetGravityMode(const GameObjectPtr& object);
    static bool GetWayMode(const GameObjectPtr& object);
    // TARGETANIM without changed flag and without synchronising.
    static void StoreTargetAnim(const GameObjectPtr& object, AnimCode animation);
    static void SetInteractorId(const GameObjectPtr& object, std::uint32_t id);

    // Placement ------------------------------------------------------------------------------------
    // These act during a replay too (the replay itself places objects through them).
    static void SetHeading(const GameObjectPtr& object, float angle);
    static void SetTranslation(const GameObjectPtr& object, const Vec3f& translation);
    static void SetPosition(const GameObjectPtr& object, const PathPosition& position);
    // Height and tilt from the ground under the object, without changed flags.
    static void PlaceOnGround(const GameObjectPtr& object);
    // The same from where it stands: on the ground, or swimming when it has SWIMDEPTH.
    static void PlaceOnWater(const GameObjectPtr& object);

    // Notifications to the actor's own controller (the one its controller name names) ------------
    // Also raises the quest events of a started action and of a mount.
    static void NotifyStartAction(const GameObjectPtr& object, const GameObjectPtr& interactor,
                                  std::int32_t& animation);
    static void NotifyMoveBlocked(const GameObjectPtr& object, const GameObjectPtr& blocker, float value,
                                  std::int32_t& animation);
    static void NotifyCollidedWith(const GameObjectPtr& object, const GameObjectPtr& other, float value,
                                   std::int32_t& animation);
    // On entering a seated or mounted animation the ride figures start again from 0.
    static void NotifyAnimationChanged(const GameObjectPtr& object, AnimCode newAnimation, AnimCode oldAnimation);
    static void NotifyChooseIdleAnimation(const GameObjectPtr& object, std::int32_t& animation);

    // Animation motion, start and blend ------------------------------------------------------------
    // The animation's own move per tick ("move" + name): a rotation for turning animations, else
    // a translation; run, walkup, walkdown and stagger take walk's, staggerrun run's.
    static void GetAnimationMotion(const GameObjectPtr& object, AnimCode animation, Vec3f& translation,
                                   Vec3f& rotation);
    static void AccumulateAnimationMotion(const GameObjectPtr& object, AnimCode animation, Vec3f& translation,
                                          Vec3f& rotation, bool subtract);
    // Starts the animation with the move, blended from the previous one when asked.
    static void ApplyAnimationTiming(const GameObjectPtr& object, AnimCode animation, const Vec3f& translation,
                                     const Vec3f& rotation, bool blend);
    // The path the animation file stores for the animation (jump, enter and leave); null when
    // there is none.
    static NiPointer<PathInterpolator> CreatePathInterpolator(const GameObjectPtr& object, AnimCode animation);
    // False (nothing changes) when the animation plays already.
    static bool StartAnimation(const GameObjectPtr& object, AnimCode animation);
    // The blend time from the old animation to the new one, with its interpolation form.
    static float GetBlendTime(const GameObjectPtr& object, AnimCode newAnimation, AnimCode oldAnimation,
                              std::int16_t& interpolation);
    static void SetMove(const GameObjectPtr& object, const Vec3f& translation, const Vec3f& rotation, float blendTime,
                        std::int16_t interpolation);
    // The move of this moment: the old one blended into the new one over BLENDTIME.
    static void GetBlendedMove(const GameObjectPtr& object, Vec3f& translation, Vec3f& rotation);
    // TARGETTRANSLATION and TARGETROTATION at the interactor's mount node, offsets and headings
    // applied; INTERACTORPOS and INTERACTORDIR from the interactor.
    static void ComputeMountPose(const GameObjectPtr& actor, const GameObjectPtr& interactor, AnimCode animation);
    // 0 when the actor cannot jump over the obstacle.
    static float GetJumpHeight(const GameObjectPtr& actor, const GameObjectPtr& obstacle);
    // The ballistic jump over the target (forward and upward speed per tick in the actor's frame)
    // and where it lands.
    static void ComputeJumpMove(Vec3f& move, const GameObjectPtr& actor, const GameObjectPtr& target, float heading,
                                float height, Vec3f& landing, const Vec3f& start);

    // Synchronisation --------------------------------------------------------------------------------
    // Sends the flagged navigation variables to the peers and the recorder, then clears the flags.
    static void SyncNavigationVariables(const GameObjectPtr& object);

    // Step helpers other controllers use -------------------------------------------------------------
    // Signed turns in (-pi, pi]: towards the path's next point, to TARGETDIR (0 without), and how
    // far the interactor turned since the target was planned.
    static float GetTurnToPath(const GameObjectPtr& object);
    static float GetTurnToTargetDir(const GameObjectPtr& object);
    static float GetTurnToInteractorDir(const GameObjectPtr& object, const GameObjectPtr& interactor);
    // False means: play stand first.
    static bool CanEnterAnimationDirectly(AnimCode current, AnimCode target);
    // The interactor is still where it was when the target was planned (within INTERACTORDIFF).
    static bool IsInteractorInPlace(const GameObjectPtr& object);
    // The water form in water, the mount's own animation, the controller's choice, the recorded
    // choice during a replay.
    static void StartTargetAction(const GameObjectPtr& object, std::int32_t& animation);

    // Queries -------------------------------------------------------------------------------------------
    static float GetHeading(const GameObjectPtr& object);
    static float GetMoveTime(const GameObjectPtr& object);
    static bool IsBlending(const GameObjectPtr& object);
    static bool IsAnimationRunning(const GameObjectPtr& object);
    static bool IsMountedAnimation(const GameObjectPtr& object);
    static bool IsPathAnimation(const GameObjectPtr& object);
    static bool IsAtTarget(const GameObjectPtr& object);
    static bool IsStalledBeforeTarget(const GameObjectPtr& object);
    static bool IsTurningToTarget(const GameObjectPtr& object);
    static bool HasReachedTarget(const GameObjectPtr& object);
    static bool IsMoving(const GameObjectPtr& object);
    static float GetPathLength(const GameObjectPtr& object);
    // The object INTERACTORID names; the ids -1 to -7 (held unsigned) are the environment cells'
    // pseudo-objects at the cell of INTERACTORPOS.
    static void GetInteractor(GameObjectPtr& out, const GameObjectPtr& object);
    // Sides 0 front, 1 right, 2 back, 3 left.
    static bool IsInteractionSideAllowed(const GameObjectPtr& interactor, AnimCode animation, std::int32_t side);

    // Interaction geometry: each gives a mesh position and a heading, false when there is none.
    static bool ComputeInteractionPlace(const GameObjectPtr& actor, const GameObjectPtr& door, bool outdoor,
                                        PathPosition& position, float& heading);
    static bool FindDoorPosition(const GameObjectPtr& actor, const GameObjectPtr& door, bool inside,
                                 PathPosition& position, float& heading);
    static bool FindPassageEntry(const GameObjectPtr& actor, PathPosition& position, const GameObjectPtr& piece,
                                 float& heading);
    static bool FindPassageExit(const GameObjectPtr& actor, PathPosition& position, const GameObjectPtr& piece,
                                float& heading);
    static bool FindStairExit(const GameObjectPtr& actor, PathPosition& position, const GameObjectPtr& structure,
                              bool up, float& heading);
    static bool ComputeInteractorCell(PathPosition& position, float& heading, const GameObjectPtr& actor,
                                      const GameObjectPtr& interactor, AnimCode animation);

    // Interaction positions and reachability -----------------------------------------------------------
    // Whether the actor can play the animation at the position facing the heading with the
    // interactor (null: none); strict selects the full collision contexts and tests the mount.
    static bool CanPlayAnimationAt(const GameObjectPtr& actor, const PathPosition& position,
                                   const GameObjectPtr& interactor, AnimCode animation, bool strict, float direction);
    static bool TestAnimationPath(const GameObjectPtr& actor, const PathPosition& position, float direction,
                                  AnimCode animation, float& pathLength);
    // With quick no path is planned.
    static bool CanReachInteractor(const GameObjectPtr& actor, const GameObjectPtr& interactor, AnimCode animation,
                                   float& pathLength, bool quick);
    static bool FindFreeInteractionSide(const GameObjectPtr& actor, const GameObjectPtr& interactor,
                                        AnimCode animation);
};
