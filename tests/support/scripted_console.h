// A console over a script of typed bytes, writing into a string: any
// dialogue runs on it exactly as on the program's own console.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"

// From a pipe the whole script is at hand at once. As a terminal, the
// script is what the player types after each prompt has shown: a read gives
// one line, as a terminal does, and nothing is typed ahead to be dropped.
class ScriptedDevice final : public ConsoleDevice {
 public:
  explicit ScriptedDevice(std::string input, bool interactive = false)
      : input_(std::move(input)), interactive_(interactive) {}

  std::ptrdiff_t read(char* buffer, std::size_t size) override;
  bool interactive() const override { return interactive_; }
  void dropTypedAhead() override { events += "drop;"; }
  bool write(std::string_view bytes) override;

  std::string output;       // every byte written, as flushed
  std::string events;       // "write;" per flush and "drop;" per drop, in order
  bool failWrites = false;  // a device that can no longer be written to

 private:
  std::string input_;
  std::size_t position_ = 0;
  bool interactive_;
};

struct ScriptedConsole {
  explicit ScriptedConsole(std::string input, ConsoleEncoding encoding = ConsoleEncoding::kUtf8,
                           bool interactive = false)
      : device(std::move(input), interactive), console(device, encoding) {}

  ScriptedDevice device;
  Console console;
};

// Runs the dialogue on a console over `input` until it returns or the input
// ends, and gives everything it wrote (UTF-8 unless asked otherwise).
std::string runDialogue(const std::string& input, const std::function<void(Console&)>& dialogue,
                        ConsoleEncoding encoding = ConsoleEncoding::kUtf8);
