#include "platform/steam/SteamCallQueue.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{
struct QueuedCallResult
{
    SteamAPICall_t call;
    int callbackId;
    std::shared_ptr<void> payload;
    bool ioFailure;
};

struct CallResultTable
{
    std::mutex mutex;
    SteamAPICall_t nextCall = 1;
    std::vector<QueuedCallResult> queue;
    std::unordered_map<SteamAPICall_t, CCallbackBase*> bindings;
};

// Never destroyed: bindings may be cancelled by destructors that run at exit.
CallResultTable& Table()
{
    static CallResultTable* table = new CallResultTable;
    return *table;
}
} // namespace

namespace steam
{
SteamAPICall_t QueueCallResult(int callbackId, std::shared_ptr<void> payload, bool ioFailure)
{
    CallResultTable& table = Table();
    std::lock_guard lock(table.mutex);
    const SteamAPICall_t call = table.nextCall++;
    table.queue.push_back({call, callbackId, std::move(payload), ioFailure});
    return call;
}

void ClearCallResults()
{
    CallResultTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.queue.clear();
    table.bindings.clear();
}
} // namespace steam

void SteamAPI_RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call)
{
    if (!callback || call == k_uAPICallInvalid)
    {
        return;
    }
    CallResultTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.bindings[call] = callback;
}

void SteamAPI_UnregisterCallResult(CCallbackBase* callback, SteamAPICall_t call)
{
    CallResultTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto found = table.bindings.find(call);
    if (found != table.bindings.end() && found->second == callback)
    {
        table.bindings.erase(found);
    }
}

void SteamAPI_RunCallbacks()
{
    CallResultTable& table = Table();
    std::vector<QueuedCallResult> due;
    {
        std::lock_guard lock(table.mutex);
        due.swap(table.queue);
    }
    for (QueuedCallResult& result : due)
    {
        CCallbackBase* receiver = nullptr;
        {
            // The binding leaves before its receiver runs, so the receiver may bind anew, and a
            // receiver unregistered meanwhile (shut down, destroyed) is never reached.
            std::lock_guard lock(table.mutex);
            const auto found = table.bindings.find(result.call);
            if (found == table.bindings.end())
            {
                continue;
            }
            receiver = found->second;
            table.bindings.erase(found);
        }
        if (receiver->GetICallback() != result.callbackId)
        {
            steam::EmitWarning(1, "call result of another kind than its receiver dropped");
            continue;
        }
        receiver->Run(result.payload.get(), result.ioFailure, result.call);
    }
}
