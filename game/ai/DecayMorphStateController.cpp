#include "game/ai/DecayMorphStateController.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/data/GraphicVariables.h"
#include "base/graphic/system/GraphicSystemImpl.h"
#include "base/utils/Singleton.h"
#include "game/ai/MorphStatePick.h"

#include <cstdint>
#include <string>
#include <vector>

bool DecayMorphStateController::AttachObject(const GameObjectPtr& object)
{
    if (!object)
    {
        return false;
    }
    UpdateObject(object);
    return true;
}

void DecayMorphStateController::UpdateObject(const GameObjectPtr& object)
{
    if (!object || !object->HasFloat(DECAY) || !object->HasStringList(GRAPHICARRAY) || !object->HasString(MORPHSTATE))
    {
        return;
    }
    const std::vector<std::string>& entries = *object->StringListAt(GRAPHICARRAY);
    if (entries.size() < 2)
    {
        return;
    }
    // Clamped to [0, 1]; a DECAY that is no number counts as new.
    const float decay = *object->FloatAt(DECAY);
    const float d = decay > 1.0f ? 1.0f : (decay > 0.0f ? decay : 0.0f);
    // The product is formed exactly (in double) before it is cut: a stored 0.29 gives 28.
    const auto percentage = static_cast<std::uint32_t>(static_cast<double>(d) * 100.0);
    std::string chosen;
    if (percentage >= 100)
    {
        PickHighestMorphState(entries, chosen);
    }
    else
    {
        PickNearestMorphState(percentage, entries, chosen);
    }
    std::string& state = *object->StringAt(MORPHSTATE);
    if (chosen == state)
    {
        return;
    }
    GraphicSystemImpl* graphics = SingletonExists<GraphicSystemImpl>() ? GRAPHICSYSTEM() : nullptr;
    const bool shown = graphics && graphics->HasObject(object);
    if (shown)
    {
        // The AI step runs while the render thread draws: the state and the graphic variables the
        // draw reads change only once the frame is done.
        graphics->WaitForFrame();
    }
    state = chosen;
    InitGraphicVariables(*object);
    // The graphic system only queues here: the old graphic goes and the new one comes in its own
    // update before the next frame.
    if (shown)
    {
        graphics->RemoveObject(object->GetId());
        graphics->AddObject(object);
    }
}
