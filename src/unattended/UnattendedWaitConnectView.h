#pragma once

#include "platform/ui/WaitConnectView.h"
#include "unattended/UnattendedToolkit.h"

#include <memory>

namespace tarnwick::unattended {

// The connection test's box without a screen: written to the transcript once it shows what
// it waits for, and answered "wait" when it goes, as nobody presses STOP.
std::unique_ptr<ui::IWaitConnectView> NewUnattendedWaitConnectView(TUnattendedToolkit& toolkit);

} // namespace tarnwick::unattended
