#pragma once
// A container that shows a layout table on its own, without the screen code that normally
// drives it: its buttons react like standard buttons, its texts show their component names, and
// a left press that no child takes hides it. The manager's ShowTestLayout fills and shows it.
#include "base/gui/components/Container.h"

namespace gui
{
class TestContainer : public Container
{
public:
    explicit TestContainer(Container* parent);

    // The press is recorded and told as usual; then the container hides.
    void PressedL() override;

    // After the table is read: every button below gets the standard button controllers, every
    // text below whose text is not its name shows its name.
    void PrepareTestLayout();
};
} // namespace gui
