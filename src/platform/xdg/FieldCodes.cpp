/*
 * Rebuilds each word character by character with its codes replaced, and decides whether it is
 * still an argument.
 */
#include "platform/xdg/FieldCodes.h"

namespace platform::xdg {

std::vector<std::string> ExpandFieldCodes(const std::vector<std::string>& words,
                                          const EntryFields& fields) {
    std::vector<std::string> arguments;
    for (const std::string& word : words) {
        std::string argument;
        // Tells an empty argument from one that vanished: %f alone leaves this false and is
        // dropped, while an empty word, or %c with an empty name, still gives an empty argument.
        bool kept = word.empty();
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (word[i] != '%') {
                argument += word[i];
                kept = true;
                continue;
            }
            // A lone percent sign at the end of a word is dropped.
            if (++i == word.size()) {
                break;
            }
            switch (word[i]) {
                case '%':
                    argument += '%';
                    kept = true;
                    break;
                case 'c':
                    argument += fields.name;
                    kept = true;
                    break;
                case 'k':
                    argument += fields.file;
                    kept = true;
                    break;
                case 'i':
                    if (!fields.icon.empty()) {
                        // With the icon pen, a%ib becomes the two arguments a--icon and penb.
                        arguments.push_back(argument + "--icon");
                        argument = fields.icon;
                        kept = true;
                    }
                    break;
                default:
                    break;
            }
        }
        if (kept) {
            arguments.push_back(argument);
        }
    }
    return arguments;
}

}  // namespace platform::xdg
