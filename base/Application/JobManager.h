#pragma once
// Deferred work on the main thread, spread over timer ticks: a job runs every `interval` ticks
// from the tick it was added until it reports that it is finished, and is then deleted.
#include "base/Application/EventData.h"

#include <cstdint>
#include <list>

class Job
{
public:
    virtual ~Job() = default;
    // True when the job is finished.
    virtual bool Execute() = 0;

    std::uint32_t interval = 0; // ticks between calls; 0 and 1 mean every tick
    std::uint32_t startTick = 0;
};

namespace JobManager
{
// Registers the per-tick listener "JobManager::Update" with the event system.
bool Initialize();
// Takes ownership; the job's start tick becomes the current tick.
void AddJob(Job* job);
bool Update(const EventData& event);
// Jobs waiting (tests and reports).
std::size_t GetJobCount();
// Deletes every waiting job (tests).
void Clear();
} // namespace JobManager
