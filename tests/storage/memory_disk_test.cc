// The disk in memory itself: what it keeps through a power loss, and how it
// fails what it is told to fail.
#include "memory_disk.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "files/file.h"
#include "files/file_buffers.h"
#include "files/file_platform.h"

namespace {

// All tests share the one disk that memoryDisk() returns, and the store's file calls run on it, so
// a test can write through those calls and then ask the disk what a power loss could leave.
class MemoryDiskTest : public testing::Test {
 protected:
  // Operation indexes given to failAt and loseAt count from this reset.
  void SetUp() override { memoryDisk().reset(); }

  // Every way the loss leaves the file: its bytes, or "-" when it is gone.
  static std::set<std::string> afterLoss(const std::string& name) {
    // A set, since several loss states can leave the same bytes.
    std::set<std::string> seen;
    memoryDisk().eachLossState(kEveryState, 1, [&](const DiskFiles& files) {
      const auto found = files.find(name);
      seen.insert(found == files.end() ? "-" : found->second);
    });
    return seen;
  }

  // With `sync` the bytes go through a FileWriter and finishFile, which leaves them synced;
  // without it they are written and closed only, so the emptying and the write stay pending.
  static bool writeFile(const char* name, const std::string& bytes, bool sync) {
    FileHandle file = openForWriting(name, Links::kRefuse, true);
    if (!file.isOpen()) return false;
    if (sync) {
      FileWriter writer(file);
      writeToFile(writer, bytes);
      return finishFile(writer);
    }
    return writeAllToFile(*file.platformFile(), bytes) && closeFile(file);
  }

  // 65536: up to this many states the disk visits each one and the seed plays no part. Beyond it
  // states are drawn, and the exact sets expected below could miss some.
  static constexpr std::uint64_t kEveryState = 1 << 16;
};

TEST_F(MemoryDiskTest, ASyncedWriteSurvivesALossAndAnUnsyncedOneMayNot) {
  memoryDisk().put("a", "old!");
  ASSERT_TRUE(writeFile("a", "new", false));
  EXPECT_EQ(memoryDisk().contents("a"), "new");
  // Neither kept gives "old!", the emptying alone "", both "new", and the write alone lands on the
  // first three old bytes: "new!".
  EXPECT_EQ(afterLoss("a"), (std::set<std::string>{"old!", "", "new", "new!"}))
      << "the emptying and the write are each kept or dropped";

  ASSERT_TRUE(writeFile("a", "newer", true));
  EXPECT_EQ(afterLoss("a"), std::set<std::string>{"newer"});
  EXPECT_EQ(memoryDisk().lossStates(), 1u);
}

TEST_F(MemoryDiskTest, ATornWriteIsCutAtASector) {
  memoryDisk().put("a", "");
  // 1124 bytes: the write can tear at 512 or 1024, or be dropped or kept whole.
  const std::string bytes(2 * kSectorSize + 100, 'x');
  ASSERT_TRUE(writeFile("a", bytes, false));
  std::set<std::size_t> sizes;
  for (const std::string& kept : afterLoss("a")) sizes.insert(kept.size());
  EXPECT_EQ(sizes, (std::set<std::size_t>{0, kSectorSize, 2 * kSectorSize, bytes.size()}));
}

TEST_F(MemoryDiskTest, ANameStaysMadeOrRemovedOnlyOnceTheFolderIsSynced) {
  // Set explicitly, so the result does not depend on the platform's own rules.
  memoryDisk().reset(FolderRules::kPosix);
  ASSERT_TRUE(writeFile("a", "x", true));
  EXPECT_EQ(afterLoss("a"), (std::set<std::string>{"-", "x"}));
  ASSERT_TRUE(syncWorkingDirectory());
  EXPECT_EQ(afterLoss("a"), std::set<std::string>{"x"});

  memoryDisk().put("b", "y");
  // The log's size is the index of the next operation, the remove, so one more is the folder's
  // sync.
  memoryDisk().failAt(memoryDisk().log().size() + 1, DiskError::kIo);  // the sync after it
  EXPECT_EQ(removeFile("b"), Removal::kRemoved);
  EXPECT_EQ(memoryDisk().contents("b"), std::nullopt);
  EXPECT_EQ(afterLoss("b"), (std::set<std::string>{"-", "y"}));
  EXPECT_EQ(removeFile("b"), Removal::kMissing);
}

TEST_F(MemoryDiskTest, AJournalKeepsTheFirstChangesOfTheFolderAndAFileSyncFlushesIt) {
  memoryDisk().reset(FolderRules::kJournaled);
  memoryDisk().put("a", "x");
  ASSERT_TRUE(writeFile("b", "y", false));
  ASSERT_EQ(removeFile("a"), Removal::kRemoved);
  std::set<std::string> seen;
  // Both names are looked at together, since afterLoss sees one name and could not show their
  // order.
  memoryDisk().eachLossState(kEveryState, 1, [&](const DiskFiles& files) {
    seen.insert(std::string(files.count("a") ? "a" : "") + (files.count("b") ? "b" : ""));
  });
  EXPECT_EQ(seen, (std::set<std::string>{"a", "ab", "b"})) << "never a gone before b is made";

  FileHandle file = openForReading("b", Links::kFollow);
  // Syncing b also makes the removal of a last, as the journal is flushed whole.
  ASSERT_TRUE(syncFile(*file.platformFile()));
  EXPECT_EQ(afterLoss("a"), std::set<std::string>{"-"});
}

TEST_F(MemoryDiskTest, FailsTheOperationItIsToldToAndLosesPowerWhereTold) {
  memoryDisk().put("a", "old");
  memoryDisk().failAt(1, DiskError::kNoSpace);  // the write after the open
  FileHandle file = openForWriting("a", Links::kFollow, false);
  ASSERT_TRUE(file.isOpen());
  EXPECT_FALSE(writeAllToFile(*file.platformFile(), "abcd"));
  EXPECT_EQ(memoryDisk().contents("a"), "ab") << "a full disk takes what fits";
  EXPECT_TRUE(writeAllToFile(*file.platformFile(), "cd"));
  // The open and both writes: the one that failed counts too.
  ASSERT_EQ(memoryDisk().log().size(), 3u);
  EXPECT_EQ(memoryDisk().log()[1].op, DiskOp::kWrite);
  EXPECT_EQ(memoryDisk().log()[1].name, "a");

  memoryDisk().loseAt(3);
  EXPECT_FALSE(syncFile(*file.platformFile()));
  EXPECT_FALSE(writeAllToFile(*file.platformFile(), "more"));
  EXPECT_TRUE(memoryDisk().powerLost());
  EXPECT_EQ(memoryDisk().contents("a"), "abcd");
  // Nothing was synced, so the emptying and both writes may all be dropped.
  EXPECT_EQ(afterLoss("a").count("old"), 1u);
  closeFile(file);

  memoryDisk().restart({{"a", "abcd"}});
  EXPECT_FALSE(memoryDisk().powerLost());
  EXPECT_EQ(memoryDisk().lossStates(), 1u);
}

}  // namespace
