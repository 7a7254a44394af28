/*
 * Runs a shell command with its two output streams sent to fixed file names in the scratch folder,
 * then reads both back, so a later command in the same folder overwrites them.
 */
#include "testsupport/Commands.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace testsupport {

namespace {

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TCommandResult RunCommand(const std::string& command, const ScratchDir& scratch)
{
    const std::filesystem::path out = scratch.Path() / "command-stdout.txt";
    const std::filesystem::path err = scratch.Path() / "command-stderr.txt";
    // The parentheses make the redirections cover the whole command, so in "a; b" the output of
    // both is caught.
    const int status = std::system(("(" + command + ") >'" + out.string() + "' 2>'" + err.string() + "'").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWhole(out), ReadWhole(err)};
}

} // namespace testsupport
