/*
 * Holds the waiting jobs in one list and walks it whenever the event system sends the timer event
 * to Update. AddJob stamps a start tick, from which Update works out whether a job is due. A job
 * that reports it is finished is unlinked and deleted here, so callers must not keep using its
 * pointer.
 */
#include "base/Application/JobManager.h"

#include "base/Application/EventSystem.h"
#include "base/utils/Callback.h"

namespace
{
std::list<Job*>& Jobs()
{
    static std::list<Job*> jobs;
    return jobs;
}
} // namespace

namespace JobManager
{
bool Initialize()
{
    EVENTSYSTEM()->AddListener("JobManager::Update",
                               NewCallback<FunctionCallback1Param<bool, const EventData&>>(&JobManager::Update),
                               evtTimer, 0, 0, 1, 0);
    return true;
}

void AddJob(Job* job)
{
    if (job)
    {
        job->startTick = EVENTSYSTEM()->GetTicks();
    }
    Jobs().push_back(job);
}

bool Update(const EventData&)
{
    auto& jobs = Jobs();
    if (jobs.empty())
    {
        return false;
    }
    const std::uint32_t ticks = EVENTSYSTEM()->GetTicks();
    // Jobs added by a running job land at the end and may run in this same walk.
    for (auto it = jobs.begin(); it != jobs.end();)
    {
        Job* job = *it;
        if (!job)
        {
            it = jobs.erase(it);
            continue;
        }
        if (job->interval > 1)
        {
            // The tick counter wraps at kTickWrap: a job added 3 ticks before the wrap has an
            // elapsed time of 5 at tick 2. An elapsed time of 0 also passes the test below, so a
            // job can run in the tick it was added.
            const std::uint32_t elapsed =
                ticks >= job->startTick ? ticks - job->startTick : ticks + kTickWrap - job->startTick;
            if (elapsed % job->interval != 0)
            {
                ++it;
                continue;
            }
        }
        if (job->Execute())
        {
            // The erase gives the next position, so the walk goes on after the job is gone.
            it = jobs.erase(it);
            delete job;
        }
        else
        {
            ++it;
        }
    }
    return false;
}

std::size_t GetJobCount()
{
    return Jobs().size();
}

void Clear()
{
    for (Job* job : Jobs())
    {
        delete job;
    }
    Jobs().clear();
}
} // namespace JobManager
