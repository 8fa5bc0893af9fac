#include "platform/posix/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/posix/Descriptors.h"
#include "resources/CommandLine.h"

namespace platform::posix {
namespace {

// Qt, GLib, the X connection and the boxes take about a dozen; with fewer GLib aborts and
// Qt waits for ever.
constexpr int kFilesNeeded = 32;

bool Print(std::FILE* stream, const std::string& text) {
    const bool written = std::fputs(text.c_str(), stream) >= 0;
    return std::fflush(stream) == 0 && written && std::ferror(stream) == 0;
}

// The answer on standard output; a write error (a full disk, a closed pipe) is status 1.
[[noreturn]] void AnswerAndEnd(const std::string& text) {
    if (Print(stdout, text)) {
        std::exit(EXIT_SUCCESS);
    }
    Print(stderr, std::string(resources::kCannotWrite));
    std::exit(EXIT_FAILURE);
}

// The option an argument names ("--help=x" and "-help" name help), or none for an operand.
std::string_view OptionName(std::string_view argument) {
    if (!argument.starts_with('-') || argument == "-") {
        return {};
    }
    argument.remove_prefix(argument.starts_with("--") ? 2 : 1);
    return argument.substr(0, argument.find('='));
}

}  // namespace

void AnswerCommandLine(int argc, char** argv) {
    bool help = false;
    bool version = false;
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
        const std::string_view name = OptionName(argv[i]);
        help = help || name == "h" || name == "help";
        version = version || name == "v" || name == "version";
    }
    if (help) {
        AnswerAndEnd(std::string(resources::kHelp));
    }
    if (version) {
        AnswerAndEnd(resources::VersionLine(NURAPON_VERSION));
    }
    long limit = 0;
    if (!CanOpenMoreFiles(kFilesNeeded, limit)) {
        Print(stderr, resources::TooFewDescriptors(limit));
        std::exit(EXIT_FAILURE);
    }
}

}  // namespace platform::posix
