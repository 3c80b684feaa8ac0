// Ground floor: error codes, the options the command line gave, indentation
// fillers, the output writer and the reporting of messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Lets the compiler check printf-like calls against their format, where it
// can. MinGW's "printf" means the Microsoft run-time's dialect; the
// formats here follow the standard one.
#if defined(__MINGW32__)
#define MESHCODE_PRINTF(f, a) __attribute__((format(gnu_printf, f, a)))
#elif defined(__GNUC__)
#define MESHCODE_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define MESHCODE_PRINTF(f, a)
#endif

namespace meshcode {

struct Run;

// Every step returns one of these; the number is also the exit status.
enum [[nodiscard]] ErrorCode : unsigned char{
    Ok = 0,
    Found = 1,  // the number scanner's "found"; never ends a run
    OpenFailed = 2,
    SyntaxError = 3,
    BadHeader = 4,
    Unsupported = 5,
    WorkArrayFull = 6,
    ReadError = 7,
    CodeWriteError = 8,
    DataWriteError = 9,
    HeaderWriteError = 10,
    OutOfMemory = 11,
    UnexpectedEof = 12,
    TellFailed = 13,
    SeekFailed = 14,
};
constexpr int kErrorCodeCount = SeekFailed + 1;

enum class CentreMode : unsigned char { None, Given, Computed };

struct Options {
    bool debugOutput = false;
    CentreMode centreMode = CentreMode::None;
    double centre[3] = {0.0, 0.0, 0.0};  // x, y, z given by -cx, -cy, -cz
    bool reverseFaces = false;
    bool reverseNormals = false;
    bool includeTransforms = false;
    bool vertexArrays = false;    // faces and lines as vertex arrays
    bool wholeScene = false;      // primitive shapes, USE and Switch whichChild
    int indentStep = -1;          // -1: one TAB per level, else 0..7 blanks
    int indentBase = -1;          // -1: one TAB, else 0..7 blanks
    std::string appliedSwitches;  // as the banner names them
};

// Letters and digits of the input file name, lower case, first upper case.
using ObjectName = std::string;

// ---- indentation fillers ------------------------------------------------

// Entries 0..kFillerCount-1; a shape at the deepest scope level still gets
// its vertex lines one entry deeper. Deeper lines take the last entry.
constexpr int kFillerCount = 101;

struct Fillers {
    char* block = nullptr;  // all entries, each with its terminator
    const char* entry[kFillerCount] = {};
    std::size_t length[kFillerCount] = {};  // of each entry, so hot lines need no strlen
    int shift = 0;  // the depth that writes at entry 0 (a function drawn for a USE)
};

ErrorCode BuildFillers(Run& run, int indentBase, int indentStep);
void ReleaseFillers(Run& run);
const char* Filler(const Run& run, int depth);
// The same entry with its length.
std::string_view FillerText(const Run& run, int depth);

// ---- output files -------------------------------------------------------

// 64 KB stays in a core's cache; 1 MB pieces were measured no faster.
constexpr std::size_t kOutputBufferSize = 1 << 16;

// One generated file. Text is gathered in our own buffer and handed to the
// (unbuffered) FILE in large pieces; the first failed hand-over marks the
// file failed for good, so a failure that shows only at flush still counts.
struct OutputFile {
    FILE* file = nullptr;
    bool failed = false;
    ErrorCode failCode = Ok;  // 8, 10 or 9: what a failed write reports
    std::size_t used = 0;
    char* buffer = nullptr;
    // -1: writes go out; otherwise they are accepted and dropped, and the
    // number says who muted the file (the Switch of an unchosen child).
    int mutedBy = -1;
    FILE* heldBack = nullptr;      // the real file while `file` holds text back (HoldText)
    std::uint64_t handedOver = 0;  // bytes passed to `file` so far
    // Set while the text goes to a temporary that is to replace `target`.
    std::string temporary;
    std::string target;
};

inline bool IsMuted(const OutputFile& out) { return out.mutedBy >= 0; }

enum OutputIndex { CodeFile = 0, HeaderFile = 1, DataFile = 2 };

struct OutputStreams {
    OutputFile file[3];
};

// The writers of generated text. Each returns Ok, or the file's code (8, 10
// or 9) once the file has failed.
//
// printf-like writer. Understands %s %c %d %ld %% and the width/precision
// forms the converter writes (%5.4f, %4.4d, %2.2d, %3.3d, %*.*s); it formats
// doubles exactly as printf does.
ErrorCode WriteF(OutputFile& out, const char* format, ...) MESHCODE_PRINTF(2, 3);
ErrorCode WriteText(OutputFile& out, std::string_view text);
// The exact fixed notation of the writer, with 0 to 9 decimals, computed
// without a 128-bit compiler type: the writer's own form on compilers that
// have none, and checked against printf on every host. Writes at most 32
// characters; returns their number, or 0 for values of 2^63 and more,
// infinities and NaN.
std::size_t FormatFixedPortable(char* text, double value, int precision);
// The hot line of the drawing code, "<filler><call>(x, y, z);\n" with each
// value as "%5.4f", written without interpreting a format.
// The lengths come with the texts, so a line costs no strlen.
ErrorCode WriteVectorCall(OutputFile& out, std::string_view filler, std::string_view call, double x,
                          double y, double z);
// `count` values as "%5.4f" separated by ", " into `text`, which has room
// for kValueRoom bytes per value; the length, or 0 when a value is beyond
// the fast form (2^63 and more, infinities, NaN) and nothing is usable.
constexpr std::size_t kValueRoom = 34;
std::size_t FormatValues(char* text, const double* values, int count);
// `lead`, then `count` values as "%5.4f" separated by ", ": one row of a
// vertex array, without its line end.
ErrorCode WriteValueRow(OutputFile& out, const char* lead, const double* values, int count);
// Bytes written so far, in the buffer or handed over.
inline std::uint64_t BytesWritten(const OutputFile& out) { return out.handedOver + out.used; }
// Flushes our buffer into the FILE; the file's code once it has failed.
ErrorCode FlushOutput(OutputFile& out);
// Opens `path` for writing; OpenFailed when it cannot be opened, OutOfMemory
// when its buffer cannot be had.
ErrorCode OpenOutputFile(OutputFile& out, const char* path, ErrorCode failCode);
// Flushes and closes; the file's code when any write, the flush or the close
// failed. Does nothing (and returns Ok) for a file that is not open.
ErrorCode CloseOutputFile(OutputFile& out);

// The two halves of every open: a fresh record with its buffer, then its
// FILE (nullptr gives the buffer back and is OpenFailed).
ErrorCode PrepareOutputFile(OutputFile& out, ErrorCode failCode);
ErrorCode AttachOutputFile(OutputFile& out, FILE* file);
// Opens `path` for writing so that a failed run leaves the file as it was:
// a regular file, or one that does not exist yet, is written into a new
// temporary in the same folder (through a symbolic link, in the folder of the
// file it names), which CommitOutputFile puts in its place; anything else (a
// device, a FIFO) is written directly. OpenFailed when the file exists and
// may not be written, or when the temporary cannot be created; OutOfMemory
// as for OpenOutputFile.
ErrorCode OpenReplacingOutput(OutputFile& out, const char* path, ErrorCode failCode);
// After CloseOutputFile: the temporary replaces its file, keeping the file's
// permission bits. The file's code when it cannot; Ok for a direct file.
ErrorCode CommitOutputFile(OutputFile& out);
// After CloseOutputFile: the temporary is removed, the file stays as it was.
void DiscardOutputFile(OutputFile& out);
// A file for reading and writing that is gone once closed; nullptr (errno
// set) when none can be made.
FILE* OpenTemporaryFile();
// A temporary file as an output: text kept out of the way until it is
// appended to another output. `failCode` when no temporary file can be made.
ErrorCode OpenTemporaryOutput(OutputFile& out, ErrorCode failCode);
// Appends everything written to the temporary output `from` to `to`, and
// closes `from`: `to`'s code when writing fails, `from`'s when reading back
// fails. A `from` that is not open appends nothing.
ErrorCode AppendOutput(OutputFile& to, OutputFile& from);
// From now on the text written to `out` is held back in a temporary file,
// behind what was written so far; the file's code when none can be made.
ErrorCode HoldText(OutputFile& out);
// Writing goes to the real file again; the text held back is handed over
// in `held`, a temporary output to append later (not open when nothing was
// held).
ErrorCode ReleaseHeldText(OutputFile& out, OutputFile& held);

// WriteF for a line that holds a C comment: every %s argument is text
// from the input or the command line inside that comment, and is written so
// that it can neither end the comment nor start the next line: carriage
// returns and line feeds become blanks, and a blank goes between a "*" and a
// "/" that stand next to each other, in either order. Fillers and fixed
// words pass unchanged; a "/*" of the format itself must not be a %s.
ErrorCode WriteComment(OutputFile& out, const char* format, ...) MESHCODE_PRINTF(2, 3);
// WriteComment for a text that a line end follows directly: backslashes
// become blanks too, and "??/" becomes "?? /", so no line splice can form.
ErrorCode WriteCommentBeforeLineEnd(OutputFile& out, const char* format, ...) MESHCODE_PRINTF(2, 3);

// ---- messages -----------------------------------------------------------

// Where messages go. Help text and the computed centre go to `out` too.
struct Reporter {
    FILE* out = nullptr;    // progress lines
    FILE* err = nullptr;    // diagnostics
    bool progress = false;  // progress lines are written (-d)
};

// Diagnostic on standard error.
void Report(const Reporter& report, const char* format, ...) MESHCODE_PRINTF(2, 3);
// Progress line on standard output, only with -d.
void Progress(const Reporter& report, const char* format, ...) MESHCODE_PRINTF(2, 3);

// ---- input positions ----------------------------------------------------

// A byte position in a file; 64 bits wide on every platform, so inputs
// beyond 2 GiB convert where `long` has 32 bits (Windows).
using FilePosition = std::int64_t;

// The stream's position, or -1 when it cannot tell (a pipe).
FilePosition TellPosition(FILE* stream);
// Moves to `position` from the start; false when the stream cannot.
bool SeekPosition(FILE* stream, FilePosition position);
// Moves by `offset` from the current position; false when the stream cannot.
bool SeekRelative(FILE* stream, FilePosition offset);

// ---- input cursors ------------------------------------------------------

// The input is read in blocks of up to kInputBlockSize bytes. After a move
// away from what a cursor holds, the first read takes kInputFirstRead bytes
// and each further one twice as many, so a short visit elsewhere (a USE
// read again) reads little, and a long run of lines reads large blocks.
constexpr std::size_t kInputBlockSize = 1 << 17;
constexpr std::size_t kInputFirstRead = 1 << 12;
// At least this many bytes (or the rest of the input) lie in one piece
// ahead of a line's start: a line piece and a look at the token after it.
constexpr std::size_t kInputLookAhead = 512;

// Bytes of the input from `start` on, as read.
struct InputBlock {
    std::unique_ptr<char[]> bytes;  // kInputBlockSize + kInputLookAhead, made when first used
    FilePosition start = -1;        // -1: holds nothing
    std::size_t used = 0;
    std::size_t nextRead = kInputFirstRead;
    bool reachedEnd = false;  // a read found the end of the input right after `used`
};

// One read handle on the input. It keeps two blocks: a move to a position
// in either costs no read, so going back after a visit elsewhere is free.
struct InputCursor {
    FILE* file = nullptr;
    bool seekable = false;          // false for a pipe: no position, no moves
    bool ended = false;             // the last line read found the end of the input
    bool failed = false;            // a read failed
    FilePosition filePosition = 0;  // where `file` stands
    InputBlock block[2];
    int current = 0;
    std::size_t next = 0;  // the reading position in the current block
};

// A fresh cursor reading `file` (which it closes) from where it stands;
// nullptr when `file` is nullptr or no memory is left (the file is then
// closed). The cursor buffers: `file` may as well be unbuffered.
InputCursor* OpenInputCursor(FILE* file);
void CloseInputCursor(InputCursor* cursor);
// Makes at least `wanted` bytes (fewer only at the end of the input or
// after a failed read) lie in one piece from the reading position, and
// returns how many do.
std::size_t InputAhead(InputCursor* cursor, std::size_t wanted);
inline const char* InputText(const InputCursor* cursor) {
    return cursor->block[cursor->current].bytes.get() + cursor->next;
}
// The next piece of a line as fgets reads it: up to 255 bytes, ending after
// the first line feed, with a terminator; its length, 0 at the end of the
// input (then `ended` is set) or after a failed read (the buffer is empty).
std::size_t ReadLinePiece(InputCursor* cursor, char* buffer);
inline bool InputEnded(const InputCursor* cursor) { return cursor->ended; }
inline bool InputFailed(const InputCursor* cursor) { return cursor->failed; }
// Line feeds among the next `count` bytes, which are read; fewer are read
// at the end of the input.
std::int64_t CountLineFeeds(InputCursor* cursor, FilePosition count);
// The input's size; the cursor keeps its position. -1 when it cannot tell.
FilePosition InputSize(InputCursor* cursor);
// The position of the next byte read, or -1 for a pipe.
FilePosition TellPosition(const InputCursor* cursor);
// Moves to `position` from the start, which clears `ended`; false when the
// cursor cannot move (a pipe).
bool SeekPosition(InputCursor* cursor, FilePosition position);

// A new empty file, open for writing and reading, that no other file names;
// `path` receives its name, to open it again and to remove it. nullptr when
// none can be made.
FILE* CreateScratchFile(std::string& path);

// Whole-scene mode reads a laid-out copy of the input. From `copyLine` on,
// the copy's lines stand for the input's lines from `originalLine` on, one
// for one, up to the next mark (lines counted from 1).
struct LineMark {
    std::int64_t copyLine;
    std::int64_t originalLine;
};
// The marks (16 bytes each, 256 MiB in all) of one laid-out copy, one where
// the copy's lines stop running in step with the input's (a comment or blank
// line dropped, a line split or joined); one more ends the run with
// WorkArrayFull.
constexpr std::size_t kLineMarkCeiling = std::size_t{1} << 24;
// Bytes of one word or quoted string of the input in whole-scene mode; one
// more ends the run with WorkArrayFull.
constexpr std::size_t kTokenCeiling = std::size_t{1} << 26;
// Nodes open at once in the laid-out copy (each keeps its keyword); one more
// ends the run with WorkArrayFull.
constexpr std::size_t kOpenNodeCeiling = std::size_t{1} << 20;
struct LineMarks {
    std::vector<LineMark> marks;
    std::size_t ceiling = kLineMarkCeiling;      // of `marks`
    std::size_t tokenCeiling = kTokenCeiling;    // bytes of one word or string
    std::size_t nodeCeiling = kOpenNodeCeiling;  // nodes open at once
    std::int64_t refusedLine = 0;  // input line where the layout stopped at a ceiling; 0: none
};

// ---- work array ---------------------------------------------------------

constexpr int kWorkArrayCapacity = 100000;  // doubles
// The most numbers a growing work array holds (1 GiB), together with the
// lists kept from it that are still alive (points and normals of open
// levels): a longer list is refused with WorkArrayFull before the memory runs
// out.
constexpr int kWorkArrayCeiling = 1 << 27;

// Indices of one face or polyline in whole-scene mode, the ending -1
// included (each of its buffers then holds 256 MiB); a longer one ends the
// run with WorkArrayFull.
constexpr int kFaceCeiling = 1 << 26;

// DEFs one scene may record in whole-scene mode (each keeps some 130
// bytes: 256 MiB at most); one more ends the run with WorkArrayFull.
constexpr long kDefinitionCeiling = 1L << 21;
// Functions written for USE'd nodes in whole-scene mode (each kept in a map
// of some 100 bytes); one more ends the run with WorkArrayFull.
constexpr int kUseFunctionCeiling = 1 << 21;
// Material nodes whose arrays a USE may name in whole-scene mode (each kept
// in a map of some 50 bytes: 400 MiB at most); one more ends the run with
// WorkArrayFull.
constexpr long kMaterialBlockCeiling = 1L << 23;

// Plain blocks (std::malloc, std::realloc, std::free): growing one need not
// copy it, and a grown work array can become a block of points as it is.
// AllocateBlock and ResizeBlock give nullptr when no memory is left (a
// block to be resized stays as it was); ReleaseBlock takes nullptr.
void* AllocateBlock(std::size_t bytes);
void* ResizeBlock(void* block, std::size_t bytes);
void ReleaseBlock(void* block);

// The work array's block is a plain block.
struct FreeNumbers {
    void operator()(double* numbers) const { ReleaseBlock(numbers); }
};

// The numbers that lists are read into. When it `grows` (whole-scene mode),
// a list that fills it doubles it, up to kWorkArrayCeiling; otherwise such a
// list is refused.
struct WorkArray {
    std::unique_ptr<double[], FreeNumbers> numbers;  // capacity doubles
    int capacity = 0;
    int ceiling = kWorkArrayCeiling;  // of a growing array and the lists kept from it
    int kept = 0;                     // numbers in blocks of points made from lists, still alive
    bool grows = false;
    bool vrmlLists = false;  // "[ ]" is empty, a field name ends a list (whole-scene mode)
};

// Allocates kWorkArrayCapacity numbers, unless already done; OutOfMemory when
// they cannot be had.
ErrorCode PrepareWorkArray(WorkArray& work);
// The numbers a growing array may hold: its ceiling less the numbers kept.
inline int WorkArrayLimit(const WorkArray& work) { return work.ceiling - work.kept; }
// Doubles the array (at most to its limit), keeping its numbers;
// WorkArrayFull at the limit, OutOfMemory when the larger one cannot be
// had (the old one stays).
ErrorCode GrowWorkArray(WorkArray& work);
// Grows the array until it holds `count` numbers; the codes of GrowWorkArray.
ErrorCode ReserveWorkArray(WorkArray& work, int count);
// Hands the block over, `count` numbers long, and takes a fresh one of
// kWorkArrayCapacity; nullptr (and the array as it was) when no memory is
// left. The block is released with std::free.
double* TakeWorkArrayBlock(WorkArray& work, int count);

}  // namespace meshcode
