#pragma once
// The start switches the application's configuration reading takes from the options: logging,
// full screen, debug, texture quality, event files, the no-visitor and no-preload switches and
// the screen size.
struct AppConfig;
class Options;

void ReadStartSwitches(Options& options, AppConfig& config);
