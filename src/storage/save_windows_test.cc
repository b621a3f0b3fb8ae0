// What a save meets only on Windows: read-only files, other instances
// holding the files open, other programs holding them a moment.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "files/file.h"
#include "save_fixture.h"
#include "storage/file_layout.h"
#include "storage/save.h"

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

// Another program that opens the name whenever it is there, sharing reads
// only, and holds it 300 ms at a time, as virus scanners, indexers and sync
// clients do; it looks again 100 ms after it lets go.
class NameHolder {
 public:
  explicit NameHolder(const char* name)
      : thread_([this, name] {
          while (!stop_) {
            const HANDLE handle = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle == INVALID_HANDLE_VALUE) {
              Sleep(1);
              continue;
            }
            ++holds_;
            Sleep(kHold);
            CloseHandle(handle);
            Sleep(kGap);
          }
        }) {}
  ~NameHolder() { stop(); }
  NameHolder(const NameHolder&) = delete;
  NameHolder& operator=(const NameHolder&) = delete;

  // Lets go for good; how many times it held the name.
  int stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return holds_;
  }

 private:
  static constexpr DWORD kHold = 300;
  static constexpr DWORD kGap = 100;

  std::atomic<bool> stop_{false};
  std::atomic<int> holds_{0};
  std::thread thread_;
};

TEST_F(StoreSlotTest, SavesGoThroughWhileAnotherProgramHoldsEitherFileAMoment) {
  constexpr int kSaves = 6;
  for (const char* held : {"tempfiled.tmp", "magicfield.dat"}) {
    put("magicfield.dat", startingFile());
    std::string expected = startingFile();
    NameHolder holder(held);
    for (int slot = 1; slot <= kSaves; ++slot) {
      MagicField field{};
      field[static_cast<std::size_t>(slot)] = slot + 10;
      EXPECT_TRUE(store(slot, field)) << held << ", slot " << slot << ": " << output_;
      expected.replace(expected.find(emptySlot(slot)), emptySlot(slot).size(),
                       slotLine(field, slot));
    }
    EXPECT_GT(holder.stop(), 0) << held << " was never held";
    EXPECT_EQ(output_, "") << held;
    EXPECT_EQ(contents("magicfield.dat"), expected) << held;
    EXPECT_FALSE(exists("tempfiled.tmp")) << held;
  }
}

// A hold that never ends: the retries give up after their two seconds or
// so, with the message of the step, and nothing is lost.
TEST_F(StoreSlotTest, AFileHeldForGoodStopsTheSaveAfterTheRetries) {
  const struct {
    const char* held;
    const char* message;
  } cases[] = {
      {"tempfiled.tmp", "tempfiled.tmpが開けません Error02\n"},
      {"magicfield.dat", "magicfield.datが開けません Error03\n"},
  };
  for (const auto& c : cases) {
    put("magicfield.dat", startingFile());
    put("tempfiled.tmp", startingFile());  // a spare the save may overwrite
    const HANDLE holder = CreateFileA(c.held, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE) << c.held;
    output_.clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store(1, someMagics())) << c.held;
    const auto took = std::chrono::steady_clock::now() - start;
    CloseHandle(holder);
    EXPECT_EQ(output_, c.message) << c.held;
    EXPECT_GE(took, std::chrono::milliseconds(1500)) << c.held;
    EXPECT_LT(took, std::chrono::seconds(20)) << c.held;
    EXPECT_EQ(contents("magicfield.dat"), startingFile()) << c.held;
    EXPECT_EQ(contents("tempfiled.tmp"), startingFile()) << c.held;
  }
}

}  // namespace
