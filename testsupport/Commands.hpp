#pragma once
// A command run by the shell for a test, with what it printed.

#include "testsupport/Folders.hpp"

#include <string>

namespace testsupport {

struct TCommandResult {
    int ExitCode = -1; // -1 when the command did not exit by itself
    std::string Stdout;
    std::string Stderr;
};

// Runs `command` with its output in files of `scratch`.
TCommandResult RunCommand(const std::string& command, const ScratchDir& scratch);

} // namespace testsupport
