#pragma once
// The heading a visitor strolling along the ways without a goal takes next. It keeps its heading
// in PREFERREDDIRECTION and turns by eighths of a full turn, alternately to either side, until the
// way ahead leads to a way cell it has not walked through lately; one time in eight it first
// turns a little at random within its eighth, so that crowds do not walk in lockstep.
#include "base/GameObject/GameObjectPtr.h"

// True when a heading to an unvisited way cell was found: PREFERREDDIRECTION holds it. False
// otherwise: PREFERREDDIRECTION holds the first heading that led to a visited way cell, or -1 when
// none led to a way cell at all.
bool ChooseWayDirection(const GameObjectPtr& visitor);
