#pragma once

namespace tarnwick::gui {

// Whether the window toolkit has somewhere to show windows: a platform it is told to use
// (QT_QPA_PLATFORM, such as offscreen), or an X11 or Wayland display. Without one Qt would
// abort the program as it starts.
bool DisplayAvailable();

} // namespace tarnwick::gui
