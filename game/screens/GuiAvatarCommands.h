#pragma once
// The command ring's items: the avatar takes something from a plant, operates an object or talks
// to it (a trade office greets and opens its shop). None applies while the avatar is busy at an
// interaction; each acts on the ring's target, chosen anew when it runs.
#include "game/screens/GuiCommandItem.h"

#include <cstdint>

// The AI state in which an actor plays its target animation at an interactor.
inline constexpr std::int32_t kAvatarInteractionState = 5;
inline constexpr std::int32_t kAnimCodeTalk = 434;
inline constexpr std::int32_t kAnimCodeTake = 310;
inline constexpr std::int32_t kAnimCodeOperate = 410;

// Interacting (AI state target 5) with a target animation other than "stand".
bool IsAvatarBusy(const GameObjectPtr& avatar);

class GuiCommandTalk : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;
};

class GuiCommandTake : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;
};

class GuiCommandOperate : public GuiCommandItem
{
public:
    bool IsApplicable(GameObjectPtr object) override;
    void Execute() override;
};
