// What the storage tests share: every test runs in a fresh directory of its
// own, as the working directory, with its console output kept, and the
// files it puts there are read back byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "magic/field.h"
#include "magic_lists.h"
#include "scripted_console.h"
#include "storage/slot_line.h"
#include "storage/store_slot.h"

// The parts one after another. Built by appending because g++ 12 at -O3
// warns falsely (-Wrestrict) on "text" + a temporary std::string.
inline std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view part : parts) text += part;
  return text;
}

inline std::string emptySlot(int slot) { return slotLine(MagicField{}, slot); }

// A header and the eight empty slots: the file a player starts from.
inline std::string startingFile() {
  std::string file = "seryuka slots\n";
  for (int slot = 1; slot <= kSlotCount; ++slot) file += emptySlot(slot);
  return file;
}

inline MagicField someMagics() {
  MagicField field{};
  field[0] = 10;
  field[13] = 44;
  field[31] = 50;
  return field;
}

class StoreSlotTest : public testing::Test {
 protected:
  void SetUp() override {
    directory_ = makeDirectory();
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_);
  }

  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

  // Saves as the save dialogue does, and keeps what it would say of a
  // failure.
  bool store(int slot, const MagicField& field) {
    const StoreOutcome outcome = storeSlot(slot, field);
    if (outcome.problem) {
      output_ += runDialogue(
          "", [&outcome](Console& console) { writeSlotMessage(console, *outcome.problem); });
    }
    return outcome.stored;
  }

  static void put(const std::string& name, const std::string& contents) {
    std::ofstream(name, std::ios::binary) << contents;
  }

  static std::string contents(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

  static bool exists(const std::string& name) {
    return std::filesystem::exists(std::filesystem::symlink_status(name));
  }

  std::string output_;
  std::filesystem::path directory_;
  std::filesystem::path previous_;

 private:
  // A new directory in the temporary folder; a name already taken is
  // passed over.
  static std::filesystem::path makeDirectory() {
    std::random_device random;
    for (;;) {
      const std::filesystem::path path =
          std::filesystem::temp_directory_path() / ("store-" + std::to_string(random()));
      if (std::filesystem::create_directory(path)) return path;
    }
  }
};
