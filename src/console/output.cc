/*
 * Output ends in emit, which sends bytes either to the capture string or to stdout; texts pass
 * through encodeText first, numbers and raw bytes do not. The encoding and the capture target are
 * shared by the whole file, so a change to either holds for later calls.
 */
#include "console/output.h"

#include <cstdio>
#include <sstream>

namespace {

ConsoleEncoding outputEncoding = ConsoleEncoding::kShiftJis;
std::string* captureSink = nullptr;

void emit(std::string_view bytes) {
  if (captureSink != nullptr) {
    captureSink->append(bytes);
    return;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

}  // namespace

void openConsoleOutput() {
  // Static, because stdout goes on using it after this function returns.
  static char buffer[1 << 16];
  std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
  setOutputEncoding(detectConsoleEncoding());
}

void setOutputEncoding(ConsoleEncoding encoding) { outputEncoding = encoding; }

void captureOutput(std::string* sink) { captureSink = sink; }

void writeText(std::string_view utf8) { emit(encodeText(utf8, outputEncoding)); }

void writeBytes(std::string_view raw) { emit(raw); }

void writeLineEnd() {
  emit("\n");
  flushOutput();
}

void writeLine(std::string_view utf8) {
  writeText(utf8);
  writeLineEnd();
}

void writeNumber(long long value) { emit(std::to_string(value)); }

void writeDouble(double value) {
  std::ostringstream text;
  text << value;
  emit(text.str());
}

void flushOutput() {
  if (captureSink == nullptr) std::fflush(stdout);
}
