#pragma once
// Whether this machine decides what the controllers would decide locally: not while the game runs
// as a network client (the location service decides) nor while a recorded game replays (the
// recording does).
bool AreLocalDecisionsSuspended();
