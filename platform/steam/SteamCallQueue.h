#pragma once
// The library's queue of call results and notifications: every asynchronous call is answered here
// and delivered on a later SteamAPI_RunCallbacks, never inside the call itself.
#include "platform/steam/SteamApi.h"

#include <memory>

namespace steam
{
// Queues a result for a new call handle and returns the handle.
SteamAPICall_t QueueCallResult(int callbackId, std::shared_ptr<void> payload, bool ioFailure);

template <class P> SteamAPICall_t QueueCallResult(const P& result, bool ioFailure)
{
    return QueueCallResult(P::k_iCallback, std::make_shared<P>(result), ioFailure);
}

// A handle for a call that the library took and will never answer (a lost call).
SteamAPICall_t UnansweredCall();

// Queues a notification for every receiver registered for its kind when the run reaches it.
void QueueNotification(int callbackId, std::shared_ptr<void> payload);

template <class P> void QueueNotification(const P& notification)
{
    QueueNotification(P::k_iCallback, std::make_shared<P>(notification));
}

// Drops every queued result and notification and every call-result binding (the library's
// shutdown); notification receivers stay registered.
void ClearCallResults();
} // namespace steam
