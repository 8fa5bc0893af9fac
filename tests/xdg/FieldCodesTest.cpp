/*
 * Runs ExpandFieldCodes over a table of command lines, each split into words, and compares the
 * words that come out once the entry's icon, name and file path are filled in.
 */
#include "platform/xdg/FieldCodes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::xdg {
namespace {

using Words = std::vector<std::string>;

struct Case {
    Words words;
    Words expected;
};

// In the order icon, name, path, which %i, %c and %k put in.
const EntryFields kFields{"paint-icon", "Raster Paint", "/apps/raster.desktop"};

TEST(FieldCodesTest, EachCodeAsTheDesktopEntryRulesExpandIt) {
    const std::vector<Case> cases{
        {{"raster", "%U"}, {"raster"}},
        {{"raster", "%f", "%F", "%u", "%d", "%D", "%n", "%N", "%v", "%m", "%z"}, {"raster"}},
        {{"raster", "%i"}, {"raster", "--icon", "paint-icon"}},
        {{"raster", "--name=%c", "%k"}, {"raster", "--name=Raster Paint", "/apps/raster.desktop"}},
        {{"raster", "pre%cpost", "at%kend"},
         {"raster", "preRaster Paintpost", "at/apps/raster.desktopend"}},
        {{"raster", "pre%ipost"}, {"raster", "pre--icon", "paint-iconpost"}},
        {{"raster", "100%%", "%%u", "50%"}, {"raster", "100%", "%u", "50"}},
        {{"raster", "--file=%u"}, {"raster", "--file="}},
        {{"raster", ""}, {"raster", ""}},
    };
    for (const Case& each : cases) {
        // A word made only of a dropped code vanishes, but an empty word and "--file=" stay. "%%u"
        // becomes "%u" and is not expanded again.
        EXPECT_EQ(ExpandFieldCodes(each.words, kFields), each.expected)
            << ::testing::PrintToString(each.words);
    }
}

// The icon's two arguments stand for an icon that is there: an empty Icon= gives neither.
TEST(FieldCodesTest, AnEntryWithoutAnIconGivesNoIconArguments) {
    const EntryFields noIcon{"", "Raster Paint", ""};
    // Unlike %i, %k with an empty path still leaves its word, as an empty argument.
    EXPECT_EQ(ExpandFieldCodes({"raster", "%i", "%k"}, noIcon), (Words{"raster", ""}));
}

}  // namespace
}  // namespace platform::xdg
