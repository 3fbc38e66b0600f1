/*
 * Ties each controller name to a function that creates the controller, and hands one instance of
 * each to the AI system. The table is built at compile time and walked from top to bottom at
 * registration, so its order is the order in which the system receives the controllers. An
 * instance belongs to the system only once the system really holds it under its name; otherwise it
 * is deleted here.
 */
#include "game/ai/ControllerPrototypes.h"

#include "base/ai/AISystemImpl.h"
#include "base/ai/ActorController.h"
#include "base/ai/ColliderScanController.h"
#include "game/ai/ActorControllers.h"
#include "game/ai/CellListController.h"
#include "game/ai/DecayController.h"
#include "game/ai/DecayDestroyController.h"
#include "game/ai/DecayMorphStateController.h"
#include "game/ai/DehydrationColorController.h"
#include "game/ai/DiseaseController.h"
#include "game/ai/DoorAnimController.h"
#include "game/ai/DoorController.h"
#include "game/ai/EmitterController.h"
#include "game/ai/FeederIndicationController.h"
#include "game/ai/FloatController.h"
#include "game/ai/FoodProductionController.h"
#include "game/ai/GameActorController.h"
#include "game/ai/GameControllers.h"
#include "game/ai/InteractorListController.h"
#include "game/ai/MaintenanceIndicationController.h"
#include "game/ai/MarketplaceController.h"
#include "game/ai/NavigationController.h"
#include "game/ai/NeedController.h"
#include "game/ai/NeedPositionController.h"
#include "game/ai/PlantDecayController.h"
#include "game/ai/ShitEmitterController.h"
#include "game/ai/StateControllers.h"
#include "game/ai/TriggerAnimController.h"
#include "game/ai/WastecontainerIndicationController.h"

#include <array>

namespace
{
// One instantiation per controller class, all with the same signature, so that their addresses fit
// the create field of the table. T must derive from AIController and be constructible without
// arguments.
template <class T> AIController* Make()
{
    return new T();
}

// The size comes from kControllerPrototypeCount, so a new entry needs that count raised with it.
// One entry too many does not compile; one too few compiles but leaves a last entry with a null
// name and a null create, which registration would call. The entries stand in registration order,
// not by alphabet ("cleanerai" follows "float"), so sorting them would change that order.
constexpr std::array<ControllerPrototype, kControllerPrototypeCount> kPrototypes{{
    {"actor", &Make<GameActorController>, 0},
    {"aircraft", &Make<AircraftController>, 0},
    {"aircrafthome", &Make<AircraftHomeController>, 0},
    {"animalai", &Make<AnimalAIController>, 0},
    {"animalenvironment", &Make<AnimalEnvironmentController>, 0},
    {"avatar", &Make<AvatarController>, 0},
    {"boatai", &Make<BoatAIController>, 0},
    {"boathome", &Make<BoatHomeController>, 0},
    {"celllist", &Make<CellListController>, 0},
    {"coasterai", &Make<CoasterAIController>, 0},
    {"colliderscan", &Make<ColliderScanController>, 0},
    {"decay", &Make<DecayController>, 0},
    {"decayanim", &Make<DecayAnimController>, 0},
    {"decaydestroy", &Make<DecayDestroyController>, 0},
    {"disease", &Make<DiseaseController>, 0},
    {"door", &Make<DoorController>, 0},
    {"dooranim", &Make<DoorAnimController>, 0},
    {"editmode", &Make<EditmodeController>, 0},
    {"emitter", &Make<EmitterController>, 0},
    {"feederindication", &Make<FeederIndicationController>, 0},
    {"float", &Make<FloatController>, 0},
    {"cleanerai", &Make<CleanerAIController>, 0},
    {"gardenerai", &Make<GardenerAIController>, 0},
    {"interactorlist", &Make<InteractorListController>, 0},
    {"keeperai", &Make<KeeperAIController>, 0},
    {"lastwaycelllist", &Make<LastWayCellListController>, 0},
    {"mechanicai", &Make<MechanicAIController>, 0},
    {"mountedvehiclehome", &Make<MountedVehicleHomeController>, 0},
    {"need", &Make<NeedController>, 0},
    {"needposition", &Make<NeedPositionController>, 0},
    {"maintenanceindication", &Make<MaintenanceIndicationController>, 0},
    {"mountedentertainer", &Make<MountedEntertainerController>, 0},
    {"shitemitter", &Make<ShitEmitterController>, 0},
    {"staffai", &Make<StaffAIController>, 0},
    {"staffenvironment", &Make<StaffEnvironmentController>, 0},
    {"staffhome", &Make<StaffHomeController>, 0},
    {"syncanim", &Make<SyncAnimController>, 0},
    {"velocityanim", &Make<VelocityAnimController>, 0},
    {"veterinaryai", &Make<VeterinaryAIController>, 0},
    {"foodproduction", &Make<FoodProductionController>, 0},
    {"visitorai", &Make<VisitorAIController>, 0},
    {"visitorbuildingsound", &Make<VisitorBuildingSoundController>, 0},
    {"visitordisease", &Make<VisitorDiseaseController>, 0},
    {"visitorenvironment", &Make<VisitorEnvironmentController>, 0},
    {"visitorhome", &Make<VisitorHomeController>, 0},
    {"railhome", &Make<RailHomeController>, 0},
    {"railai", &Make<RailAIController>, 0},
    {"railtriggeranim", &Make<RailTriggerAnimController>, 0},
    {"plantdecay", &Make<PlantDecayController>, 0},
    {"plantenvironment", &Make<PlantEnvironmentController>, 0},
    {"decaymorphstate", &Make<DecayMorphStateController>, 0},
    {"dehydrationcolor", &Make<DehydrationColorController>, 0},
    {"bonemodification", &Make<BoneModificationController>, 0},
    {"market", &Make<MarketplaceController>, 0},
    {"systemtimeanim", &Make<SystemTimeAnimController>, 0},
    {"triggeranim", &Make<TriggerAnimController>, 0},
    {"trailerai", &Make<TrailerAiController>, 0},
    {"wastecontainerindication", &Make<WastecontainerIndicationController>, 0},
    {"navigation", &Make<NavigationController>, 1},
}};
} // namespace

// Points at the first of kControllerPrototypeCount entries. The table has no end marker, so a
// caller must bound its walk by that count. The storage is static, and the pointer stays valid for
// the whole run.
const ControllerPrototype* GetControllerPrototypes()
{
    return kPrototypes.data();
}

void RegisterControllerPrototypes(AISystemImpl& system)
{
    for (const ControllerPrototype& prototype : kPrototypes)
    {
        // The instance is made before it is known whether the name is free; the lookup after the
        // registration decides who owns it.
        AIController* controller = prototype.create();
        system.RegisterController(prototype.name, controller, prototype.pass);
        // A name taken already (a second initialisation) leaves the prototype with the caller.
        if (system.GetController(prototype.name) != controller)
        {
            // If every name were taken, a second run would otherwise leak all 59 new instances.
            delete controller;
        }
    }
}
