#pragma once
// The "plantdecay" controller runs a plant's life on the ratings the plant environment keeps: on
// each update the plant draws water from the irrigation of its ground cell and the cells around,
// dries out or recovers, decays or regenerates (faster, and below one half, only with fertiliser),
// lets its blossoms and fruit (child objects) ripen into their successors or spoil, grows a new
// blossom while it is healthy and wet, and shows the first reason it is unhappy as its
// indication. Only variables the plant or child carries are written.
#include "base/GameObject/GameObjectPtr.h"
#include "base/ai/AIController.h"

#include <string>

class PlantDecayController : public AIController
{
public:
    // "regenerationspeed", "scaleneedwater", "hydrationspeed", "dehydrationspeed": each only when
    // the settings object has it typed float; negatives and values that are not numbers become 0.
    bool ReadSettings() override;
    // Names, in the debug log, a DECAYSPEED that is not a number (it decays at 0).
    bool AttachObject(const GameObjectPtr& object) override;
    // Water, hydration, decay, blossoms and fruit, then the indication.
    void UpdateObject(const GameObjectPtr& object) override;

    void ConsumeWater(const GameObjectPtr& plant) const;
    void UpdateHydration(const GameObjectPtr& plant) const;
    void UpdateDecay(const GameObjectPtr& plant) const;
    void UpdateBlossomsAndFruit(const GameObjectPtr& plant) const;
    // With maximum 0 the first reason becomes the plant's indication (none: no indication); with
    // a maximum n the plant's local messages are replaced by up to n reasons, or "happy".
    static void PostStatusReasons(const GameObjectPtr& plant, int maximum);

    float regenerationSpeed = 0.0f;
    float scaleNeedWater = 0.0f;
    float hydrationSpeed = 0.0f;
    float dehydrationSpeed = 0.0f;

private:
    // The update's span in game days.
    double DayFraction() const;
};

// Grows one object of the plant's first EMITTERTARGET (in the first EMITTERFOLDER, else the plant's
// own folder) as its child; true when the plant has no EMITTERTARGET.
bool SpawnEmitterTarget(const GameObjectPtr& plant);
// Creates the object at the parent's place and attaches it to the parent; false when it could not
// be created or attached (a created object that could not be attached is destroyed again, so a
// parent that keeps trying leaves nothing behind).
bool CreateSubordinateObject(const GameObjectPtr& parent, const std::wstring& name, const std::wstring& folder);
