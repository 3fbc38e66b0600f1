#pragma once
// An animation controller of one component: run once per GUI update step by that component while
// its condition holds, it moves a property of the component (its colours or its relative
// rectangle) towards a target, or swings it between two. It fires controller events on its own
// handler lists. Built with a component, it joins the component's controller list and the
// component owns it; one without a component never acts.
#include "base/gui/controllers/Condition.h"
#include "base/gui/core/GuiIds.h"
#include "base/gui/core/LifeGuard.h"

#include <memory>
#include <vector>

namespace gui
{
class Component;

struct ControllerHandlerEntry
{
    GuiControllerEventId eventId = 0;
    OwnedCallback<Callback<void>> callback;
};

struct ControllerSenderHandlerEntry
{
    GuiControllerEventId eventId = 0;
    OwnedCallback<Callback1Param<void, Component*>> callback;
};

class Controller : public Condition
{
public:
    Controller(Component* controlled, GuiControllerTypeId controllerKind);
    ~Controller() override;

    // False without a component; otherwise the condition.
    bool Check() override;
    // One update step.
    virtual void Update() {}
    // Back to the state of a new controller: a kept controller then runs as one made afresh.
    virtual void Restart() {}

    // Appends a handler of GuiControllerEventFinished; null for a null callback.
    ControllerHandlerEntry* AddFinishedHandler(Callback<void>* callback);
    ControllerHandlerEntry* AddHandler(GuiControllerEventId eventId, Callback<void>* callback);
    ControllerSenderHandlerEntry* AddHandlerWithSender(GuiControllerEventId eventId,
                                                       Callback1Param<void, Component*>* callback);
    // The plain handlers of the id, then those with the component, in list order. When a handler
    // deletes this controller the delivery ends there.
    void FireEvent(GuiControllerEventId eventId);

    Component* component = nullptr;
    GuiControllerTypeId kind = 0;
    // While false the controller changes nothing and keeps itself reset.
    bool active = true;
    std::vector<std::shared_ptr<ControllerHandlerEntry>> handlers;
    std::vector<std::shared_ptr<ControllerSenderHandlerEntry>> senderHandlers;

    LifeMark lifeMark;
};

// Relative rectangle of a component as the rectangle controllers keep it.
struct RelRect
{
    float x = 1.0f;
    float y = 1.0f;
    float width = 1.0f;
    float height = 1.0f;
};
} // namespace gui
