// A small program that restarts itself the way the game does. Started in an empty working folder
// it is the first run: it takes the single-instance mutex, exits asking for a restart and shuts
// down, then stays alive until the second run has reported (so that run's instance check passes
// only because the mutex was released, not because this process ended). Started where the first
// run left its mark it is the second run: it writes its process id and the result of its own
// instance check, and ends.
#include "MinimalApplication.h"

#include "base/utils/Singleton.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
constexpr const char* kFirstRun = "first.pid";
constexpr const char* kSecondRun = "second.txt";

// Written whole under another name first, so the reader never sees half a line.
void WriteReport(const std::string& name, const std::string& text)
{
    const std::string partial = name + ".part";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << text;
    }
    std::filesystem::rename(partial, name);
}

int FirstRun()
{
    WriteReport(kFirstRun, std::to_string(getpid()));
    {
        MinimalApplication application;
        application.AddAppFlags(kAppFlagNoVideo);
        if (!application.CheckSingleInstance())
        {
            return 3;
        }
        application.SetRunning(true);
        application.Exit(false, true, false);
        application.Shutdown();
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!std::filesystem::exists(kSecondRun) && std::chrono::steady_clock::now() < end)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    DestroySingletons();
    return std::filesystem::exists(kSecondRun) ? 0 : 4;
}

int SecondRun()
{
    bool passed = false;
    {
        MinimalApplication application;
        passed = application.CheckSingleInstance();
    }
    DestroySingletons();
    WriteReport(kSecondRun, std::to_string(getpid()) + (passed ? " passed" : " refused"));
    return 0;
}
} // namespace

int main()
{
    return std::filesystem::exists(kFirstRun) ? SecondRun() : FirstRun();
}
