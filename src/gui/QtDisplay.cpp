/*
 * True as soon as one of the three environment lookups yields a value; the later ones are skipped.
 */
#include "gui/QtDisplay.h"

#include "platform/os/Environment.h"

namespace tarnwick::gui {

bool DisplayAvailable()
{
    return os::EnvironmentVariable("QT_QPA_PLATFORM") || os::EnvironmentVariable("DISPLAY") ||
           os::EnvironmentVariable("WAYLAND_DISPLAY");
}

} // namespace tarnwick::gui
