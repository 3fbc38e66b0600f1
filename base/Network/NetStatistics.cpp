/*
 * Adds up messages, bytes, delays and handling times per message id and turns them into a text
 * report. CountReceived and CountSent each fill their own table through Count, which gets its
 * entry from EntryOf; AddHandlingTime adds to the received table alone. Report takes a new clock
 * reading, prints both tables with PrintTypeTable and uses Tally for the sums and the ids without
 * messages. Nothing here resets the figures, so a report covers the time since construction.
 */
#include "base/Network/NetStatistics.h"

#include "base/Network/NetMessage.h"
#include "base/Network/NetMessageId.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/Timing.h"

#include <algorithm>
#include <iomanip>
#include <locale>
#include <sstream>
#include <vector>

namespace
{
std::int64_t PerformanceCount()
{
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

std::int64_t PerformanceFrequency()
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return frequency.QuadPart;
}

// Ids 1 to 52: every id a message can have.
constexpr std::uint8_t kFirstId = 1;
// The report walks the ids up to this one. Entries under other ids stay in the tables but enter
// neither the rows nor the sums, so a new highest id must raise this bound.
constexpr std::uint8_t kLastId = 52;

struct Totals
{
    std::int64_t count = 0;
    std::int64_t bytes = 0;
    std::vector<std::uint8_t> unused;
};

// Sums one direction and collects the ids without messages. EntryOf makes absent entries, so after
// a tally the table holds all 52 ids, the unused ones with a count of 0.
Totals Tally(NetStatistics::Table& table)
{
    Totals totals;
    for (int id = kFirstId; id <= kLastId; ++id)
    {
        const NetStatisticsEntry& entry = NetStatistics::EntryOf(table, static_cast<std::uint8_t>(id));
        if (entry.count == 0)
        {
            totals.unused.push_back(static_cast<std::uint8_t>(id));
            continue;
        }
        totals.count += entry.count;
        totals.bytes += entry.bytes;
    }
    return totals;
}

void Count(NetStatistics::Table& table, const NetMessage& message, std::int64_t bytes)
{
    NetStatisticsEntry& entry = NetStatistics::EntryOf(table, message.id);
    ++entry.count;
    entry.bytes += bytes;
}
} // namespace

NetStatistics::NetStatistics() : NetStatistics(PerformanceCount, PerformanceFrequency()) {}

NetStatistics::NetStatistics(Counter counter, std::int64_t frequency)
    : m_counter(std::move(counter)), m_frequency(frequency)
{
    // The parameter has been moved from, so the body must call the member. With an empty counter
    // both readings stay 0, and Report returns an empty text.
    m_startCount = m_counter ? m_counter() : 0;
    m_lastCount = m_startCount;
}

NetStatisticsEntry& NetStatistics::EntryOf(Table& table, std::uint8_t id)
{
    // try_emplace leaves an existing entry as it is. A new one starts with the default id 53 and
    // must get its real id here, since PrintTypeTable looks up the name by it.
    const auto [where, added] = table.try_emplace(id);
    if (added)
    {
        where->second.id = id;
    }
    return where->second;
}

void NetStatistics::CountReceived(const NetMessage& message, std::int64_t bytes)
{
    Count(received, message, bytes);
    const std::int64_t delay = message.GetDelay();
    // A negative delay counts as no measurement and stays out of the average; 0 is counted.
    if (delay >= 0)
    {
        m_delaySum += delay;
        ++m_delayCount;
        m_delayMax = std::max(m_delayMax, delay);
    }
}

void NetStatistics::CountSent(const NetMessage& message, std::int64_t bytes)
{
    Count(sent, message, bytes);
}

void NetStatistics::AddHandlingTime(std::uint8_t id, float time)
{
    NetStatisticsEntry& entry = EntryOf(received, id);
    entry.handlingMax = std::max(entry.handlingMax, time);
    entry.handlingTotal += time;
    ++entry.handledCount;
}

std::string NetStatistics::MessageLogText(const NetMessage& message, bool sent)
{
    return std::string(57, '=') + "\n" + (sent ? "SENT:" : "RECEIVED:") + "\n" + message.Dump() + "\n";
}

