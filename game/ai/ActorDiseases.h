#pragma once
// What an actor's disease means to its needs and decisions: whether it has one, and whether the
// hub's disease table marks it severe.
#include "base/GameObject/GameObjectPtr.h"

#include <string>

// DISEASE names one (is present and not empty).
bool HasDisease(const GameObjectPtr& actor);
// The disease's cure entry in the hub's disease table is "severedisease"; a disease missing from
// the table is not severe.
bool HasSevereDisease(const GameObjectPtr& actor);
// The disease's name in the player's language (folder "disease"); the folder the screens had
// selected is selected again afterwards.
std::wstring DiseaseDisplayText(const std::string& disease);
