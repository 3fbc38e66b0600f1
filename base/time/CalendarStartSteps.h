#pragma once
// The game date's and the calendar's share of the application start and shutdown: "Init
// GlobalDate" (500 ticks a day from the first of January 2012), "Init CalendarLogic" (500 ticks a
// minute, set back to its start); at shutdown the date forgets its change callbacks and the
// calendar goes.
class Application;

bool StartGlobalDate(Application& application);
bool StartCalendarLogic(Application& application);
void ShutdownGlobalDate(Application& application);
void ShutdownCalendarLogic(Application& application);
