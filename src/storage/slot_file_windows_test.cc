// What a save meets only on Windows: read-only files, other instances
// holding the files open, device names.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "storage/slot_file.h"
#include "storage/store_slot.h"
#include "storage/store_slot_fixture.h"

// Links need a privilege a test cannot count on, and there are no named
// pipes in a folder: the portable plants are all there are.
std::vector<Plant> platformPlants() { return {}; }

namespace {

void setReadOnly(const char* name, bool readOnly) {
  using std::filesystem::perms;
  std::filesystem::permissions(
      name, perms::owner_write,
      readOnly ? std::filesystem::perm_options::remove : std::filesystem::perm_options::add);
}

TEST_F(StoreSlotTest, AReadOnlyFileIsNeitherEmptiedNorLost) {
  put("magicfield.dat", startingFile());
  setReadOnly("magicfield.dat", true);
  EXPECT_FALSE(store(2, someMagics()));
  EXPECT_EQ(output_, "magicfield.datが開けません Error03\n");
  EXPECT_EQ(contents("magicfield.dat"), startingFile());

  // Once it may be written again, the copy left behind is the file's own
  // lines and the save goes through.
  setReadOnly("magicfield.dat", false);
  ASSERT_TRUE(store(2, someMagics()));
  std::string expected = startingFile();
  expected.replace(expected.find(emptySlot(2)), emptySlot(2).size(), slotLine(someMagics(), 2));
  EXPECT_EQ(contents("magicfield.dat"), expected);
  EXPECT_FALSE(exists("tempfiled.tmp"));
}

TEST_F(StoreSlotTest, AnotherInstanceReadingTheFileDoesNotStopASave) {
  put("magicfield.dat", startingFile());
  // A load waiting at its prompt keeps the file open for reading.
  const FileHandle reader = openForReading(kSlotFileName, Links::kFollow);
  ASSERT_TRUE(reader.isOpen());
  ASSERT_TRUE(store(4, someMagics()));
  EXPECT_NE(contents("magicfield.dat"), startingFile());
  EXPECT_FALSE(exists("tempfiled.tmp"));

  // And a file open for writing can still be read by another.
  FileHandle writer = openForWriting(kSlotFileName, Links::kFollow, false);
  ASSERT_TRUE(writer.isOpen());
  EXPECT_TRUE(openForReading(kSlotFileName, Links::kFollow).isOpen());
}

TEST(SlotFile, ADeviceIsNoSlotFile) {
  EXPECT_FALSE(openForReading("NUL", Links::kFollow).isOpen());
  EXPECT_FALSE(openForWriting("NUL", Links::kRefuse, true).isOpen());
}

}  // namespace
