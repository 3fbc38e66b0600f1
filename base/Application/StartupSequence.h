#pragma once
// The program's start-up and shutdown as ordered lists of records. The program fills them in one
// file (game/main) and installs them with the application's hooks; Application::Initialize walks
// the start list and Application::Shutdown the shutdown list, so the order is written once.
#include <vector>

class Application;

struct StartupRecord
{
    // Written on the console before the function runs; null: no line of its own.
    const wchar_t* consoleLine = nullptr;
    // The start's load bar advances with this label before the function runs (after the console
    // line); null: it does not advance.
    const wchar_t* loadBarLabel = nullptr;
    // The step itself; it writes its own further lines and its failure text.
    bool (*function)(Application& application) = nullptr;
    // Whether false ends the start (the entry then shuts down and ends with kExitStartFailed); a
    // step whose failure the start survives has logged it, and the start goes on.
    bool endsStart = true;
};

struct ShutdownRecord
{
    // The step; it copes with a start that never reached the system.
    void (*function)(Application& application) = nullptr;
};

struct StartupSequence
{
    std::vector<StartupRecord> start;
    std::vector<ShutdownRecord> shutdown;
};

// Runs the start records in order: each one's console line, its load-bar label, its function;
// false as soon as a record that ends the start fails.
bool RunStartRecords(Application& application, const std::vector<StartupRecord>& records);
void RunShutdownRecords(Application& application, const std::vector<ShutdownRecord>& records);
