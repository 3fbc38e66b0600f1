#pragma once
// What a stored quest block gives back to a quest made anew from its quest file: the fulfilled
// flags of its objectives and its time to live. Shared by the user file and the location files.
#include <cstdint>

class Quest;
class XMLDocument;

// Reads "objectivelist" of the current element, when there is one: "count" (ul), then "obj0",
// "obj1", ... each with "fullfilled" (b); a true flag fulfils that objective of the quest, false
// changes nothing. A count above the quest's objectives (or, when exact, any other count than
// theirs) is refused with "Could not load quests." and false, before any flag is set: a stored
// index never reaches past the quest's objectives.
bool RestoreQuestObjectiveFlags(XMLDocument& document, Quest& quest, bool exactCount);

// "timetolive" (seconds, l) and "aitimetolive" (ll), when stored and not negative, become the
// quest's limits, kept whole (the ticks saturate at their largest value, never cut short).
void RestoreQuestTimeToLive(XMLDocument& document, Quest& quest);
