/*
 * Runs whole saves against real files in the working directory and judges them by what is left
 * there: the bytes of magicfield.dat and whether tempfiled.tmp still exists. The fixture's store()
 * tells success as a bool, and the messages gather in output_ across saves, so a test that saves
 * repeatedly either clears it or expects the texts joined. Slot lines used to build expected files
 * include their line end.
 */
#include "storage/save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "files/file.h"
#include "save_fixture.h"
#include "storage/file_layout.h"

namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

TEST_F(StoreSlotTest, ReplacesOnlyTheSlotsLineAndRemovesTheCopy) {
  put("magicfield.dat", startingFile());
  ASSERT_TRUE(store(3, someMagics()));
  std::string expected = startingFile();
  const std::string old = emptySlot(3);
  expected.replace(expected.find(old), old.size(), slotLine(someMagics(), 3));
  EXPECT_EQ(contents("magicfield.dat"), expected);
  EXPECT_FALSE(exists("tempfiled.tmp"));
  EXPECT_EQ(output_, "");

  ASSERT_TRUE(store(3, someMagics()));  // the same save again changes nothing
  EXPECT_EQ(contents("magicfield.dat"), expected);
}

TEST_F(StoreSlotTest, CopiesEveryOtherLineByteForByte) {
  const std::string longLine(3 * kMegabyte + 17, 'x');  // far beyond any buffer
  // Mixes bytes that are not valid UTF-8, a NUL and a CR LF. The NUL is added as a char, since a
  // literal holding it would be cut off there when made into a string.
  const std::string header = std::string("\x82\xA0 \xFF\xFE") + '\0' + " header\r\n";
  std::string before = header;
  for (int slot = 1; slot <= kSlotCount; ++slot)
    before += slot == 2 ? longLine + "\n" : emptySlot(slot);
  before += "line 9\r\n\n" + longLine + "\n" + std::string(1, '\0') + "\n";
  put("magicfield.dat", before + "no line end");

  ASSERT_TRUE(store(8, someMagics()));
  std::string expected = before + "no line end\n";
  const std::string old = emptySlot(8);
  expected.replace(expected.find(old), old.size(), slotLine(someMagics(), 8));
  EXPECT_EQ(contents("magicfield.dat"), expected);
}

TEST_F(StoreSlotTest, ReplacesALongSlotLineAndALastLineWithoutLineEnd) {
  // The old slot 1 line may arrive in many pieces: the new line is written at the first and the
  // rest are dropped, so a line written twice or a piece let through would show here.
  put("magicfield.dat", "h\n" + std::string(5 * kMegabyte, ' ') + "\nrest");
  ASSERT_TRUE(store(1, MagicField{}));
  EXPECT_EQ(contents("magicfield.dat"), "h\n" + emptySlot(1) + "rest\n");

  // copyLines gives the copy the missing line end, so old slot 2 is a complete line when it is
  // replaced and none of its text trails the new one.
  put("magicfield.dat", "h\n" + emptySlot(1) + "old slot 2 without line end");
  ASSERT_TRUE(store(2, someMagics()));
  EXPECT_EQ(contents("magicfield.dat"), "h\n" + emptySlot(1) + slotLine(someMagics(), 2));
}

TEST_F(StoreSlotTest, CompletesAFileTooShortForTheSlot) {
  const struct {
    std::string before;
    int slot;
    std::string after;
  } cases[] = {
      {"", 1, joined({"\n", slotLine(someMagics(), 1)})},
      {"", 3, joined({"\n", emptySlot(1), emptySlot(2), slotLine(someMagics(), 3)})},
      {"header", 2, joined({"header\n", emptySlot(1), slotLine(someMagics(), 2)})},
      {"header\nmine\n", 4,
       joined({"header\nmine\n", emptySlot(2), emptySlot(3), slotLine(someMagics(), 4)})},
      {"header\n", 1, joined({"header\n", slotLine(someMagics(), 1)})},
  };
  for (const auto& c : cases) {
    put("magicfield.dat", c.before);
    ASSERT_TRUE(store(c.slot, someMagics())) << c.before;
    EXPECT_EQ(contents("magicfield.dat"), c.after) << "slot " << c.slot << " of " << c.before;
  }
  EXPECT_EQ(output_, "");
}

