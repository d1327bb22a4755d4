#pragma once

namespace corralix {

/// The application's entry: builds the desktop application, builds the context on its own
/// thread, and runs the event loop until the process ends. Returns the exit code.
int run();

}  // namespace corralix
