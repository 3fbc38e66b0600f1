// What the player sees and hears of an actor's actions: animation sounds and indication visuals,
// the feedback of a satisfied need, and the skills that actions train.
#include "base/Application/Application.h"
#include "base/Application/BaseApplication.h"
#include "base/Application/EventSystem.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/NeedCodes.h"
#include "game/ai/AppAIHooks.h"
#include "game/ai/GameActorController.h"
#include "game/objects/AppGameObject.h"
#include "game/objects/AppGameObjectActivationSystems.h"
#include "game/services/MessageSystem.h"

#include <cstddef>

namespace
{
// The object's string for the key, as the indication visuals take it; null when it has none.
const std::wstring* IndicationName(GameObject& object, KeyId key, std::wstring& storage)
{
    // Key 0 stands for no key, so nothing is looked up.
    if (key == 0)
    {
        return nullptr;
    }
    // A wide string wins over a narrow one. The pointer returned here leads into the object's own
    // variable, so it is good only as long as that variable is left alone.
    if (const std::wstring* wide = FindValue<VariableMap::WString>(object, key))
    {
        return wide;
    }
    if (const std::string* narrow = FindValue<VariableMap::String>(object, key))
    {
        // The narrow text is widened char by char into the caller's storage and the result points
        // there, so the storage must outlive every use of the name.
        storage.assign(narrow->begin(), narrow->end());
        return &storage;
    }
    return nullptr;
}

void ShowIndication(const GameObjectPtr& object, const std::wstring& name, const Vec3f& offset = Vec3f())
{
    AppGameObject::UpdateIndication(name, object, 0.0f, offset);
}

std::uint32_t SoundOf(const GameObjectPtr& object, KeyId key)
{
    // OnAnimationChanged reads 0 as no sound and plays nothing.
    return key != 0 ? AppGameObject::ObjectSystems().FindObjectSound(object->GetId(), key) : 0;
}
} // namespace

// Order matters: the old loop is stopped before the new sound starts, then the new animation's
// visual replaces the old one or clears it.
void GameActorController::OnAnimationChanged(const GameObjectPtr& object, std::int32_t newAnimation,
                                             std::int32_t oldAnimation)
{
    if (!object)
    {
        return;
    }
    AppObjectSystems& systems = AppGameObject::ObjectSystems();
    if (AnimCodes::HasLoopedSound(oldAnimation))
    {
        // No handle of the playing sound is kept. It is found again from the old animation's key,
        // which must therefore still lead to the same sound. A sound that was not looped is left
        // to run out.
        systems.StopSound(SoundOf(object, AnimCodes::GetParameterKey(AnimParameterKey::Sound, oldAnimation)));
    }
    if (const std::uint32_t sound = SoundOf(object, AnimCodes::GetParameterKey(AnimParameterKey::Sound, newAnimation)))
    {
        systems.PlaySoundAt(object, sound, AnimCodes::HasLoopedSound(newAnimation));
    }
    GameObject& actor = *object;
    std::wstring storage;
    if (const std::wstring* name =
            IndicationName(actor, AnimCodes::GetParameterKey(AnimParameterKey::Indication, newAnimation), storage))
    {
        const KeyId offsetKey = AnimCodes::GetParameterKey(AnimParameterKey::IndicationOffset, newAnimation);
        // The offset is optional: without a key or a value the visual is placed with a default
        // Vec3f.
        const Vec3f* offset = offsetKey != 0 ? FindValue<VariableMap::Vec3>(actor, offsetKey) : nullptr;
        ShowIndication(object, *name, offset ? *offset : Vec3f());
    }
    else
    {
        AppGameObject::ClearIndication(object);
    }
}

