/*
 * Plays a script of bytes as console input and gathers what the dialogue writes until it returns
 * or the script runs out.
 */
#include "scripted_console.h"

#include <algorithm>

std::ptrdiff_t ScriptedDevice::read(char* buffer, std::size_t size) {
  std::size_t count = std::min(size, input_.size() - position_);
  if (interactive_) {
    const std::size_t lineEnd = input_.find('\n', position_);
    // As a terminal, "ab\ncd" gives 3 bytes first, then 2. Once the script is used up the count is
    // 0, the end of input.
    if (lineEnd != std::string::npos) count = std::min(count, lineEnd + 1 - position_);
  }
  input_.copy(buffer, count, position_);
  position_ += count;
  return static_cast<std::ptrdiff_t>(count);
}

bool ScriptedDevice::write(std::string_view bytes) {
  events += "write;";
  if (failWrites) return false;
  output += bytes;
  return true;
}

std::string runDialogue(const std::string& input, const std::function<void(Console&)>& dialogue,
                        ConsoleEncoding encoding) {
  ScriptedConsole scripted(input, encoding);
  try {
    dialogue(scripted.console);
  } catch (const EndOfInput&) {
    // The script is over: the dialogue was asking for more.
  }
  // Text still held by the console reaches the device only now.
  flush(scripted.console);
  return scripted.device.output;
}
