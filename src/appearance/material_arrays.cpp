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

ErrorCode WriteElement(OutputFile& out, const Point3* colour, double alpha) {
    if (colour == nullptr) return WriteF(out, "0.0000, 0.0000, 0.0000, %5.4f", alpha);
    return WriteF(out, "%5.4f, %5.4f, %5.4f, %5.4f", colour->x, colour->y, colour->z, alpha);
}

// One row: a tab, one or two elements, a comma after every row but the last.
ErrorCode WriteRow(OutputFile& out, const Point3* colours, int colourCount, int elementCount,
                   const double* transparency, const Point3& defaultColour, int first) {
    ErrorCode code = WriteText(out, "\t");
    const int end = first + 2 < elementCount ? first + 2 : elementCount;
    for (int i = first; i < end && code == Ok; ++i) {
        if (i > first) code = WriteText(out, ", ");
        const Point3* colour = ElementColour(colours, colourCount, i, defaultColour);
        if (code == Ok) code = WriteElement(out, colour, 1.0 - transparency[i]);
    }
    if (code != Ok) return code;
    return WriteText(out, end < elementCount ? ",\n" : "\n");
}

}  // namespace

ErrorCode WriteMaterialArray(Run& run, const Point3* colours, int colourCount, int elementCount,
                             const double* transparency, const Point3& defaultColour,
                             const std::string& name) {
    ErrorCode code = WriteF(HeaderOut(run), "extern GLfloat %s[];\n", name.c_str());
    if (code != Ok) return code;
    OutputFile& data = DataOut(run);
    code = WriteF(data, "GLfloat %s[]=\n{\n", name.c_str());
    for (int first = 0; first < elementCount && code == Ok; first += 2) {
        code =
            WriteRow(data, colours, colourCount, elementCount, transparency, defaultColour, first);
    }
    if (code != Ok) return code;
    return WriteF(data, "};\n");
}

}  // namespace meshcode
