#pragma once
// The news list as far as the front menu needs it: the once-per-second watch of the player's
// message log and the flag it raises when the log holds messages the list has not shown. The
// front menu finds it through the screen registry ("newslist") and reads "no new messages" while
// there is none. The list itself (rows, deleting, the message check's timer) is still to come.
#include "game/screens/GuiAppContainer.h"
#include "game/screens/GuiScreen.h"

class GuiNewsList : public GuiScreen<GuiNewsList>
{
public:
    GuiNewsList();

    // The check starts with the flag cleared and stops with it kept.
    void StartMessageCheck();
    void StopMessageCheck();
    bool IsCheckingMessages() const { return m_checking; }

    bool HasNewMessages() const { return m_hasNewMessages; }
    void SetHasNewMessages(bool flag) { m_hasNewMessages = flag; }

private:
    bool m_checking = false;
    bool m_hasNewMessages = false;
};

GuiNewsList* GUINEWSLIST();
