#pragma once

#include <QString>
#include <exception>
#include <utility>

// The application's error box: every event handler runs through Guarded(),
// so that no error crosses Qt's event loop. An escaping error is shown in a
// modal box with OK (go on) and Cancel (end the program), over the active
// window, or over the main window when none is active; EAbort ends the
// handler silently.

// Title of the program, captions the error box.
QString ApplicationTitle();

// The box's text for an error message.
QString ErrorBoxText(const QString &message);

// Reports the error being handled: a debug line with the call stack, then
// the box. Any answer but OK ends the program at once, from inside the
// handler, with exit code 0 (see halt.h).
void HandleException(std::exception_ptr error);

template <typename Handler>
void Guarded(Handler &&handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        HandleException(std::current_exception());
    }
}
