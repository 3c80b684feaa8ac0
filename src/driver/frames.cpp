// The fixed text that opens the three generated files and closes the code
// and header files. Names from the command line that go into a banner
// comment are written escaped; include lines take them as they are.
#include "base/run.h"
#include "driver/driver.h"

namespace meshcode {

namespace {

// Writes the fixed parts around the generated drawing code: a banner comment and preamble for each
// of the three files, then the ends of the drawing function and of the header's guard.
// WriteOpeningFrames must come before any generated text and WriteClosingFrames after it, with the
// same BannerInfo, because the closing undoes what the opening began: braces, pushed OpenGL state
// and #ifndef. Every step returns an ErrorCode, and the first one that is not Ok stops the rest
// and goes back to the caller.
constexpr const char* kBannerTop =
    "/*****************************************************************************";
constexpr const char* kBannerEnd =
    "*****************************************************************************/";
constexpr const char* kInsertEnd =
    "/*** End of insert *********************************************/";

// Lines 1 to 4 of every banner.
ErrorCode WriteBannerHead(OutputFile& out, const BannerInfo& banner, int fileIndex) {
    // Leaves the comment open; the caller adds its own lines and then kBannerEnd.
    ErrorCode code = WriteF(out, "%s\n", kBannerTop);
    if (code != Ok) return code;
    // The file index counts from 0 and the banner from 1, hence the + 1.
    return WriteComment(out,
                        "** %s - OpenGL C Code, File %d of 3\n"
                        "**\tGenerated on %s from \"%s\" by\n"
                        "**\t%s %s\n",
                        banner.outputNames[fileIndex].c_str(), fileIndex + 1,
                        banner.dateText.c_str(), banner.inputName.c_str(),
                        banner.programTitle.c_str(), kAttribution);
}

// The switches text is the one text that a line end follows directly.
ErrorCode WriteSwitchLines(OutputFile& out, const BannerInfo& banner) {
    if (banner.switchesText.empty()) {
        return WriteF(out, "**\tNo command line switches were applied.\n");
    }
    return WriteCommentBeforeLineEnd(out,
                                     "**\tThe following command line switches were applied:\n"
                                     "**\t%s\n",
                                     banner.switchesText.c_str());
}

// Without a centre no line is written, and that counts as success. The switch and centre lines go
// into the code file; the other two banners refer to it through WriteSeeLines.
ErrorCode WriteCentreLines(OutputFile& out, const BannerInfo& banner) {
    if (banner.centreText.empty()) return Ok;
    return WriteComment(out, "**\tThe following object center was subtracted:\n**\t%s\n",
                        banner.centreText.c_str());
}

ErrorCode WriteCodeOpening(OutputFile& out, const BannerInfo& banner, const char* filler) {
    ErrorCode code = WriteBannerHead(out, banner, CodeFile);
    if (code == Ok) code = WriteSwitchLines(out, banner);
    if (code == Ok) code = WriteCentreLines(out, banner);
    if (code != Ok) return code;
    // Closes the banner, then includes the generated header, which must come first because the
    // drawing function uses _CULL_FACE from it.
    code = WriteF(out, "%s\n\n#include <gl\\gl.h>\n#include \"%s\"\n\n", kBannerEnd,
                  banner.outputNames[HeaderFile].c_str());
    // What follows waits until the declarations that go before it are known.
    if (code == Ok && banner.holdsDrawing) code = HoldText(out);
    if (code != Ok) return code;
    // Opens the function and saves the server-side OpenGL state. The matching glPopAttrib and
    // closing brace come from WriteClosingFrames.
    code = WriteF(out, "void %s(void)\n{\n%sglPushAttrib(GL_ALL_ATTRIB_BITS);\n",
                  banner.drawFunctionName.c_str(), filler);
    if (code == Ok && banner.clientArrays) {
        // Vertex array state belongs to the client and is not covered by glPushAttrib, so it needs
        // a push of its own.
        code = WriteF(out, "%sglPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);\n", filler);
    }
    if (code != Ok) return code;
    const char* title = banner.programTitle.c_str();
    // One filler per line of output, seven in all, with the title after the first; a line added to
    // the text needs its filler added to the arguments.
    return WriteF(out,
                  "%s/*** The following lines have been inserted by %s ***/\n"
                  "%sglEnable(GL_NORMALIZE);\n"
                  "%sglCullFace(_CULL_FACE);\n"
                  "%sglEnable(GL_CULL_FACE);\n"
                  "%sglBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);\n"
                  "%sglEnable(GL_BLEND);\n"
                  "%s%s\n",
                  filler, title, filler, filler, filler, filler, filler, filler, kInsertEnd);
}

// Line 5 of the header and data banners.
ErrorCode WriteSeeLines(OutputFile& out, const BannerInfo& banner) {
    // Completes a banner begun by WriteBannerHead, with the blank line after it.
    ErrorCode code =
        WriteComment(out, "**\tSee %s for more details.\n", banner.outputNames[CodeFile].c_str());
    if (code != Ok) return code;
    return WriteF(out, "%s\n\n", kBannerEnd);
}

ErrorCode WriteHeaderOpening(OutputFile& out, const BannerInfo& banner) {
    ErrorCode code = WriteBannerHead(out, banner, HeaderFile);
    if (code == Ok) code = WriteSeeLines(out, banner);
    if (code != Ok) return code;
    const char* guard = banner.headerGuard.c_str();
    // The guard name goes in twice and must be the same both times, or the #ifndef would not stop
    // a second inclusion. The #endif is left to WriteClosingFrames, so declarations written in
    // between fall inside the guard.
    return WriteF(out,
                  "#ifndef %s\n#define %s\n\n#include <gl\\gl.h>\n\n"
                  "#define _CULL_FACE\tGL_BACK\n"
                  "#define _MAT_FACE\tGL_FRONT_AND_BACK\n\n"
                  "extern void %s(void);\n\n",
                  guard, guard, banner.drawFunctionName.c_str());
}

ErrorCode WriteDataOpening(OutputFile& out, const BannerInfo& banner) {
    ErrorCode code = WriteBannerHead(out, banner, DataFile);
    if (code == Ok) code = WriteSeeLines(out, banner);
    if (code != Ok) return code;
    // This file has no closing frame: nothing is opened here that needs an end.
    return WriteF(out, "#include <gl\\gl.h>\n#include \"%s\"\n\n",
                  banner.outputNames[HeaderFile].c_str());
}

}  // namespace

ErrorCode WriteOpeningFrames(OutputStreams& streams, const BannerInfo& banner,
                             const char* baseFiller) {
    // A failure in the code file leaves the header and data files without their openings.
    ErrorCode code = WriteCodeOpening(streams.file[CodeFile], banner, baseFiller);
    if (code == Ok) code = WriteHeaderOpening(streams.file[HeaderFile], banner);
    if (code == Ok) code = WriteDataOpening(streams.file[DataFile], banner);
    return code;
}

ErrorCode WriteClosingFrames(OutputStreams& streams, const BannerInfo& banner,
                             const char* baseFiller) {
    const char* filler = baseFiller;
    // The disables mirror the enables of the opening. Cull face and blend function are not reset
    // by name; glPopAttrib brings back their earlier values.
    ErrorCode code =
        WriteF(streams.file[CodeFile],
               "%s/*** The following lines have been inserted by %s ***/\n"
               "%sglDisable(GL_BLEND);\n"
               "%sglDisable(GL_CULL_FACE);\n"
               "%sglDisable(GL_NORMALIZE);\n"
               "%s%s\n",
               filler, banner.programTitle.c_str(), filler, filler, filler, filler, kInsertEnd);
    // Must test the same flag as the opening, since a pop without its push is an OpenGL stack
    // underflow.
    if (code == Ok && banner.clientArrays) {
        code = WriteF(streams.file[CodeFile], "%sglPopClientAttrib();\n", filler);
    }
    if (code == Ok) code = WriteF(streams.file[CodeFile], "%sglPopAttrib();\n}\n", filler);
    if (code != Ok) return code;
    // Written last, as it ends the guarded part of the header.
    return WriteF(streams.file[HeaderFile], "\n#endif /* %s */\n", banner.headerGuard.c_str());
}

}  // namespace meshcode
