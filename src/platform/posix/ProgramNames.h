#pragma once

#include <string>
#include <string_view>
#include <vector>

// The Windows program names the program asks for, and the programs that stand for them on
// this desktop: the literal name, its lower-case stem, then native programs for the same job.
namespace platform::posix {

struct ProgramAlias {
    std::string_view windowsName;  // compared without regard to case
    std::vector<std::string_view> natives;
};

inline const std::vector<ProgramAlias>& ProgramAliases() {
    static const std::vector<ProgramAlias> aliases{
        {"notepad.exe",
         {"gnome-text-editor", "gedit", "kate", "kwrite", "mousepad", "pluma", "xed",
          "featherpad"}},
        {"mspaint.exe", {"kolourpaint", "pinta", "drawing", "mtpaint", "gpaint"}},
        {"paint.exe", {"kolourpaint", "pinta", "drawing", "mtpaint", "gpaint"}},
    };
    return aliases;
}

}  // namespace platform::posix
