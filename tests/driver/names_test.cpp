/*
 * Tests the pure text helpers that turn paths and times into the names and dates of the generated
 * files. An input path gives an object name, the object name gives three default output names, and
 * a header name gives its include guard. The helpers are called directly with strings, so no file
 * needs to exist.
 */
#include <gtest/gtest.h>

#include <string>

#include "driver/driver.h"
#include "support/test_support.h"

namespace meshcode {
namespace {

TEST(MakeObjectName, LettersAndDigitsOfTheFileTitle) {
    struct Row {
        const char* name;
        std::string path;
        std::string objectName;
    };
    // The first row traced: drive and directories go, then the extension, leaving "My Chair-2".
    // Dropping the blank and the dash gives "MyChair2", and the first letter is raised and the
    // rest lowered to "Mychair2".
    const Row rows[] = {
        {"drive, directory, blank and dash", "C:\\models\\My Chair-2.wrl", "Mychair2"},
        {"forward slashes", "models/sub.dir/CUBE.wrl", "Cube"},
        {"only the last period starts the extension", "a.b.c.wrl", "Abc"},
        {"no extension", "dir/teapot", "Teapot"},
        {"digit first", "3d_Model.wrl", "3dmodel"},
        {"nothing usable", "models/-_-.wrl", ""},
        {"extension only", ".wrl", ""},
        {"bytes above 127 are not letters", "caf\xc3\xa9.wrl", "Caf"},
        {"colon later in the name is no drive", "ab:c.wrl", "Abc"},
        {"long names are kept whole", std::string(300, 'x') + ".wrl", "X" + std::string(299, 'x')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MakeObjectName(row.path), row.objectName);
    }
}

TEST(MakeDefaultOutputNames, ObjectNameWithFixedEndings) {
    std::string names[3];
    MakeDefaultOutputNames("Mychair2", names);
    EXPECT_EQ(names[CodeFile], "Mychair2OGL.c");
    EXPECT_EQ(names[HeaderFile], "Mychair2Hdr.h");
    EXPECT_EQ(names[DataFile], "Mychair2Dat.c");
    // The array still holds the names of the call before, so this also shows that entries are
    // replaced, not appended to.
    MakeDefaultOutputNames("", names);
    EXPECT_EQ(names[CodeFile], "OGL.c");
    EXPECT_EQ(names[HeaderFile], "Hdr.h");
    EXPECT_EQ(names[DataFile], "Dat.c");
    const std::string longName(200, 'A');
    MakeDefaultOutputNames(longName, names);
    EXPECT_EQ(names[HeaderFile], longName + "Hdr.h");
}

TEST(StripDirectories, CutAfterTheLastSeparator) {
    struct Row {
        const char* name;
        std::string path;
        std::string stripped;
    };
    // Both kinds of slash count as separators in one path, so "a\b/c\d.h" is cut after its second
    // backslash.
    const Row rows[] = {
        {"no directory", "scene.wrl", "scene.wrl"},
        {"backslashes", "C:\\models\\chair.wrl", "chair.wrl"},
        {"forward slashes", "out/gl/Model.c", "Model.c"},
        {"mixed, the last one counts", "a\\b/c\\d.h", "d.h"},
        {"ends in a separator", "dir/", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(StripDirectories(row.path), row.stripped);
    }
}

TEST(MakeHeaderGuard, UpperCaseWithUnderscores) {
    EXPECT_EQ(MakeHeaderGuard("Mychair2Hdr.h"), "_MYCHAIR2HDR_H");
    EXPECT_EQ(MakeHeaderGuard("my head-file v2.hpp"), "_MY_HEAD_FILE_V2_HPP");
    EXPECT_EQ(MakeHeaderGuard(""), "_");
    // One underscore is the fixed prefix, one replaces the byte above 127 and one the period,
    // which makes three before the H.
    EXPECT_EQ(MakeHeaderGuard("\xe9.h"), "___H");
    EXPECT_EQ(MakeHeaderGuard(std::string(150, 'h')), "_" + std::string(150, 'H'));
}

TEST(MakeDateText, FixedEnglishFormWithLeadingZeros) {
    EXPECT_EQ(MakeDateText(testing::FixedClock()), "Sun Dec 20 14:03:09 2026");
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0, so these fields mean January 1999.
    time.tm_year = 1999 - 1900;
    time.tm_mon = 0;
    time.tm_mday = 3;
    time.tm_hour = 7;
    time.tm_min = 0;
    time.tm_sec = 5;
    time.tm_wday = 0;
    EXPECT_EQ(MakeDateText(time), "Sun Jan 03 07:00:05 1999");
    // The weekday is a separate field of std::tm and is changed together with the month: 3 July
    // 1999 was a Saturday.
    time.tm_mon = 6;
    time.tm_wday = 6;
    EXPECT_EQ(MakeDateText(time), "Sat Jul 03 07:00:05 1999");
}

}  // namespace
}  // namespace meshcode