void NetStatistics::LogMessage(const NetMessage* message, bool sent)
{
    if (message)
    {
        OutputDebugStringA(MessageLogText(*message, sent).c_str());
    }
}

void NetStatistics::PrintTypeTable(std::ostream& out, Table& table, std::int64_t seconds)
{
    out << "type:\n";
    out << std::setw(40) << "count" << std::setw(15) << "avgsize" << std::setw(15) << "totalsize" << std::setw(15)
        << "count/sec" << std::setw(15) << "handling max" << std::setw(15) << "handling avg"
        << "\n";
    for (int id = kFirstId; id <= kLastId; ++id)
    {
        const NetStatisticsEntry& entry = EntryOf(table, static_cast<std::uint8_t>(id));
        if (entry.count == 0)
        {
            continue;
        }
        // The average size is a whole-number division: 100 bytes in 3 messages give 33. The skip
        // above keeps the divisor from being 0, and Report checks that seconds is above 0 before
        // it calls.
        out << GetNetMessageName(entry.id) << std::setw(40) << entry.count << std::setw(15)
            << entry.bytes / static_cast<std::int64_t>(entry.count) << std::setw(15) << entry.bytes << std::setw(15)
            << static_cast<double>(entry.count) / static_cast<double>(seconds);
        if (entry.handlingTotal > 0.0)
        {
            const float average =
                entry.handledCount == 0 ? 0.0f : static_cast<float>(entry.handlingTotal / entry.handledCount);
            out << std::setw(15) << entry.handlingMax << std::setw(15) << average;
        }
        out << "\n";
    }
}

std::string NetStatistics::Report(const std::string* additional)
{
    if (m_counter)
    {
        m_lastCount = m_counter();
    }
    if (m_frequency <= 0)
    {
        return std::string();
    }
    // Whole seconds only: 29,000,000 ticks at 10,000,000 a second give 2, and 500 bytes then show
    // as 250 per second. Under one second the result is 0, which cannot serve as the divisor
    // further down.
    const std::int64_t seconds = (m_lastCount - m_startCount) / m_frequency;
    if (seconds <= 0)
    {
        return std::string();
    }

    std::ostringstream out;
    // The classic locale keeps digit grouping of the global locale out of the numbers.
    out.imbue(std::locale::classic());
    out << "--- NetStatistics ---\n"
        << "Measured data over [" << seconds << "] seconds \n"
        << "\n\n";
    out << "== Delay statistics " << std::string(81, '=') << "\n";
    if (m_delayCount != 0)
    {
        out << "Average: " << m_delaySum / m_delayCount << " ms\n"
            << "Maximum: " << m_delayMax << " ms\n";
    }
    else
    {
        out << "No message with timestamping information received\n";
    }
    out << "\n\n";

    out << "== Received Message Statistics: " << std::string(70, '=') << "\n";
    PrintTypeTable(out, received, seconds);
    const Totals in = Tally(received);
    out << "\nTotal received Packets: " << in.count << "\nTotal received Size: " << in.bytes << " Bytes \n"
        << "Average total received bandwith in bytes/s: " << in.bytes / seconds << "\n\n\n";

    out << "== Sent Message Statistics: " << std::string(74, '=') << "\n";
    PrintTypeTable(out, sent, seconds);
    const Totals outgoing = Tally(sent);
    out << "\nTotal sent Packets: " << outgoing.count << "\nTotal sent Size: " << outgoing.bytes << " Bytes \n"
        << "Average total sent bandwith in bytes/s: " << outgoing.bytes / seconds << "\n"
        << "\n\n\n\n";

    out << "== Unused Messages : " << std::string(81, '=') << "\n"
        << "type:\n"
        << "Never received one of those Messages: \n";
    for (std::uint8_t id : in.unused)
    {
        out << GetNetMessageName(id) << "\n";
    }
    out << "\nNever sent one of those Messages: \n";
    for (std::uint8_t id : outgoing.unused)
    {
        out << GetNetMessageName(id) << "\n";
    }
    if (additional)
    {
        out << "\nAdditional given Information: \n" << *additional;
    }
    return out.str();
}
