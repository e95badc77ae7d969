#pragma once

// The program's command line: the options are declared once, in the parser's own list, and decide whether
// this run opens a window or works without one.
namespace CommandLine {

// The program's name and version, as the window and the command line give them.
inline constexpr char kApplicationName[] = "Quillmarsh Form";
inline constexpr char kApplicationVersion[] = "1.0";

// Whether the arguments ask for a run without a window: an option of the command line's own, or an option
// neither it nor Qt's window system knows (which is then reported as a usage error, not started as a
// window that may have no display to open on).
bool isConsoleRun(int argc, char *argv[]);

// The run without a window: CSV export or import, help, version or a usage error. Returns the exit status.
int run(int argc, char *argv[]);

} // namespace CommandLine
