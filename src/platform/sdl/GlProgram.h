#pragma once
// Compiling and linking the renderers' shader programs (GL ES 3.0), with the driver's log on failure.

namespace platform {

/// A linked program of the two sources; a failure is logged and leaves a program that draws nothing.
/// `head` goes before both sources (the version line and defines of sources that lack them).
unsigned linkProgram(const char* vertexSource, const char* fragmentSource, const char* head = "");

}  // namespace platform
