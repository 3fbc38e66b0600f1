#include "game/screens/GuiAvatarCommands.h"

#include "base/Application/LanguageImpl.h"
#include "base/GameObject/AnimCodes.h"
#include "base/GameObject/FindValue.h"
#include "base/GameObject/GameObject.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/ObjectInfluence.h"
#include "base/ai/CollisionSystemImpl.h"
#include "base/ai/StateMachine.h"
#include "base/utils/GeometryHelpers.h"
#include "base/utils/Singleton.h"
#include "game/screens/ApplyMessageText.h"
#include "game/screens/GuiCommand.h"
#include "game/screens/GuiNotice.h"
#include "game/screens/GuiShop.h"
#include "game/screens/ScreensHooks.h"

namespace
{
// Where the avatar turns to what it talks to, and how near it plays the operate animation.
constexpr std::int32_t kTalkDifference = 30;
constexpr std::int32_t kOperateDifference = 100;
constexpr std::int32_t kInteractionSides = 4;

GameObjectPtr Avatar()
{
    GameObjectPtr avatar;
    GetUserAvatar(avatar);
    return avatar;
}

// What every execution starts with: the avatar and the ring's target chosen anew, the item still
// applicable to it. False when any is missing.
bool BeginExecution(GuiCommandItem& item, GameObjectPtr& avatar, GameObjectPtr& target)
{
    avatar = Avatar();
    if (!avatar)
    {
        return false;
    }
    GuiCommand* ring = GUICOMMAND();
    ring->FindTarget();
    target = ring->GetObject();
    return target && item.IsApplicable(target);
}

// Whether an interaction position for the action exists at the target from any side.
bool CanReachInteraction(const GameObjectPtr& actor, const GameObjectPtr& target)
{
    if (!SingletonExists<CollisionSystemImpl>())
    {
        return false;
    }
    for (std::int32_t side = 0; side < kInteractionSides; ++side)
    {
        cPosition position{};
        float heading = 0.0f;
        if (COLLISIONSYSTEM()->ComputeInteractionPosition(position, heading, actor, target, side, 0, 0))
        {
            return true;
        }
    }
    return false;
}

// The influence test reads both places: an object without one is out of reach, not a fault.
bool InReach(const GameObjectPtr& avatar, const GameObjectPtr& object)
{
    return avatar->HasPosition(POSITION) && object->HasPosition(POSITION) && IsObjectInInfluence(avatar, object);
}

void SetInteracting(const GameObjectPtr& avatar)
{
    if (avatar->HasLong(AISTATETARGET))
    {
        StateMachine::SetAIStateTarget(avatar, kAvatarInteractionState);
    }
}

NiPoint3 TranslationOf(GameObject& object)
{
    return object.HasVec3(TRANSLATION) ? *object.Vec3At(TRANSLATION) : NiPoint3();
}
} // namespace

bool IsAvatarBusy(const GameObjectPtr& avatar)
{
    // The state machine reads AISTATETARGET unchecked: an avatar without it is never busy.
    if (!avatar || !avatar->HasLong(AISTATETARGET) || StateMachine::GetAIStateTarget(avatar) != kAvatarInteractionState)
    {
        return false;
    }
    const AnimCode* target = FindValue<VariableMap::AnimCode>(*avatar, TARGETANIM);
    return target && *target != kAnimStand;
}

bool GuiCommandTalk::IsApplicable(GameObjectPtr object)
{
    const GameObjectPtr avatar = Avatar();
    return avatar && !IsAvatarBusy(avatar) && object && InReach(avatar, object);
}

void GuiCommandTalk::Execute()
{
    GameObjectPtr avatar;
    GameObjectPtr target;
    if (!BeginExecution(*this, avatar, target))
    {
        return;
    }
    const float heading = HeadingAngle(TranslationOf(*target), TranslationOf(*avatar));
    TurnRingActorTo(avatar, heading, target, kTalkDifference, kAnimCodeTalk);
    SetInteracting(avatar);
    if (!target->HasStringList(KONTOR))
    {
        return;
    }
    // A trade office greets the avatar by its keeper's name and opens its shop.
    std::wstring greeting;
    if (SingletonExists<LanguageImpl>())
    {
        LanguageImpl* language = LANGUAGE();
        language->SelectFolder(L"message");
        const std::wstring keeper = target->HasWString(OBJECTNAME) ? *target->WStringAt(OBJECTNAME) : std::wstring();
        greeting = language->GetTextWithValue(target->GetName(), keeper);
    }
    GuiNotice* notice = GUINOTICE();
    notice->Clear();
    ApplyMessageText(*notice, GuiNoticeEntry("npc"), greeting);
    GUISHOP()->OpenShop(target->GetId(), avatar->GetId());
}

bool GuiCommandTake::IsApplicable(GameObjectPtr object)
{
    const GameObjectPtr avatar = Avatar();
    return avatar && !IsAvatarBusy(avatar) && object && !IsRingMountedAnimation(avatar) && object->TestBool(PLANT) &&
           (object->HasStringList(EMITTERTARGET) || object->HasString(EMITTERTARGET)) && InReach(avatar, object) &&
           CanReachInteraction(avatar, object);
}

void GuiCommandTake::Execute()
{
    GameObjectPtr avatar;
    GameObjectPtr target;
    if (!BeginExecution(*this, avatar, target) || IsRingMountedAnimation(avatar))
    {
        return;
    }
    StartRingActorAction(avatar, target, kAnimCodeTake);
}

bool GuiCommandOperate::IsApplicable(GameObjectPtr object)
{
    const GameObjectPtr avatar = Avatar();
    return object && avatar && !IsAvatarBusy(avatar) && InReach(avatar, object);
}

void GuiCommandOperate::Execute()
{
    GameObjectPtr avatar;
    GameObjectPtr target;
    if (!BeginExecution(*this, avatar, target))
    {
        return;
    }
    PlayRingActorAnimation(avatar, target, kOperateDifference, kAnimCodeOperate);
    SetInteracting(avatar);
}
