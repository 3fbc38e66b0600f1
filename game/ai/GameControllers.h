#pragma once
// The game's controllers that so far have no state beyond the controller base: one prototype of
// each is registered by the AI hub under its name, so objects whose CONTROLLER list names one
// attach to it. Their behaviour comes with the systems they serve (aircraft, boats, decay,
// doors, rails, plants, visitors' and staff members' surroundings, ...).
#include "base/ai/AIController.h"
#include "game/ai/AnimalEnvironmentController.h"
#include "game/ai/PlantEnvironmentController.h"
#include "game/ai/StaffEnvironmentController.h"
#include "game/ai/VisitorEnvironmentController.h"
#include "game/ai/VisitorHomeController.h"
// Controllers that moved into files of their own, for the prototypes that name them.
#include "game/ai/DecayAnimController.h"
#include "game/ai/EditmodeController.h"
#include "game/ai/LastWayCellListController.h"
#include "game/ai/MountedEntertainerController.h"
#include "game/ai/MountedVehicleHomeController.h"
#include "game/ai/RailAIController.h"
#include "game/ai/RailHomeController.h"
#include "game/ai/RailTriggerAnimController.h"
#include "game/ai/StaffHomeController.h"
#include "game/ai/SyncAnimController.h"
#include "game/ai/SystemTimeAnimController.h"
#include "game/ai/TrailerAiController.h"
#include "game/ai/VelocityAnimController.h"
#include "game/ai/VisitorBuildingSoundController.h"
#include "game/ai/VisitorDiseaseController.h"

class AircraftController : public AIController
{
};
class AircraftHomeController : public AIController
{
};
class BoatHomeController : public AIController
{
};
class CoasterAIController : public RailAIController
{
};
class BoneModificationController : public AIController
{
};
