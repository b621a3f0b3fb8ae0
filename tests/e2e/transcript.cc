/*
 * Turns the text of a transcript into a Transcript and its bodies back into bytes. The parser
 * walks the lines with one pointer to the current body: a header line moves it, and each line
 * after that is unescaped into the body it points to. Bodies keep converted text and raw bytes in
 * separate pieces, so rendering can convert the one and copy the other. The first malformed line
 * ends the parse with a reason in the caller's error string.
 */
#include "transcript.h"

#include <sstream>

#include "console/platform.h"
#include "texts.h"

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Text arrives one byte at a time, so neighbours of the same kind are joined into one piece.
// Without that, a multi-byte UTF-8 character would reach convertText in fragments.
void append(TranscriptBody& body, bool raw, std::string_view bytes) {
  if (body.pieces.empty() || body.pieces.back().raw != raw) body.pieces.push_back({raw, ""});
  body.pieces.back().bytes.append(bytes);
}

// Adds one line of a body, with its newline unless it ends in a lone \.
bool appendLine(TranscriptBody& body, const std::string& line, std::string* error) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      append(body, false, std::string_view(&line[i], 1));
      continue;
    }
    if (i + 1 == line.size()) return true;  // the line goes on without a newline
    if (line[i + 1] == '\\') {
      append(body, true, "\\");
      ++i;
      continue;
    }
    // Both digits must be on the line. For \x8e the byte is 8 * 16 + 14 = 142, and i += 3 with the
    // loop's own step passes all four characters.
    if (line[i + 1] == 'x' && i + 3 < line.size() && hexValue(line[i + 2]) >= 0 &&
        hexValue(line[i + 3]) >= 0) {
      const char byte = static_cast<char>(hexValue(line[i + 2]) * 16 + hexValue(line[i + 3]));
      append(body, true, std::string_view(&byte, 1));
      i += 3;
      continue;
    }
    *error = "unknown escape in line: " + line;
    return false;
  }
  append(body, false, "\n");
  return true;
}

std::optional<std::vector<ConsoleEncoding>> parseEncodings(const std::string& names) {
  std::vector<ConsoleEncoding> encodings;
  std::istringstream words(names);
  for (std::string name; words >> name;) {
    if (name == "cp932") {
      encodings.push_back(ConsoleEncoding::kShiftJis);
    } else if (name == "utf8") {
      encodings.push_back(ConsoleEncoding::kUtf8);
    } else {
      return std::nullopt;
    }
  }
  return encodings;
}

// Finds the body a section header introduces; nullptr for a header that
// has no body or is unknown.
TranscriptBody* openSection(Transcript& transcript, const std::string& kind,
                            const std::string& argument, bool* known) {
  *known = true;
  if (kind == "input") return &transcript.input;
  if (kind == "output" && argument.empty()) return &transcript.output;
  // emplace() makes the variant present even if no lines follow, so an empty section still counts
  // as given; a repeated one starts afresh, while a repeated plain output section adds to the
  // first.
  if (kind == "output" && argument == "windows") return &transcript.windowsOutput.emplace();
  if (kind == "output" && argument == "utf8") return &transcript.utf8Output.emplace();
  if (kind == "output" && argument == "web") return &transcript.webOutput.emplace();
  // The pointer holds only until the vector grows again, which takes another header, and that
  // header replaces the pointer.
  if (kind == "file") return &transcript.files.emplace_back(argument, TranscriptBody{}).second;
  if (kind == "expect-file") {
    return &transcript.expectedFiles.emplace_back(argument, TranscriptBody{}).second;
  }
  if (kind == "expect-missing") {
    transcript.missingFiles.push_back(argument);
    return nullptr;
  }
  if (kind == "status") {
    transcript.status = std::stoi(argument);
    return nullptr;
  }
  if (kind == "encodings") {
    const auto encodings = parseEncodings(argument);
    // An unknown name and an empty list both fall through to the unknown-section error.
    if (encodings && !encodings->empty()) {
      transcript.encodings = *encodings;
      return nullptr;
    }
  }
  *known = false;
  return nullptr;
}

}  // namespace

std::optional<Transcript> parseTranscript(const std::string& text, std::string* error) {
  Transcript transcript;
  TranscriptBody* body = nullptr;
  bool inHeader = true;
  for (const std::string& line : linesOf(text)) {
    // Tested before any body handling, so a body line that must start this way needs an escape,
    // such as \x2d for its first dash.
    if (line.rfind("--- ", 0) == 0) {
      inHeader = false;
      const std::string rest = line.substr(4);
      const std::size_t space = rest.find(' ');
      const std::string kind = rest.substr(0, space);
      // Only the first space splits, so a file name may contain spaces.
      const std::string argument = space == std::string::npos ? "" : rest.substr(space + 1);
      bool known = false;
      body = openSection(transcript, kind, argument, &known);
      if (!known) {
        *error = "unknown section: " + line;
        return std::nullopt;
      }
      continue;
    }
    if (inHeader) {
      if (!line.empty() && line[0] != '#') {
        *error = "text before the first section: " + line;
        return std::nullopt;
      }
      continue;
    }
    // Blank lines may follow a section without a body, but inside a body each one adds a newline.
    if (body == nullptr) {
      if (line.empty()) continue;
      *error = "text in a section without a body: " + line;
      return std::nullopt;
    }
    if (!appendLine(*body, line, error)) return std::nullopt;
  }
  return transcript;
}

std::string renderBody(const TranscriptBody& body, ConsoleEncoding encoding, LineEnds lineEnds) {
  std::string bytes;
  for (const TranscriptBody::Piece& piece : body.pieces) {
    if (piece.raw) {
      bytes += piece.bytes;
      continue;
    }
    for (const char c : convertText(piece.bytes, encoding)) {
      // Added after conversion and to text pieces only, so a raw \x0a gets no carriage return.
      if (c == '\n' && lineEnds == LineEnds::kCrLf) bytes += '\r';
      bytes += c;
    }
  }
  return bytes;
}

std::string renderFileBody(const TranscriptBody& body) {
  return renderBody(body, ConsoleEncoding::kUtf8);
}
