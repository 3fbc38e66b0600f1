#pragma once
// A screen's periodic update on the event system's timer. The screen holds one as a member: the
// listener is added at most once however often the screen is shown, and removed on hide, unload
// and destruction, so the timer never calls into a screen that is gone or added twice.
#include "base/Application/EventData.h"
#include "base/utils/Callback.h"

#include <cstdint>
#include <string>

class GuiTimerListener
{
public:
    GuiTimerListener() = default;
    ~GuiTimerListener() { Stop(); }
    GuiTimerListener(const GuiTimerListener&) = delete;
    GuiTimerListener& operator=(const GuiTimerListener&) = delete;

    // Calls the screen's method every `interval` ticks under `name`. Does nothing while already
    // listening or without an event system (screens built in tests without one).
    template <class Screen>
    void Start(const std::string& name, Screen* screen, bool (Screen::*method)(const EventData&),
               std::uint16_t interval, std::uint16_t priority)
    {
        if (m_listening || !CanListen())
        {
            return;
        }
        Add(name, NewCallback<MethodCallback1Param<Screen, bool, const EventData&>>(screen, method), interval,
            priority);
    }
    void Stop();
    bool IsListening() const { return m_listening; }

    // The whole number of timer ticks in `seconds` at the event system's tick interval (0 without
    // one or at a zero interval, which the event system takes as every tick).
    static std::uint16_t TicksIn(float seconds);

private:
    static bool CanListen();
    void Add(const std::string& name, Callback1Param<bool, const EventData&>* callback, std::uint16_t interval,
             std::uint16_t priority);

    std::string m_name;
    bool m_listening = false;
};
