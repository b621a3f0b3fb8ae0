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
#include "slot_io/slot_messages.h"
#include "storage/save.h"
#include "storage/slot_line.h"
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
  void SetUp() override { ASSERT_FALSE(directory_.path().empty()) << "no scratch directory"; }

  // Saves as the save dialogue does, and keeps what it says unless that is
  // the plain 書き込みました.
  bool store(int slot, const MagicField& field) {
    const StoreOutcome outcome = storeSlot(slot, field);
    const std::string said = storeOutcomeText(outcome);
    if (said != storeOutcomeText(StoreOutcome{})) output_ += said;
    return stored(outcome);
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
  InScratchDirectory directory_;
};
