#pragma once
// Traffic figures of a connection per message id (messages, bytes, handling times, transport
// delays), a text report of them and debugger dumps of single messages. The clock is the
// high-resolution counter unless a test or tool gives its own.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <unordered_map>

class NetMessage;

struct NetStatisticsEntry
{
    std::uint8_t id = 53;
    std::uint32_t count = 0;
    std::int64_t bytes = 0;
    float handlingMax = 0.0f;
    double handlingTotal = 0.0;
    std::uint32_t handledCount = 0;
};

class NetStatistics
{
public:
    using Table = std::unordered_map<std::uint8_t, NetStatisticsEntry>;
    // Counter ticks now.
    using Counter = std::function<std::int64_t()>;

    // Measures with the high-resolution counter from now on.
    NetStatistics();
    // Measures with the given counter of `frequency` ticks per second from now on.
    NetStatistics(Counter counter, std::int64_t frequency);
    virtual ~NetStatistics() = default;

    // A message that came in or went out with its size; a received time-stamped message with a
    // measured delay (milliseconds) adds to the delay figures.
    virtual void CountReceived(const NetMessage& message, std::int64_t bytes);
    virtual void CountSent(const NetMessage& message, std::int64_t bytes);
    // How long a received message of the id took to handle.
    void AddHandlingTime(std::uint8_t id, float time);

    // Writes the dump of a message to the debugger output.
    virtual void LogMessage(const NetMessage* message, bool sent);
    // The report over the time measured so far, with `additional` text at its end; empty before a
    // whole second has passed.
    virtual std::string Report(const std::string* additional = nullptr);
    // The per-id table of one direction.
    void PrintTypeTable(std::ostream& out, Table& table, std::int64_t seconds);

    // The text LogMessage writes.
    static std::string MessageLogText(const NetMessage& message, bool sent);
    // The entry of an id, made when absent.
    static NetStatisticsEntry& EntryOf(Table& table, std::uint8_t id);

    Table received;
    Table sent;

private:
    Counter m_counter;
    std::int64_t m_frequency = 0;
    std::int64_t m_startCount = 0;
    std::int64_t m_lastCount = 0;
    std::int64_t m_delaySum = 0;
    std::int32_t m_delayCount = 0;
    std::int64_t m_delayMax = 0;
};
