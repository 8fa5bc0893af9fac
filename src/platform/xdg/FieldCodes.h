#pragma once

#include <string>
#include <vector>

// The field codes of a desktop entry's command line (the Desktop Entry rules), expanded for a
// start without a file to open.
namespace platform::xdg {

// What an entry's codes stand for.
struct EntryFields {
    std::string icon;  // the Icon key; empty where the entry has none
    std::string name;  // the Name key as the desktop shows it
    std::string file;  // the entry's own file; empty where it is not known
};

// The words of the command line (already split as the shell would) with their codes expanded:
// %c the name, %k the entry's file, %% a percent sign, each inside a word too; %i the two
// arguments --icon and the icon, none where there is no icon (inside a word it splits the word
// there, as GIO does); the codes for files and URLs (%f %F %u %U), the deprecated ones and any
// other go. A word made of nothing but codes that go is no argument; an empty word is one.
std::vector<std::string> ExpandFieldCodes(const std::vector<std::string>& words,
                                          const EntryFields& fields);

}  // namespace platform::xdg
