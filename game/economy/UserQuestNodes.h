#pragma once
// The user's quests that belong to no location, as the user file keeps them: the element
// "quests" with one child per quest, named by a running count ("0", "1", ...), each holding
// "questid" and the quest with its run-time state, then "size". Quests assigned to a location
// travel with that location's files instead.
#include <string>

class UserManager;
class XMLDocument;

// Writes the element "quests" at the document's current element: the user's quests in list
// order, each with its owner set to the user's name; quests the quest system no longer holds are
// skipped with "could not get quest with qid [#]", quests assigned to a location are skipped.
// False at the first write that failed (the caller discards the file).
bool WriteUserQuestNodes(UserManager& users, XMLDocument& document, const std::wstring& userName);

// Reads the element "quests" at the document's current element, when there is one (true without
// it): each quest without an assigned location is given to the user anew from its quest file,
// with its fulfilled objectives and its whole time to live as stored. False when "size" is
// missing, when a quest is to be given but the user has no avatar, or when a
// stored objective count exceeds the quest's objectives ("Could not load quests."); the quests
// given until then stay.
bool ReadUserQuestNodes(UserManager& users, XMLDocument& document);
