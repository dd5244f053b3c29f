#pragma once

#include "platform/ui/Toolkit.h"

namespace tarnwick::ui {

// Shows a screen cursor for the scope and puts back the one it replaced on every way out.
class TScopedCursor {
public:
    explicit TScopedCursor(TCursor cursor) : toolkit_(Toolkit()), previous_(toolkit_.Cursor())
    {
        toolkit_.SetCursor(cursor);
    }
    ~TScopedCursor() { toolkit_.SetCursor(previous_); }
    TScopedCursor(const TScopedCursor&) = delete;
    TScopedCursor& operator=(const TScopedCursor&) = delete;

private:
    IToolkit& toolkit_;
    TCursor previous_;
};

} // namespace tarnwick::ui
