#pragma once
// The program's start-up and shutdown lists, the one place their order is written.
#include "base/Application/StartupSequence.h"

StartupSequence ProgramStartupSequence();
