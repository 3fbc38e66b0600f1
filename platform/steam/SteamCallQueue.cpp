#include "platform/steam/SteamCallQueue.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace
{
// A notification has no call handle (k_uAPICallInvalid).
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
    std::vector<std::pair<int, CCallbackBase*>> receivers;
};

bool IsRegistered(CallResultTable& table, int callbackId, CCallbackBase* receiver)
{
    std::lock_guard lock(table.mutex);
    return std::find(table.receivers.begin(), table.receivers.end(), std::make_pair(callbackId, receiver)) !=
           table.receivers.end();
}

void DeliverNotification(CallResultTable& table, const QueuedCallResult& notification)
{
    std::vector<CCallbackBase*> receivers;
    {
        std::lock_guard lock(table.mutex);
        for (const auto& [id, receiver] : table.receivers)
        {
            if (id == notification.callbackId)
            {
                receivers.push_back(receiver);
            }
        }
    }
    for (CCallbackBase* receiver : receivers)
    {
        // A receiver that an earlier one unregistered (destroyed) is never reached.
        if (IsRegistered(table, notification.callbackId, receiver))
        {
            receiver->Run(notification.payload.get());
        }
    }
}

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

SteamAPICall_t UnansweredCall()
{
    CallResultTable& table = Table();
    std::lock_guard lock(table.mutex);
    return table.nextCall++;
}

void QueueNotification(int callbackId, std::shared_ptr<void> payload)
{
    CallResultTable& table = Table();
    std::lock_guard lock(table.mutex);
    table.queue.push_back({k_uAPICallInvalid, callbackId, std::move(payload), false});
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

void SteamAPI_RegisterCallback(CCallbackBase* callback, int callbackId)
{
    if (!callback)
    {
        return;
    }
    CallResultTable& table = Table();
    std::lock_guard lock(table.mutex);
    if (std::find(table.receivers.begin(), table.receivers.end(), std::make_pair(callbackId, callback)) ==
        table.receivers.end())
    {
        table.receivers.emplace_back(callbackId, callback);
    }
}

void SteamAPI_UnregisterCallback(CCallbackBase* callback)
{
    CallResultTable& table = Table();
    std::lock_guard lock(table.mutex);
    std::erase_if(table.receivers, [callback](const auto& entry) { return entry.second == callback; });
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
        if (result.call == k_uAPICallInvalid)
        {
            DeliverNotification(table, result);
            continue;
        }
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
