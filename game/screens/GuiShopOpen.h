#pragma once
// The container that carries the shop's "openshopping" button while a shop is parked (closed with
// "closeshopping"): it slides in from the right and brightens while showing, slides back out and
// dims while hiding. No layer and no layout: the shop screen moves its button into it.
#include "base/gui/components/Container.h"

class GuiShopOpen : public gui::Container
{
public:
    GuiShopOpen();
    ~GuiShopOpen() override;

    static constexpr std::int32_t kSlideSteps = 5;

    // Places the container and makes its show and hide controllers; once, by the shop screen.
    void Setup();
};

GuiShopOpen* GUISHOPOPEN();
