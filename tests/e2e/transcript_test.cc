// Plays every transcript in transcripts/ against the built program, in each
// of its encodings, and compares every byte the program writes.
//
// With SERYUKA_WINDOWS_PROGRAM naming seryuka.exe (and SERYUKA_WINE64 and
// WINEPREFIX set), it plays them against the Windows program under wine
// instead: in Shift-JIS, the one encoding there, once with the answers'
// lines ending in "\n" and once in "\r\n", as an answer file from Notepad.
//
// With SERYUKA_WEB_PROGRAM naming the web build's seryuka.js, it plays them
// against that module under node (web/node.js, with SERYUKA_NODE naming
// node): in UTF-8, the one encoding of the page's terminal.
#include "transcript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "program.h"

namespace {

struct TranscriptCase {
  std::string path;
  ConsoleEncoding encoding;
  LineEnds inputLineEnds = LineEnds::kNewline;
};

// Names the case by its file when a test fails, instead of dumping bytes.
// GoogleTest looks the printer up by this name.
// NOLINTNEXTLINE(readability-identifier-naming)
void PrintTo(const TranscriptCase& test, std::ostream* out) { *out << test.path; }

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? "" : value;
}

const std::string& windowsProgram() {
  static const std::string path = environmentValue("SERYUKA_WINDOWS_PROGRAM");
  return path;
}

bool playingWindows() { return !windowsProgram().empty(); }

const std::string& webProgram() {
  static const std::string path = environmentValue("SERYUKA_WEB_PROGRAM");
  return path;
}

bool playingWeb() { return !webProgram().empty(); }

std::vector<std::string> programCommand() {
  if (playingWeb()) {
    return {environmentValue("SERYUKA_NODE"), SERYUKA_WEB_SOURCES "/node.js", webProgram()};
  }
  if (!playingWindows()) return {programPath()};
  return {environmentValue("SERYUKA_WINE64"), windowsProgram()};
}

std::vector<std::string> programEnvironmentFor(ConsoleEncoding encoding) {
  if (!playingWindows()) {
    return programEnvironment(encoding == ConsoleEncoding::kUtf8 ? "C.UTF-8" : "C");
  }
  return {"PATH=/usr/bin:/bin", "WINEPREFIX=" + environmentValue("WINEPREFIX"), "WINEDEBUG=-all"};
}

std::vector<TranscriptCase> casesOnWindows(const std::string& path,
                                           const std::vector<ConsoleEncoding>& encodings) {
  if (std::find(encodings.begin(), encodings.end(), ConsoleEncoding::kShiftJis) ==
      encodings.end()) {
    return {};
  }
  return {{path, ConsoleEncoding::kShiftJis, LineEnds::kNewline},
          {path, ConsoleEncoding::kShiftJis, LineEnds::kCrLf}};
}

std::vector<TranscriptCase> allCases() {
  std::vector<std::string> paths;
  for (const auto& entry : std::filesystem::directory_iterator(SERYUKA_TRANSCRIPTS)) {
    if (entry.path().extension() == ".txt") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<TranscriptCase> cases;
  for (const std::string& path : paths) {
    // A transcript that does not parse still gets its cases, to report why.
    std::vector<ConsoleEncoding> encodings = {ConsoleEncoding::kShiftJis, ConsoleEncoding::kUtf8};
    std::string text, error;
    if (readWholeFile(path, text)) {
      if (const auto transcript = parseTranscript(text, &error)) encodings = transcript->encodings;
    }
    if (playingWindows()) {
      for (TranscriptCase& test : casesOnWindows(path, encodings)) cases.push_back(test);
      continue;
    }
    if (playingWeb()) {
      if (std::find(encodings.begin(), encodings.end(), ConsoleEncoding::kUtf8) != encodings.end())
        cases.push_back({path, ConsoleEncoding::kUtf8});
      continue;
    }
    for (const ConsoleEncoding encoding : encodings) cases.push_back({path, encoding});
  }
  return cases;
}

std::string caseName(const testing::TestParamInfo<TranscriptCase>& info) {
  std::string name = std::filesystem::path(info.param.path).stem().string();
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
  name += info.param.encoding == ConsoleEncoding::kUtf8 ? "_utf8" : "_cp932";
  if (info.param.inputLineEnds == LineEnds::kCrLf) name += "_crlf";
  return name;
}

class TranscriptTest : public testing::TestWithParam<TranscriptCase> {};

TEST_P(TranscriptTest, ProgramWritesExactlyTheTranscript) {
  const TranscriptCase& test = GetParam();
  std::string text, error;
  ASSERT_TRUE(readWholeFile(test.path, text)) << test.path;
  const std::optional<Transcript> transcript = parseTranscript(text, &error);
  ASSERT_TRUE(transcript) << test.path << ": " << error;

  ScratchDirectory directory;
  ASSERT_FALSE(directory.path.empty());
  for (const auto& [name, body] : transcript->files) {
    ASSERT_TRUE(writeWholeFile(directory.path + "/" + name, renderFileBody(body))) << name;
  }
  const ProgramRun run =
      runProgram(programCommand(), directory.path, programEnvironmentFor(test.encoding),
                 renderBody(transcript->input, test.encoding, test.inputLineEnds));
  const bool utf8 = test.encoding == ConsoleEncoding::kUtf8;
  const TranscriptBody& output = playingWindows() && transcript->windowsOutput
                                     ? *transcript->windowsOutput
                                 : playingWeb() && transcript->webOutput ? *transcript->webOutput
                                 : utf8 && transcript->utf8Output        ? *transcript->utf8Output
                                                                         : transcript->output;

  EXPECT_FALSE(run.timedOut) << "the program did not end";
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitStatus, transcript->status);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output, renderBody(output, test.encoding));
  for (const auto& [name, body] : transcript->expectedFiles) {
    std::string contents;
    EXPECT_TRUE(readWholeFile(directory.path + "/" + name, contents)) << name << " is missing";
    EXPECT_EQ(contents, renderFileBody(body)) << "in " << name;
  }
  for (const std::string& name : transcript->missingFiles) {
    EXPECT_FALSE(std::filesystem::exists(directory.path + "/" + name)) << name << " is there";
  }
}

INSTANTIATE_TEST_SUITE_P(Transcripts, TranscriptTest, testing::ValuesIn(allCases()), caseName);

}  // namespace
