#pragma once
// What a stored quest block gives back to a quest made anew from its quest file: the fulfilled
// flags of its objectives and its time to live. Shared by the user file and the location files.
#include "base/quest/QuestHandle.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Quest;
class XMLDocument;

// Writes the entries of a quest block at the current element, then "size" (l): for each of the
// user's quests (as GetQuests gives them) that the quest system still holds when looked up again
// by id ("could not get quest with qid [#]" otherwise), a child named by a running count with
// "questid" (ul) and the quest with its state. Only quests assigned to a location are written
// when located is set, only the others when not; an owner given becomes the quest's. False at the
// first write that failed.
bool WriteQuestBlockEntries(const std::vector<QuestHandle>& userQuests, XMLDocument& document, bool located,
                            const std::wstring* owner);

// Walks the element "quests" at the current element: for each entry "0", "1", ... below its
// "size" (l; blocks of earlier saves wrote it unsigned) that stands in the block and holds "name"
// (wst) and "questid" (ul) ("Could not load quest name" or "Could not load quest id" in the debug
// log otherwise), visit runs inside the entry with the name. True without the block; false when
// "size" is missing or a visit answers false (the walk stops there).
bool VisitStoredQuests(XMLDocument& document, const std::function<bool(const std::wstring& name)>& visit);

// Reads "objectivelist" of the current element, when there is one: "count" (ul), then "obj0",
// "obj1", ... each with "fullfilled" (b); a true flag fulfils that objective of the quest, false
// changes nothing. A count above the quest's objectives (or, when exact, any other count than
// theirs) is refused with "Could not load quests." and false, before any flag is set: a stored
// index never reaches past the quest's objectives.
bool RestoreQuestObjectiveFlags(XMLDocument& document, Quest& quest, bool exactCount);

// "timetolive" (seconds, l) and "aitimetolive" (ll), when stored and not negative, become the
// quest's limits, kept whole (the ticks saturate at their largest value, never cut short).
void RestoreQuestTimeToLive(XMLDocument& document, Quest& quest);