// A copy of the file as it is, or an empty one, which holds no lines: what
// a save that failed at once leaves, as on a full disk.
TEST_F(StoreSlotTest, OverwritesALeftoverCopyOfTheFileAsItIsOrAnEmptyOne) {
  const std::string withoutEnd = startingFile() + "last";
  for (const std::string& leftover : {withoutEnd, withoutEnd + "\n", std::string()}) {
    put("magicfield.dat", withoutEnd);
    put("tempfiled.tmp", leftover);
    // Slot 5 is already empty, so saving an empty list changes only the missing last line end,
    // whichever leftover was there.
    ASSERT_TRUE(store(5, MagicField{}));
    EXPECT_EQ(contents("magicfield.dat"), withoutEnd + "\n");
    EXPECT_FALSE(exists("tempfiled.tmp"));
  }
  EXPECT_EQ(output_, "");
}

TEST_F(StoreSlotTest, LeavesALeftoverThatDiffersAndTheFileUntouched) {
  // The leftovers below are, in turn, short of the last line, one line end longer than copyLines
  // would make it, one byte too long, and of equal length with other first bytes.
  const std::string file = startingFile() + "last";
  // Each of these may be the only whole copy an interrupted save left.
  for (const std::string& leftover :
       {startingFile(), file + "\n\n", file + "x", "other" + file.substr(5)}) {
    put("magicfield.dat", file);
    put("tempfiled.tmp", leftover);
    output_.clear();
    EXPECT_FALSE(store(1, someMagics()));
    EXPECT_EQ(
        output_,
        "tempfiled.tmpが残っています Error08\n"
        "前回の書き込みが中断されたようです。確認して不要ならtempfiled.tmpを削除してください\n");
    EXPECT_EQ(contents("magicfield.dat"), file);
    EXPECT_EQ(contents("tempfiled.tmp"), leftover);
  }
}

TEST_F(StoreSlotTest, NeverWritesThroughWhatStandsWhereTheCopyGoes) {
  put("magicfield.dat", startingFile());
  put("elsewhere", "not mine\n");
  // A hard link shares the file's bytes, so emptying it to write the copy would empty
  // magicfield.dat itself.
  std::vector<Plant> plants = {
      {"a hard link to the file",
       [] { std::filesystem::create_hard_link("magicfield.dat", "tempfiled.tmp"); }},
      {"a directory", [] { std::filesystem::create_directory("tempfiled.tmp"); }},
  };
  for (const Plant& plant : platformPlants()) plants.push_back(plant);
  for (const Plant& plant : plants) {
    plant.plant();
    output_.clear();
    EXPECT_FALSE(store(1, someMagics())) << plant.what;
    EXPECT_EQ(output_, "tempfiled.tmpが開けません Error02\n") << plant.what;
    EXPECT_EQ(contents("magicfield.dat"), startingFile()) << plant.what;
    EXPECT_EQ(contents("elsewhere"), "not mine\n") << plant.what;
    EXPECT_FALSE(exists("missing")) << plant.what;
    // Removes a link itself, not its target, so the next plant finds the name free.
    std::filesystem::remove("tempfiled.tmp");
  }
}

TEST_F(StoreSlotTest, AFileThatCannotBeReadIsNotTouched) {
  EXPECT_FALSE(store(1, someMagics()));  // no file at all
  std::filesystem::create_directory("magicfield.dat");
  EXPECT_FALSE(store(1, someMagics()));
  EXPECT_EQ(output_,
            "magicfield.datが読み込めません Error06\n"
            "magicfield.datが読み込めません Error06\n");
  EXPECT_FALSE(exists("tempfiled.tmp"));
}

}  // namespace

// Another save holds the lock: here, this test's own handle, which the
// save's handle must respect as it does another program's.
TEST_F(StoreSlotTest, WaitsForASaveThatHoldsTheLockOrLeavesTheFileAsItWas) {
  put("magicfield.dat", startingFile());
  {
    const SavingFile other = openForSaving("magicfield.dat");
    ASSERT_EQ(other.lock, LockResult::kLocked);
    EXPECT_FALSE(store(1, someMagics()));
    EXPECT_EQ(output_, "magicfield.datは他のプログラムが使用中です Error09\n");
    EXPECT_EQ(contents("magicfield.dat"), startingFile());
    EXPECT_FALSE(exists("tempfiled.tmp"));
  }

  output_.clear();
  FileHandle other = openForReading("magicfield.dat", Links::kFollow);
  ASSERT_EQ(lockFile(other, LockKind::kShared), LockResult::kLocked);
  std::thread reader([&other] {
    // A quarter of the wait leaves the save time to get the lock before it gives up.
    std::this_thread::sleep_for(kLockWait / 4);
    unlockFile(other);
  });
  // EXPECT, not ASSERT: an early return would destroy the thread before its join, which ends the
  // whole test program.
  EXPECT_TRUE(store(1, someMagics()));
  reader.join();
  EXPECT_EQ(output_, "");
  EXPECT_TRUE(contains(contents("magicfield.dat").value_or(""), slotLine(someMagics(), 1)));
}
