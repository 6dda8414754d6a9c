#pragma once
// Sanitizer builds of the windowed game: Mesa keeps some start-up allocations for
// the life of the process and drops them when it is unloaded, and the X11 and
// D-Bus clients under SDL's X11 driver keep theirs, so LeakSanitizer would report
// their blocks at exit (under no name: the driver is unmapped by then) and fail
// the run. PinGlDriver keeps the driver's libraries mapped to the end, so that
// the suppressions that come with it (those libraries only) can name them; leaks
// of the game's own code are still reported.

namespace inkapp {

// Call once the GL context exists (the driver is loaded then).
void PinGlDriver();

}  // namespace inkapp
