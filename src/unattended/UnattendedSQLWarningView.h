#pragma once

#include "platform/ui/SQLWarningView.h"
#include "unattended/UnattendedToolkit.h"

#include <memory>

namespace tarnwick::unattended {

// The connection-failure window without a screen: its heading, the error's details and the
// help address go to the transcript, answered OK, its only button.
std::unique_ptr<ui::ISQLWarningView> NewUnattendedSQLWarningView(TUnattendedToolkit& toolkit);

} // namespace tarnwick::unattended
