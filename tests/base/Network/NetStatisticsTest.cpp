/*
 * Drives NetStatistics with a clock moved by hand and compares its report and log texts with the
 * expected wording, blanks and line ends included. A test hands the clock's counter function and a
 * tick rate to the statistics, counts some messages, moves the clock forward and then asks for the
 * report. That order matters, because the ticks passed since construction decide whether there is
 * a report at all and what the rates per second are. The counter function refers back to the clock
 * object, so the clock is declared first and has to outlive the statistics.
 */
#include "base/Network/NetStatistics.h"
#include "base/Network/NetMessage.h"

#include <gtest/gtest.h>

namespace
{
// A counter the test moves by hand, 1000 ticks per second.
struct ManualClock
{
    // The start is not zero, so a report that took the clock value itself for the elapsed time
    // would show: 5000 + 2999 ticks would read as 7 seconds instead of 2.
    std::int64_t now = 5000;
    NetStatistics::Counter Counter()
    {
        // The function holds a pointer to this object and reads the field anew at each call, which
        // is how later changes of now reach the statistics. Copying or moving the clock after this
        // call would leave the function tied to the old object.
        return [this] { return now; };
    }
};

std::string AllNames()
{
    // Names of the ids 1 to 52 in rising order, one to a line. The start marker 0 and the end
    // marker 53 are left out, while 52 is listed with its fallback text although it has no name.
    std::string names = "MID_NETWORK_CONNECTIONLOST\nMID_NETWORK_PING\nMID_CLIENT_LOGINDATA\n"
                        "MID_CLIENT_LOGINFAILED\nMID_CLIENT_CONNECTIONSUCCESS\nMID_CLIENT_CONNECTIONFAILURE\n"
                        "MID_CLIENT_UPDATEUSEROBJECTLIST\nMID_CLIENT_USEROBJECT\nMID_CLIENT_UPDATELOCATIONLIST\n"
                        "MID_CLIENT_CREATELOCATION\nMID_CLIENT_CREATELOCATIONFINISHED\n"
                        "MID_CLIENT_CREATELOCATIONFAILED\nMID_CLIENT_DESTROYLOCATION\n"
                        "MID_CLIENT_UPDATELOCATIONGROUND\nMID_CLIENT_UPDATELOCATIONWATER\n"
                        "MID_CLIENT_UPDATELOCATIONWEATHER\nMID_CLIENT_CREATELOCATIONOBJECT\n"
                        "MID_CLIENT_DESTROYLOCATIONOBJECT\nMID_CLIENT_UPDATELOCATIONOBJECT\n"
                        "MID_CLIENT_LOCATIONOBJECTOPERATION\nMID_CLIENT_MOVELOCATIONOBJECT\n"
                        "MID_OBJECTSERVICE_CONNECTUSER\nMID_OBJECTSERVICE_DISCONNECTUSER\n"
                        "MID_OBJECTSERVICE_CONNECTLOCATIONSERVICE\nMID_OBJECTSERVICE_DISCONNECTLOCATIONSERVICE\n"
                        "MID_OBJECTSERVICE_REQUESTUSEROBJECTLIST\nMID_OBJECTSERVICE_REQUESTLOCATIONLIST\n"
                        "MID_OBJECTSERVICE_ENTERLOCATION\nMID_OBJECTSERVICE_LEAVELOCATION\n"
                        "MID_OBJECTSERVICE_CREATEUSEROBJECT\nMID_OBJECTSERVICE_DESTROYUSEROBJECT\n"
                        "MID_OBJECTSERVICE_REQUESTUSEROBJECT\nMID_OBJECTSERVICE_UPDATEUSEROBJECT\n"
                        "MID_LOCATIONSERVICE_CONNECTIONSUCESS\nMID_LOCATIONSERVICE_CONNECTIONFAILURE\n"
                        "MID_LOCATIONSERVICE_CREATEOBJECT\nMID_LOCATIONSERVICE_DESTROYOBJECT\n"
                        "MID_LOCATIONSERVICE_REQUESTOBJECT\nMID_LOCATIONSERVICE_UPDATEOBJECT\n"
                        "MID_LOCATIONSERVICE_OBJECTOPERATION\nMID_LOCATIONSERVICE_UPDATEGROUND\n"
                        "MID_LOCATIONSERVICE_ENTERAVATAR\nMID_LOCATIONSERVICE_LEAVEAVATAR\n"
                        "MID_LOCATIONSERVICE_MOVEOBJECT\nMID_LOCATIONSERVICE_CONTROLAVATARDIRECTION\n"
                        "MID_LOCATIONSERVICE_CONTROLAVATARTARGETPOSITION\n"
                        "MID_LOCATIONSERVICE_CONTROLAVATARTARGETOBJECT\nMID_LOCATIONSERVICE_STOPAVATAR\n"
                        "MID_LOCATIONSERVICE_CREATEUSEROBJECT\nMID_LOGINSERVICE_LOGINREQUEST\n"
                        "MID_LOGINSERVICE_LOGOUTREQUEST\nNO BASE TYPE [52]\n";
    return names;
}

// After the count, the columns are fifteen characters wide and right-aligned, so the blanks are
// part of what is compared. A change of width in the report has to be made here and in the rows of
// RowsTotalsAndDelays.
const std::string kTableHeader = "type:\n"
                                 "                                   count        avgsize      totalsize"
                                 "      count/sec   handling max   handling avg\n";

TEST(NetStatistics, AllZeroReportOfATwoSecondRun)
{
    ManualClock clock;
    NetStatistics statistics(clock.Counter(), 1000);
    // 2999 ticks at 1000 per second are 2 whole seconds; the started third one is dropped.
    clock.now += 2999;
    // With nothing counted, both tables consist of their header alone, a sentence stands in place
    // of the delay figures, and the full list of names appears under both never headings.
    const std::string expected = "--- NetStatistics ---\n"
                                 "Measured data over [2] seconds \n\n\n"
                                 "== Delay statistics " +
                                 std::string(81, '=') +
                                 "\n"
                                 "No message with timestamping information received\n\n\n"
                                 "== Received Message Statistics: " +
                                 std::string(70, '=') + "\n" + kTableHeader +
                                 "\nTotal received Packets: 0\nTotal received Size: 0 Bytes \n"
                                 "Average total received bandwith in bytes/s: 0\n\n\n"
                                 "== Sent Message Statistics: " +
                                 std::string(74, '=') + "\n" + kTableHeader +
                                 "\nTotal sent Packets: 0\nTotal sent Size: 0 Bytes \n"
                                 "Average total sent bandwith in bytes/s: 0\n\n\n\n\n"
                                 "== Unused Messages : " +
                                 std::string(81, '=') +
                                 "\n"
                                 "type:\nNever received one of those Messages: \n" +
                                 AllNames() + "\nNever sent one of those Messages: \n" + AllNames();
    EXPECT_EQ(statistics.Report(), expected);
    // Every id from 1 to 52 has an entry now.
    EXPECT_EQ(statistics.received.size(), 52u);
    EXPECT_EQ(statistics.sent.size(), 52u);
    const std::string more = "more";
    // This second report runs with the 52 zero entries already in both maps and the clock unmoved.
    // The text before the addition must come out the same, so entries with a count of zero may not
    // turn into table rows.
    EXPECT_EQ(statistics.Report(&more), expected + "\nAdditional given Information: \nmore");
}

TEST(NetStatistics, NoReportBeforeASecond)
{
    ManualClock clock;
    NetStatistics statistics(clock.Counter(), 1000);
    // One tick short of a full second. Rates are divided by whole seconds, and there are none yet,
    // so the answer is an empty text.
    clock.now += 999;
    EXPECT_EQ(statistics.Report(), "");
    // A tick rate of zero cannot turn ticks into seconds. The report stays empty however far the
    // clock moves.
    NetStatistics noClock(clock.Counter(), 0);
    clock.now += 5000;
    EXPECT_EQ(noClock.Report(), "");
}

TEST(NetStatistics, RowsTotalsAndDelays)
{
    ManualClock clock;
    NetStatistics statistics(clock.Counter(), 1000);
    NetMessage login(MID_CLIENT_LOGINDATA);
    statistics.CountReceived(login, 33);
    statistics.CountReceived(login, 33);
    // The three sizes add up to 100. Their average is shown as 33, the whole part of 100 / 3.
    statistics.CountReceived(login, 34);
    NetMessage update(MID_CLIENT_UPDATELOCATIONOBJECT, true);
    // The delay is taken from the message at the moment it is counted, so one object can stand for
    // two arrivals: 10 and 30 give an average of 20 and a maximum of 30.
    update.delay = 10;
    statistics.CountReceived(update, 7);
    update.delay = 30;
    statistics.CountReceived(update, 7);
    // Handling time is added apart from the count and under the id alone. 0.5 and 0.25 give the
    // maximum 0.5 and the average 0.375 in the row below.
    statistics.AddHandlingTime(MID_CLIENT_UPDATELOCATIONOBJECT, 0.5f);
    statistics.AddHandlingTime(MID_CLIENT_UPDATELOCATIONOBJECT, 0.25f);
    statistics.CountSent(login, 10);
    // Four seconds pass after the counting, so the figures per second below are the sums divided
    // by 4.
    clock.now += 4000;

    const std::string report = statistics.Report();
    EXPECT_NE(report.find("Average: 20 ms\nMaximum: 30 ms\n"), std::string::npos);
    // No handling time was added for this id, so its row ends after the count per second, 3 / 4 =
    // 0.75, and the last two columns stay away.
    EXPECT_NE(report.find("MID_CLIENT_LOGINDATA                                       3             33            100"
                          "           0.75\n"),
              std::string::npos);
    EXPECT_NE(report.find("MID_CLIENT_UPDATELOCATIONOBJECT                                       2              7"
                          "             14            0.5            0.5          0.375\n"),
              std::string::npos);
    // The totals cover both ids: 3 + 2 packets and 100 + 14 bytes. 114 / 4 is 28.5 and is shown as
    // 28.
    EXPECT_NE(report.find("Total received Packets: 5\nTotal received Size: 114 Bytes \n"
                          "Average total received bandwith in bytes/s: 28\n"),
              std::string::npos);
    // 10 bytes in 4 seconds are 2.5 per second, again shown without the fraction.
    EXPECT_NE(report.find("Total sent Packets: 1\nTotal sent Size: 10 Bytes \n"
                          "Average total sent bandwith in bytes/s: 2\n"),
              std::string::npos);
    // Counted ids leave the never lists.
    EXPECT_EQ(report.find("Never received one of those Messages: \nMID_NETWORK_CONNECTIONLOST\nMID_NETWORK_PING\n"
                          "MID_CLIENT_LOGINFAILED\n"),
              report.find("Never received one of those Messages: \n"));
    // Id 3 would stand between the ping and the failed login. It was sent once, so those two names
    // now follow each other directly.
    EXPECT_NE(report.find("Never sent one of those Messages: \nMID_NETWORK_CONNECTIONLOST\nMID_NETWORK_PING\n"
                          "MID_CLIENT_LOGINFAILED\n"),
              std::string::npos);
}

TEST(NetStatistics, MessageLogText)
{
    NetMessage message(MID_NETWORK_PING);
    // The flag picks the word SENT or RECEIVED. Below it comes the message's own dump, which is
    // why the stamped message further down has a delay line, and a blank line ends the entry.
    EXPECT_EQ(NetStatistics::MessageLogText(message, true),
              std::string(57, '=') + "\nSENT:\nType: MID_NETWORK_PING\n\n");
    NetMessage stamped(MID_LOCATIONSERVICE_MOVEOBJECT, true);
    EXPECT_EQ(NetStatistics::MessageLogText(stamped, false),
              std::string(57, '=') + "\nRECEIVED:\nType: MID_LOCATIONSERVICE_MOVEOBJECT\nDelay: -1\n\n");
}
} // namespace
