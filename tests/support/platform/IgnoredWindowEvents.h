#pragma once

#include "platform/ui/UtilityWindow.h"

namespace tarnwick::test {

// A window's events nobody needs: the code under test only writes to its message area and
// owns its boxes.
class TIgnoredWindowEvents : public ui::IUtilityWindowEvents {
public:
    void FormShow() override {}
    void btnUpdateClick() override {}
    void btnCloseClick() override {}
    void FormKeyPress(char) override {}
};

} // namespace tarnwick::test
