#pragma once

namespace platform {

// Whether standard error is a terminal (a console window on Windows), where
// progress may be drawn in place.
bool StandardErrorIsTerminal();

// Makes standard output and error carry the program's bytes as they are, so
// that what it prints is the same on every system: on Windows no CR is put
// before each LF, and a console shows the UTF-8 text as such (its code page
// is set back at exit). Elsewhere nothing to do.
void UseUtf8StandardStreams();

} // namespace platform
