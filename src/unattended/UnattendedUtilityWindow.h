#pragma once

#include "platform/ui/UtilityWindow.h"
#include "unattended/UnattendedToolkit.h"

#include <memory>

namespace tarnwick::unattended {

// The utility window without a screen: its state lives in the record, and every line added
// to its message area goes to the transcript ("----" when the area is cleared of its lines).
std::unique_ptr<ui::IUtilityWindow> NewUnattendedUtilityWindow(TUnattendedToolkit& toolkit,
                                                               std::shared_ptr<TWindowRecord> record);

} // namespace tarnwick::unattended
