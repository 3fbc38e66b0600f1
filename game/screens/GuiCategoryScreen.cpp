/*
 * Holds one file-local pointer to the screen constructed last, which that screen's own destructor
 * sets back to null.
 */
#include "game/screens/GuiCategoryScreen.h"

namespace
{
GuiCategoryScreen* g_currentCategoryScreen = nullptr;
}

GuiCategoryScreen* GuiCategoryScreen::Current()
{
    return g_currentCategoryScreen;
}

GuiCategoryScreen::GuiCategoryScreen()
{
    g_currentCategoryScreen = this;
}

GuiCategoryScreen::~GuiCategoryScreen()
{
    // An older screen destroyed after a newer one was built must leave the newer one registered.
    if (g_currentCategoryScreen == this)
    {
        g_currentCategoryScreen = nullptr;
    }
}
