// The names of a Material's colour arrays, made here for the Material that
// writes them and for the shapes that draw with them.
#include <cstdio>

#include "appearance/appearance.h"

namespace meshcode {

namespace {

struct ColourArrayRow {
    const char* stem;       // the name before the object name and block number
    const char* parameter;  // of glMaterialfv
};

constexpr ColourArrayRow kColourArrayRows[] = {
    {"ambMat", "GL_AMBIENT"},
    {"diffMat", "GL_DIFFUSE"},
    {"specMat", "GL_SPECULAR"},
    {"emissMat", "GL_EMISSION"},
};
static_assert(sizeof kColourArrayRows / sizeof kColourArrayRows[0] == kColourArrays,
              "one row per colour array");

std::string ObjectBlock(const std::string& objectName, int block) {
    char number[16];
    std::snprintf(number, sizeof number, "%4.4d", block);
    return objectName + number;
}

}  // namespace

std::string MaterialBlockName(const std::string& objectName, int block) {
    return "Mat" + ObjectBlock(objectName, block);
}

std::string ColourArrayName(const std::string& objectName, ColourArray array, int block) {
    return kColourArrayRows[array].stem + ObjectBlock(objectName, block);
}

std::string ColourArrayLineStart(const std::string& objectName, ColourArray array, int block) {
    return std::string("glMaterialfv(_MAT_FACE, ") + kColourArrayRows[array].parameter + ", " +
           ColourArrayName(objectName, array, block);
}

ErrorCode WriteColourArrayLines(OutputFile& out, const char* filler, const std::string& objectName,
                                int block, const std::string& after) {
    for (int array = 0; array < kColourArrays; ++array) {
        const std::string start =
            ColourArrayLineStart(objectName, static_cast<ColourArray>(array), block);
        ErrorCode code = WriteF(out, "%s%s%s);\n", filler, start.c_str(), after.c_str());
        if (code != Ok) return code;
    }
    return Ok;
}

}  // namespace meshcode
