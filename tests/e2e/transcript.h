// Transcripts: a readable file per scripted session, holding the answers a
// player types, what the program must write in reply, and the files around
// the run.
//
//   # comments, at the top only
//   --- file magicfield.dat      a file put in place before the run
//   --- input                    what is typed, one answer per line
//   --- output                   everything the program writes
//   --- output windows           the same for the Windows program, where it
//                                differs (its C library draws other turns)
//   --- output utf8              the same for the UTF-8 run, where it differs
//                                (a table padded for a UTF-8 terminal)
//   --- output web               the same for the web build, where it differs
//   --- status 0                 its exit status (0 when not given)
//   --- expect-file NAME         a file's whole content after the run
//   --- expect-missing NAME      a file that must not exist after the run
//   --- encodings cp932          run in one encoding only (default: both)
//
// In a body, \xNN is one raw byte, never converted; \\ is a backslash; and
// a line ending in a lone \ loses its newline (an output that ends in a
// prompt, a file whose last line has no line end). Output and input text is
// UTF-8 and is converted to Shift-JIS for the Shift-JIS run; file bodies
// are bytes as they stand.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text/encoding.h"

// A body: runs of text with raw bytes between them.
struct TranscriptBody {
  struct Piece {
    bool raw = false;
    std::string bytes;
  };
  std::vector<Piece> pieces;
};

struct Transcript {
  std::vector<std::pair<std::string, TranscriptBody>> files;
  TranscriptBody input;
  TranscriptBody output;
  std::optional<TranscriptBody> windowsOutput;
  std::optional<TranscriptBody> utf8Output;
  std::optional<TranscriptBody> webOutput;
  int status = 0;
  std::vector<std::pair<std::string, TranscriptBody>> expectedFiles;
  std::vector<std::string> missingFiles;
  std::vector<ConsoleEncoding> encodings = {ConsoleEncoding::kShiftJis, ConsoleEncoding::kUtf8};
};

// Parses a transcript; nullopt with a reason in *error when it is malformed.
std::optional<Transcript> parseTranscript(const std::string& text, std::string* error);

enum class LineEnds { kNewline, kCrLf };

// The bytes of a body: text converted to the encoding, raw bytes as they are.
// With kCrLf each newline of the text is "\r\n", as Notepad writes lines.
std::string renderBody(const TranscriptBody& body, ConsoleEncoding encoding,
                       LineEnds lineEnds = LineEnds::kNewline);

// The bytes of a file body: everything as it stands.
std::string renderFileBody(const TranscriptBody& body);
