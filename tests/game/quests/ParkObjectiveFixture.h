#pragma once
// A small park for the counting objectives: the quest engine of QuestFixture with the park's
// objectives registered, a language table of the labels they read, the need tables, the
// manager indexing the flags they walk, and objects made by hand.
#include "QuestFixture.h"

#include "base/GameObject/GameObjectPtr.h"
#include "base/quest/Objective.h"

#include <functional>
#include <memory>
#include <string>

class GameObject;

class ParkObjectiveFixture : public QuestFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An object of the flag entered into the manager after `fill` gave it its variables; active
    // unless fill says otherwise.
    GameObjectPtr Make(const char* flag, const std::wstring& name, const std::function<void(GameObject&)>& fill = {});
    // Makes the object a dead actor on its way out.
    static void MakeDecaying(GameObject& object);
    // The objective a quest element makes (loaded as a definition and started); null on failure.
    std::unique_ptr<Objective> Load(const std::string& element, bool definition = true);
    // The objective saved as `definition` and loaded again.
    std::unique_ptr<Objective> RoundTrip(Objective& objective, bool definition);

private:
    std::uint32_t m_nextId = 100;
};
