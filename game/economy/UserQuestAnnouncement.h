#pragma once
// How a quest given to the user is made known, by its kind: a tutorial shows its name on the
// instruction panel, a notice goes to the notice screen (with its spoken text when its language
// entry names one), a message goes to the player's message log; other kinds say nothing.
class Quest;

inline constexpr int kQuestKindTutorial = 10;
inline constexpr int kQuestKindNotice = 11;
inline constexpr int kQuestKindMessage = 12;

void AnnounceUserQuest(Quest& quest);
