// What the storage tests share: every test runs in a fresh directory of its
// own, as the working directory, with its console output kept, and the
// files it puts there are read back byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files.h"
#include "magic/field.h"
#include "magic_lists.h"
#include "scripted_console.h"
#include "slot_io/slot_dialogue.h"
#include "storage/slot_line.h"
#include "storage/store_slot.h"
#include "texts.h"

// Something put where a save makes its copy, before the save.
struct Plant {
  const char* what;
  void (*plant)();
};

// What only this platform's file system can put there (links, pipes);
// defined beside the platform's own storage tests.
std::vector<Plant> platformPlants();

class StoreSlotTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(directory_.path.empty()) << "no scratch directory";
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(directory_.path);
  }

  void TearDown() override { std::filesystem::current_path(previous_); }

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

  static void put(const std::string& name, const std::string& text) {
    ASSERT_TRUE(writeWholeFile(name, text)) << name;
  }

  // The file's bytes, or nullopt when there is no such file.
  static std::optional<std::string> contents(const std::string& name) { return fileContents(name); }

  static bool exists(const std::string& name) {
    return std::filesystem::exists(std::filesystem::symlink_status(name));
  }

  std::string output_;

 private:
  ScratchDirectory directory_;
  std::filesystem::path previous_;
};
