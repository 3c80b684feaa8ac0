// Colour arrays of Material nodes: one GLfloat array of red, green, blue,
// alpha elements, declared in the header file and defined in the data file.
#include "appearance/appearance.h"
#include "base/run.h"

namespace meshcode {
namespace {

// Element i's colour: the default when the field gave none, the field's own
// colour while there is one, otherwise none (written as black).
const Point3* ElementColour(const Point3* colours, int colourCount, int i,
                            const Point3& defaultColour) {
    if (colourCount == 0) return &defaultColour;
    if (i < colourCount) return &colours[i];
    return nullptr;
}

[[nodiscard]] bool WriteElement(OutputFile& out, const Point3* colour, double alpha) {
    if (colour == nullptr) return WriteF(out, "0.0000, 0.0000, 0.0000, %5.4f", alpha);
    return WriteF(out, "%5.4f, %5.4f, %5.4f, %5.4f", colour->x, colour->y, colour->z, alpha);
}

// One row: a tab, one or two elements, a comma after every row but the last.
[[nodiscard]] bool WriteRow(OutputFile& out, const Point3* colours, int colourCount,
                            int elementCount, const double* transparency,
                            const Point3& defaultColour, int first) {
    if (!WriteText(out, "\t")) return false;
    const int end = first + 2 < elementCount ? first + 2 : elementCount;
    for (int i = first; i < end; ++i) {
        if (i > first && !WriteText(out, ", ")) return false;
        const Point3* colour = ElementColour(colours, colourCount, i, defaultColour);
        if (!WriteElement(out, colour, 1.0 - transparency[i])) return false;
    }
    return WriteText(out, end < elementCount ? ",\n" : "\n");
}

}  // namespace

ErrorCode WriteMaterialArray(Run& run, const Point3* colours, int colourCount, int elementCount,
                             const double* transparency, const Point3& defaultColour,
                             const std::string& name) {
    ErrorCode code = WriteCode(HeaderOut(run), "extern GLfloat %s[];\n", name.c_str());
    if (code != Ok) return code;
    OutputFile& data = DataOut(run);
    if (!WriteF(data, "GLfloat %s[]=\n{\n", name.c_str())) return data.failCode;
    for (int first = 0; first < elementCount; first += 2) {
        if (!WriteRow(data, colours, colourCount, elementCount, transparency, defaultColour,
                      first)) {
            return data.failCode;
        }
    }
    return WriteCode(data, "};\n");
}

}  // namespace meshcode
