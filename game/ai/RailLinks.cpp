/*
 * Follows directed rail links one object at a time to the end of a track, and gets from a catwalk
 * to its rail by way of its jambs. Both functions only read links, and an id whose object cannot
 * be found counts as no link.
 */
#include "game/ai/RailLinks.h"

#include "base/GameObject/GameObject.h"
#include "base/GameObject/GameObjectManager.h"
#include "base/GameObject/KeyVocabulary.h"
#include "base/GameObject/LinkedObjects.h"
#include "base/GameObject/ObjectLinks.h"

#include <vector>

void FindRailEnd(GameObjectPtr& out, const GameObjectPtr& piece, int direction)
{
    out = piece;
    if (!piece)
    {
        return;
    }
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    std::uint32_t current = piece->GetId();
    // In a closed ring no link is missing, so the step limit ends the walk and out holds whichever
    // piece the last step reached.
    for (int step = 0; step < kMaxRailEndSteps; ++step)
    {
        const std::uint32_t next = FindLinkedObjectByDirectionById(current, JAMBLESSRAIL, direction != 0);
        GameObjectPtr object = next != 0 ? manager->ObjectOrNull(next) : GameObjectPtr();
        if (!object)
        {
            break;
        }
        out = object;
        current = next;
    }
}

std::uint32_t GetCatwalkRailId(const GameObjectPtr& catwalk)
{
    if (!catwalk)
    {
        return 0;
    }
    std::vector<std::uint32_t> jambs;
    CollectLinkedObjectsWithFlag(catwalk, JAMB, jambs);
    GameObjectManager* manager = GAMEOBJECTMANAGER();
    for (const std::uint32_t id : jambs)
    {
        const GameObjectPtr jamb = manager->ObjectOrNull(id);
        if (!jamb || !jamb->TestBool(JAMB))
        {
            continue;
        }
        // A jamb that carries no rail does not end the search; the next one is tried.
        if (const std::uint32_t rail = FindLinkedObjectWithFlag(jamb, JAMBLESSRAIL, 0))
        {
            return rail;
        }
    }
    return 0;
}