// Handles the end of a need's satisfaction: a sound, then either the satisfied visual or the
// removal of the rising one. The result is false on every path.
bool GameActorController::OnNeedSatisfied(const GameObjectPtr& object, NeedCode need)
{
    if (!object || HasAppModeFlag(kAppModeLocationService))
    {
        return false;
    }
    GameObject& actor = *object;
    if (const KeyId soundKey = NeedCodes::GetKey(NeedKey::SoundSatisfied, need))
    {
        const Application* application = GetApplication();
        // The sound plays only for an actor the player is attending to: in a care state, or when
        // it is the focused object. Without an application only the focus counts.
        const bool watched = (application && IsCareStateName(application->GetCurrentStateName())) ||
                             GetFocusedObjectId() == object->GetId();
        if (watched)
        {
            AppGameObject::ObjectSystems().PlaySoundAt(object, SoundOf(object, soundKey), false);
        }
    }
    std::wstring storage;
    if (const std::wstring* name =
            IndicationName(actor, NeedCodes::GetKey(NeedKey::IndicationSatisfied, need), storage))
    {
        // This visual takes the place of the one shown while the need was rising, so the removal
        // below is not needed.
        ShowIndication(object, *name);
        return false;
    }
    std::wstring risingStorage;
    const std::wstring* rising =
        IndicationName(actor, NeedCodes::GetKey(NeedKey::IndicationSatisfactionIncrease, need), risingStorage);
    // The current visual is compared first so that only the rising visual of this need is removed.
    // One set for another reason stays.
    const std::wstring* shown = FindValue<VariableMap::WString>(actor, INDICATIONOBJECTVISUALISATION);
    if (rising && shown && *shown == *rising)
    {
        // The need stopped rising: the visual it showed meanwhile goes.
        ShowIndication(object, std::wstring());
    }
    return false;
}

// Does two independent things: it advances the skill trained by the current animation, and it
// shows the rising visual of the need. The amount decides only about the visual, not about the
// size of the training step.
void GameActorController::UpdateSkillProgress(const GameObjectPtr& object, NeedCode need, float amount)
{
    if (!object || HasAppModeFlag(kAppModeLocationService))
    {
        return;
    }
    GameObject& actor = *object;
    const auto* animations = FindValue<VariableMap::LongList>(actor, SKILLPROGRESSANIMLIST);
    const auto* speeds = FindValue<VariableMap::FloatList>(actor, SKILLPROGRESSSPEEDLIST);
    auto* progress = FindValue<VariableMap::FloatList>(actor, SKILLPROGRESSLIST);
    const AnimCode* current = FindValue<VariableMap::AnimCode>(actor, ANIMATION);
    // The three lists are parallel, index i describing one skill. If one is missing or the lengths
    // differ, no skill is trained.
    if (animations && speeds && progress && current && animations->size() == speeds->size() &&
        animations->size() == progress->size())
    {
        const AnimCode base = AnimCodes::GetBaseAction(*current);
        for (std::size_t i = 0; i < animations->size(); ++i)
        {
            // An entry matches the exact animation or its base action. Only the first unfinished
            // match gains in a call; a finished one is passed over, so a later entry for the same
            // animation gets its turn.
            const AnimCode trained = (*animations)[i];
            // Not below 1 also skips a damaged (NaN) progress for good.
            if ((trained != *current && trained != base) || !((*progress)[i] < 1.0f))
            {
                continue;
            }
            (*progress)[i] += (*speeds)[i] * EVENTSYSTEM()->GetTickInterval() * static_cast<float>(GetUpdateInterval());
            // Progress 0.99 with speed 0.01, tick interval 0.5 and update interval 4 gains 0.02
            // and is capped at 1. The check above then skips the entry, so the message is sent
            // once per skill.
            if ((*progress)[i] >= 1.0f)
            {
                (*progress)[i] = 1.0f;
                const std::wstring* name = FindValue<VariableMap::WString>(actor, OBJECTNAME);
                MESSAGESYSTEM()->AddMessageWithParams(L"skillupgrade", object->GetId(), true,
                                                      name ? *name : std::wstring());
                if (auto* learned = FindValue<VariableMap::BoolList>(actor, SKILLACTIVELIST))
                {
                    if (learned->size() <= i)
                    {
                        // The list of learned skills may be shorter than the progress list. It
                        // grows with false up to this index, so for i = 3 a list of 2 becomes 4
                        // long.
                        learned->resize(i + 1, false);
                    }
                    (*learned)[i] = true;
                    actor.SetChanged<VariableMap::BoolList>(SKILLACTIVELIST);
                }
            }
            // The progress was written through a pointer, so the change is reported here, for a
            // partial step as well as a completed skill.
            actor.SetChanged<VariableMap::FloatList>(SKILLPROGRESSLIST);
            break;
        }
    }
    // OnNeedSatisfied takes this visual away again by comparing the same name.
    if (amount > 0.0f)
    {
        std::wstring storage;
        if (const std::wstring* name =
                IndicationName(actor, NeedCodes::GetKey(NeedKey::IndicationSatisfactionIncrease, need), storage))
        {
            ShowIndication(object, *name);
        }
    }
}
