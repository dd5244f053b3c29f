#pragma once

#include "platform/ui/ConfirmBackupView.h"
#include "platform/ui/UtilityWindow.h"

#include <memory>

namespace tarnwick::gui {

// The "Confirm" window drawn by Qt: a fixed dialog border, Tahoma 8 pt, the word-wrapped
// message, the accept box and Yes (default), No (disabled) and Cancel side by side under it;
// Escape and the close box answer Cancel. Centred on the owner when Qt drew it, else on
// the screen.
std::unique_ptr<ui::IConfirmBackupView> NewQtConfirmBackupView(ui::IConfirmBackupEvents& events,
                                                               ui::IUtilityWindow& owner);

} // namespace tarnwick::gui
