#pragma once

namespace platform {

// Whether standard error is a terminal (a console window on Windows), where
// progress may be drawn in place.
bool StandardErrorIsTerminal();

} // namespace platform
