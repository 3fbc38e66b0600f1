#pragma once
// The default profile's user file: what a first start reads before any user exists. It holds the
// avatar alone, an object of the type "default" of the folder "user" (file number 1, no parent,
// no interactor, no variables of its own: the type gives them), no quests, no generator state
// (the default user's generator is seeded from its name) and no unlocked achievements.
#include <string>

// The document as plain text, the form the user file reader takes as well as the packed one.
std::string DefaultUserFileText();
