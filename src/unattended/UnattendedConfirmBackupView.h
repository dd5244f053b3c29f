#pragma once

#include "platform/ui/ConfirmBackupView.h"
#include "unattended/UnattendedToolkit.h"

#include <memory>

namespace tarnwick::unattended {

// The confirm-without-backup window without a screen. Its answers are Yes, No and Cancel;
// No stands for ticking the accept box and then pressing No.
std::unique_ptr<ui::IConfirmBackupView> NewUnattendedConfirmBackupView(TUnattendedToolkit& toolkit,
                                                                       ui::IConfirmBackupEvents& events);

} // namespace tarnwick::unattended
