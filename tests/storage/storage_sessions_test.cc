// Many sessions on one magicfield.dat at once, as when a player keeps two
// terminals open in one folder or runs a scripted session several times
// together: saves take turns, loads never see a save half way, no save is
// said to be written that the disk does not hold, and a lock held too long
// by another program is said rather than waited out. All of it on a local
// disk, again with the rules of other file systems that a preloaded library
// gives it, and on real FUSE mounts where the machine has them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/file.h"
#include "magic_lists.h"
#include "program.h"
#include "skip_or_fail.h"
#include "storage/file_layout.h"
#include "storage/slot_line.h"
#include "texts.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kBusy = "magicfield.datは他のプログラムが使用中です Error09\n";

constexpr int kSavers = 7;   // each saves its own slot, 1 to 7
constexpr int kLoaders = 4;  // each loads slot 1 while it is saved
// Fewer under the sanitizers, which slow every session (CMakeLists.txt).
constexpr int kRounds = SERYUKA_SESSION_ROUNDS;

// What slot `slot` holds before the sessions start. Two of its numbers take three characters, so
// that every save makes the file shorter, as a file system that ignores O_TRUNC would show.
MagicField oldList(int slot) {
  MagicField field{};
  field[static_cast<std::size_t>(slot) + 7] = 100;
  field[static_cast<std::size_t>(slot) + 8] = 100;
  return field;
}

// What the session saving into `slot` sets and saves: places `slot` and 32.
MagicField newList(int slot) {
  MagicField field{};
  field[static_cast<std::size_t>(slot) - 1] = 10;
  field[kPlaceCount - 1] = 50;
  return field;
}

std::string saveInput(int slot) {
  const std::string place = std::to_string(slot);
  return "S\nM\n" + place + "\n10\ny\n32\n50\ny\nE\n.\nI\nO\n" + place + "\ny\n";
}

// Loads slot 1, shows it, and declines.
const std::string kLoadSlot1 = "I\nI\n1\nv\nn\n";

// A header of odd bytes, and after slot 8 a line long enough that a copy
// takes several reads and writes, and a last line without a line end.
const std::string kHeader = "seryuka slots \xFF\xFE\r\n";
const std::string kTail =
    "after slot 8\n" + std::string(std::size_t{200} << 10, 'z') + "\nno line end";

// The file with slots 1 to `savedUpTo` holding their new lists, the rest
// their old ones; before any save, the tail lacks its last line end.
std::string slotFile(int savedUpTo) {
  std::string file = kHeader;
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    file += slotLine(slot <= savedUpTo ? newList(slot) : oldList(slot), slot);
  }
  return file + kTail + (savedUpTo > 0 ? "\n" : "");
}

// A FUSE file system mounted for the test.
enum class Mount { kNone, kRclone, kRcloneCached, kBindfs };

// The file system the program meets: the local disk, the local disk under
// the rules of another that the preloaded library gives it, or a real mount.
struct FileSystem {
  const char* name;
  const char* rules = nullptr;  // for the preloaded library
  Mount mount = Mount::kNone;
  bool oneWay = false;        // it cannot read and write through one open file
  bool refusesNames = false;  // a name just removed cannot be made again for a while
};

const FileSystem kLocal{"local"};
// NFS whose lock service is gone: every lock is ENOLCK, so saves and loads
// go on unlocked.
const FileSystem kNfs{"nfs", "nfs"};
const FileSystem kSmb{"smb", "smb"};
// Some FUSE file systems answer a non-blocking read with EAGAIN.
const FileSystem kFuse{"fuse", "fuse"};
// A cloud drive without a write cache, which uploads a file open both ways
// empty.
const FileSystem kOneWay{"one_way", "one-way", Mount::kNone, true};
// A file system that ignores O_TRUNC.
const FileSystem kNoTruncate{"no_truncate", "no-truncate"};
// WebDAV.
const FileSystem kSlowNames{"slow_names", "slow-names", Mount::kNone, false, true};
const FileSystem kRcloneMount{"rclone", nullptr, Mount::kRclone, true};
const FileSystem kRcloneCachedMount{"rclone_cached", nullptr, Mount::kRcloneCached};
const FileSystem kBindfsMount{"bindfs", nullptr, Mount::kBindfs};

const std::string kOneWayNotice =
    "このフォルダ(キャッシュなしのクラウドドライブなど)では、"
    "ファイルを読み書き両方で開くと中身が消えることがあります\n"
    "(rcloneのマウントなら --vfs-cache-mode writes を付けてください)\n";

const std::string kCopyRefused = "tempfiled.tmpが開けません Error02\n";

std::vector<std::string> environmentUnder(const FileSystem& fileSystem,
                                          std::vector<std::string> environment) {
  if (fileSystem.rules == nullptr) return environment;
  environment.push_back(std::string("LD_PRELOAD=") + SERYUKA_FILE_SYSTEM_RULES);
  environment.push_back(std::string("SERYUKA_FILE_SYSTEM_RULES=") + fileSystem.rules);
  // A sanitizer runtime loaded as a library of its own would refuse to come
  // after the preloaded one.
  addSanitizerOption(environment, "verify_asan_link_order=0");
  return environment;
}

// The program run as runSeryuka runs it, after `prefix`, on the file system.
ProgramRun runUnder(const FileSystem& fileSystem, const ScratchDirectory& directory,
                    const std::string& input, std::vector<std::string> prefix = {}) {
  const std::vector<std::string> environment =
      environmentUnder(fileSystem, seryukaEnvironment(prefix));
  prefix.push_back(programPath());
  return runProgram(prefix, directory.path, environment, input);
}

std::string slotFilePath(const ScratchDirectory& directory) {
  return directory.path + "/magicfield.dat";
}

// The program's output for the input on the file, run alone on a local
// disk.
std::string aloneOutput(const std::string& file, const std::string& input) {
  ScratchDirectory directory;
  EXPECT_TRUE(writeWholeFile(slotFilePath(directory), file));
  return runSeryuka(directory, input).output;
}

// What a save says on the file system, run alone.
std::string aloneSaveOutput(const FileSystem& fileSystem, int slot) {
  std::string output = aloneOutput(slotFile(0), saveInput(slot));
  EXPECT_TRUE(contains(output, kSaved)) << output;
  if (fileSystem.oneWay) output.replace(output.find(kSaved), kSaved.size(), kSaved + kOneWayNotice);
  return output;
}

// Where the sessions run: a scratch directory, with a FUSE file system
// mounted over it when asked, its files kept in another.
class Folder {
 public:
  explicit Folder(Mount mount) {
    if (mount == Mount::kNone) return;
    reason_ = mountOver(mount);
    mounted_ = reason_.empty();
  }
  ~Folder() {
    if (mounted_)
      runSh("fusermount3 -u '" + place_.path + "' || fusermount3 -uz '" + place_.path + "'");
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const ScratchDirectory& directory() const { return place_; }
  // Why the mount could not be made; empty when it was, or none was asked.
  const std::string& reason() const { return reason_; }

 private:
  static ProgramRun runSh(const std::string& command) {
    return runProgram({"/bin/sh", "-c", command + " </dev/null >/dev/null 2>&1"}, "/",
                      {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "HOME=/tmp"}, "");
  }

  std::string mountOver(Mount mount) {
    if (access("/dev/fuse", R_OK | W_OK) != 0) return "no usable /dev/fuse";
    const Tool& tool = mount == Mount::kBindfs ? kBindfs : kRclone;
    for (const Tool* needed : {&tool, &kFusermount}) {
      if (std::string whyNot = whyNoTool(*needed); !whyNot.empty()) return whyNot;
    }
    const std::string over = "'" + files_.path + "' '" + place_.path + "'";
    const std::string command =
        mount == Mount::kBindfs
            ? "bindfs " + over
            : "rclone mount --config /dev/null --daemon " + over +
                  (mount == Mount::kRcloneCached
                       ? " --vfs-cache-mode writes --cache-dir '" + cache_.path + "'"
                       : "");
    if (runSh(command).exitStatus != 0) return command + " failed";
    // Mounted once the folder lies on another device than its parent.
    for (int tries = 0; tries < 100; ++tries) {
      struct stat inner {};
      struct stat outer {};
      if (stat(place_.path.c_str(), &inner) == 0 &&
          stat((place_.path + "/..").c_str(), &outer) == 0 && inner.st_dev != outer.st_dev) {
        return "";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return command + " did not mount within 10 s";
  }

  ScratchDirectory files_, cache_, place_;
  bool mounted_ = false;
  std::string reason_;
};

// Runs the programs all at once, each from a thread of its own.
std::vector<ProgramRun> runTogether(const ScratchDirectory& directory,
                                    const std::vector<std::string>& inputs,
                                    const FileSystem& fileSystem) {
  std::vector<ProgramRun> runs(inputs.size());
  std::latch start(static_cast<std::ptrdiff_t>(inputs.size()));
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      runs[i] = runUnder(fileSystem, directory, inputs[i]);
    });
  }
  for (std::thread& thread : threads) thread.join();
  return runs;
}

// What went wrong in a round, and how often, over all rounds.
struct Faults {
  std::map<std::string, int> counts;
  std::string first;
  int total = 0;
  int cleanRounds = 0;

  void add(const std::string& kind, const std::string& detail) {
    ++total;
    if (counts[kind]++ == 0 && first.empty()) first = kind + ": " + detail;
  }
  std::string summary() const {
    std::string text;
    for (const auto& [kind, count] : counts) text += kind + ": " + std::to_string(count) + "\n";
    return text + "first: " + first.substr(0, 2000);
  }
};

// The file after a round: the header byte for byte, every slot whose save
// said it was written holding the new list and every other slot its old
// one, the lines after slot 8 kept, and no copy left behind.
void checkFile(const ScratchDirectory& directory, const std::vector<bool>& saidSaved,
               const std::string& where, Faults& faults) {
  std::string text;
  if (readWholeFile(directory.path + "/tempfiled.tmp", text)) faults.add("copy left", where);
  if (!readWholeFile(slotFilePath(directory), text)) {
    faults.add("file gone", where);
    return;
  }
  const std::vector<std::string> lines = linesOf(text);
  if (lines.empty() || lines[0] + "\n" != kHeader) faults.add("header torn", where);
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const auto index = static_cast<std::size_t>(slot);
    const bool saved = slot <= kSavers && saidSaved[index - 1];
    std::string expected = slotLine(saved ? newList(slot) : oldList(slot), slot);
    expected.pop_back();
    if (lines.size() > index && lines[index] == expected) continue;
    faults.add(saved ? "said written, list not in its slot" : "slot torn",
               where + ", slot " + std::to_string(slot));
  }
  const std::vector<std::string> tail = linesOf(kTail);
  if (lines.size() != kSlotCount + 1 + tail.size() ||
      !std::equal(tail.begin(), tail.end(),
                  lines.end() - static_cast<std::ptrdiff_t>(tail.size()))) {
    faults.add("lines after slot 8 torn", where);
  }
}

// The rounds of all sessions at once in the folder on the file system, and
// what went wrong in them. A save refused its copy's name where the file
// system refuses names for a while is no fault; a save said written whose
// list is not in the file is.
Faults runRounds(const FileSystem& fileSystem, const ScratchDirectory& directory, int rounds) {
  std::vector<std::string> inputs;
  std::vector<std::string> alone;
  for (int slot = 1; slot <= kSavers; ++slot) {
    inputs.push_back(saveInput(slot));
    alone.push_back(aloneSaveOutput(fileSystem, slot));
  }
  const std::set<std::string> loadOutputs = {aloneOutput(slotFile(0), kLoadSlot1),
                                             aloneOutput(slotFile(1), kLoadSlot1)};
  EXPECT_EQ(loadOutputs.size(), 2u);
  for (int i = 0; i < kLoaders; ++i) inputs.push_back(kLoadSlot1);

  Faults faults;
  for (int round = 1; round <= rounds; ++round) {
    const int faultsBefore = faults.total;
    EXPECT_TRUE(writeWholeFile(slotFilePath(directory), slotFile(0)));
    const std::vector<ProgramRun> runs = runTogether(directory, inputs, fileSystem);
    std::vector<bool> saidSaved;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const std::string& output = runs[i].output;
      const std::string where = "round " + std::to_string(round) + ", session " +
                                std::to_string(i + 1) + ":\n" + output.substr(output.size() / 2);
      if (i < alone.size()) {
        saidSaved.push_back(contains(output, kSaved));
        if (output == alone[i]) continue;
        if (fileSystem.refusesNames && contains(output, kCopyRefused)) continue;
        faults.add(contains(output, "Error08")  ? "save met a neighbour's copy"
                   : contains(output, " Error") ? "save failed"
                                                : "save said other than alone",
                   where);
      } else if (loadOutputs.count(output) == 0) {
        faults.add("load saw neither the old nor the new list", where);
      }
    }
    checkFile(directory, saidSaved, "round " + std::to_string(round), faults);
    if (faults.total == faultsBefore) ++faults.cleanRounds;
  }
  return faults;
}

void expectNoFaults(const FileSystem& fileSystem, const Faults& faults, int rounds) {
  EXPECT_TRUE(faults.counts.empty())
      << fileSystem.name << ": " << faults.cleanRounds << " of " << rounds << " rounds clean\n"
      << faults.summary();
}

// One file system after the other, so that the sessions of only one of them
// share the machine at a time. Not NFS without its lock service: there saves
// do not take turns, as the README warns; its own tests below show that a
// session alone saves and loads unlocked.
TEST(ManySessions, SaveInTurnAndLoadWholeSlotsUnderEachFileSystemsRules) {
  for (const FileSystem* fileSystem : {&kLocal, &kSmb, &kOneWay, &kNoTruncate, &kSlowNames}) {
    const ScratchDirectory directory;
    expectNoFaults(*fileSystem, runRounds(*fileSystem, directory, kRounds), kRounds);
  }
}

// The same on real FUSE mounts over a scratch directory, where the machine
// can make them; fewer rounds, since every call crosses to the file system's
// own process.
TEST(ManySessions, SaveInTurnAndLoadWholeSlotsOnRealMounts) {
  constexpr int kMountRounds = 10;
  std::string skipped;
  int mounted = 0;
  for (const FileSystem* fileSystem : {&kRcloneMount, &kRcloneCachedMount, &kBindfsMount}) {
    const Folder folder(fileSystem->mount);
    if (!folder.reason().empty()) {
      skipped += std::string(fileSystem->name) + ": " + folder.reason() + "\n";
      continue;
    }
    ++mounted;
    expectNoFaults(*fileSystem, runRounds(*fileSystem, folder.directory(), kMountRounds),
                   kMountRounds);
  }
  if (mounted == 0) SKIP_OR_FAIL("no FUSE mount could be made here:\n" + skipped);
  if (!skipped.empty()) SKIP_PART_OR_FAIL("some mounts:\n" + skipped);
}

class UnderRules : public testing::TestWithParam<const FileSystem*> {};

INSTANTIATE_TEST_SUITE_P(FileSystems, UnderRules,
                         testing::Values(&kLocal, &kNfs, &kSmb, &kFuse, &kOneWay, &kNoTruncate,
                                         &kSlowNames),
                         [](const testing::TestParamInfo<const FileSystem*>& info) {
                           return std::string(info.param->name);
                         });

// Another program holding magicfield.dat locked as the program locks it: an
// open file description lock on the byte at 0x7FFFFFFF00000000, where the
// Windows build locks too; or, where asked, on other bytes. Held from the
// constructor for `hold`, or until it goes out of scope if that comes
// first, from an open file of this process, which the program meets as
// another program's.
class LockHolder {
 public:
  static constexpr off_t kLockByte = off_t{0x7FFFFFFF} << 32;

  LockHolder(const ScratchDirectory& directory, short type, std::chrono::milliseconds hold,
             off_t start = kLockByte, off_t length = 1) {
    const std::string path = slotFilePath(directory);
    fd_ = open(path.c_str(), (type == F_WRLCK ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    EXPECT_EQ(fcntl(fd_, F_OFD_SETLK, &lock), 0) << "cannot lock " << path;
    thread_ = std::thread([this, hold] {
      std::unique_lock<std::mutex> lock(mutex_);
      ended_.wait_for(lock, hold, [this] { return leaving_; });
      close(fd_);  // which lets go of the lock
    });
  }
  ~LockHolder() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      leaving_ = true;
    }
    ended_.notify_one();
    thread_.join();
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;

 private:
  int fd_ = -1;
  std::mutex mutex_;
  std::condition_variable ended_;
  bool leaving_ = false;
  std::thread thread_;
};

struct TimedRun {
  ProgramRun run;
  Clock::duration took;
};

TimedRun timedRun(const ScratchDirectory& directory, const std::string& input,
                  std::vector<std::string> prefix = {}) {
  const auto start = Clock::now();
  ProgramRun run = runSeryuka(directory, input, std::move(prefix));
  return {std::move(run), Clock::now() - start};
}

// Room for a sanitized build to start on a busy machine.
constexpr auto kMargin = std::chrono::seconds(5);

TEST(SlotFileLock, ALockHeldLongerThanTheWaitIsSaidAndNothingChanges) {
  ScratchDirectory directory;
  ASSERT_TRUE(writeWholeFile(slotFilePath(directory), slotFile(0)));
  const LockHolder holder(directory, F_WRLCK, kLockWait + kMargin);
  TimedRun save, load;
  std::thread saving([&] { save = timedRun(directory, saveInput(1)); });
  load = timedRun(directory, "I\nI\n");
  saving.join();

  EXPECT_TRUE(contains(save.run.output, "よろしいですか？ (y/n) : " + kBusy)) << save.run.output;
  EXPECT_FALSE(contains(save.run.output, kSaved));
  // The load gives up before it asks for a slot.
  EXPECT_TRUE(contains(load.run.output, "command : " + kBusy + "command : ")) << load.run.output;
  EXPECT_FALSE(contains(load.run.output, "読み込むスロット"));
  for (const TimedRun* run : {&save, &load}) EXPECT_GE(run->took, kLockWait);
  std::string text;
  ASSERT_TRUE(readWholeFile(slotFilePath(directory), text));
  EXPECT_EQ(text, slotFile(0));
  EXPECT_FALSE(readWholeFile(directory.path + "/tempfiled.tmp", text));
}

TEST(SlotFileLock, ALockLetGoWithinTheWaitOnlyDelays) {
  ScratchDirectory directory;
  ASSERT_TRUE(writeWholeFile(slotFilePath(directory), slotFile(0)));
  constexpr auto kHold = std::chrono::seconds(1);
  TimedRun save;
  {
    const LockHolder holder(directory, F_WRLCK, kHold);
    save = timedRun(directory, saveInput(1));
  }
  EXPECT_TRUE(contains(save.run.output, kSaved)) << save.run.output;
  EXPECT_GE(save.took, kHold / 2);
  std::string text;
  ASSERT_TRUE(readWholeFile(slotFilePath(directory), text));
  EXPECT_EQ(text, slotFile(1));

  // Loads share: another program's shared lock, held longer than a load
  // would wait, holds no load up.
  const LockHolder reader(directory, F_RDLCK, kLockWait + kMargin);
  const TimedRun load = timedRun(directory, "I\nI\n1\ny\n");
  EXPECT_TRUE(contains(load.run.output, "読み込みました\n")) << load.run.output;
  EXPECT_LT(load.took, kLockWait);
}

// A lock that fails at the slot, after the load has looked for a leftover
// copy, made with strace: the open's flag change and the first lock and
// unlock go through; every fcntl after them fails. Busy (a save took the
// lock meanwhile) is waited for; any other error is said at once.
TEST(SlotFileLock, ALoadWhoseLockFailsAtTheSlotLoadsNothing) {
  REQUIRE_TOOL(kStrace);
  const struct {
    const char* error;
    std::string message;
    bool waits;
  } cases[] = {
      {"EAGAIN", kBusy, true},
      {"EIO", "magicfield.datがロックできません Error10\n", false},
  };
  for (const auto& c : cases) {
    ScratchDirectory directory;
    ASSERT_TRUE(writeWholeFile(slotFilePath(directory), slotFile(1)));
    const TimedRun load =
        timedRun(directory, "I\nI\n1\ny\n",
                 {toolPath(kStrace), "-f", "-qq", "-o", "/dev/null", "-P", slotFilePath(directory),
                  "-e", std::string("inject=fcntl:error=") + c.error + ":when=4+"});
    EXPECT_TRUE(contains(load.run.output, "読み込むスロットを指定してください : " + c.message))
        << c.error << ": " << load.run.output;
    EXPECT_FALSE(contains(load.run.output, "よろしいですか")) << c.error;
    if (c.waits) {
      EXPECT_GE(load.took, kLockWait);
    } else {
      EXPECT_LT(load.took, kLockWait);
    }
  }
}

// One session at a time under each file system's rules: a save, a load of
// what it saved, and a save at once after them. That one runs out of space
// at its rewrite, which puts the lines back from the copy while its lock is
// held; or, where a removed name is refused for a while, it is refused its
// copy and changes nothing.
TEST_P(UnderRules, ASaveALoadAndAFailedSave) {
  const FileSystem& fileSystem = *GetParam();
  ScratchDirectory directory;
  ASSERT_TRUE(writeWholeFile(slotFilePath(directory), slotFile(0)));
  const ProgramRun save = runUnder(fileSystem, directory, saveInput(1));
  EXPECT_EQ(save.output, aloneSaveOutput(fileSystem, 1));
  std::string text;
  ASSERT_TRUE(readWholeFile(slotFilePath(directory), text));
  EXPECT_EQ(text, slotFile(1));
  EXPECT_FALSE(readWholeFile(directory.path + "/tempfiled.tmp", text));

  const ProgramRun load = runUnder(fileSystem, directory, kLoadSlot1);
  EXPECT_EQ(load.output, aloneOutput(slotFile(1), kLoadSlot1));

  if (fileSystem.refusesNames) {
    // However long the save and the load took, on a busy machine too.
    const ProgramRun refused = runUnder(fileSystem, directory, saveInput(2),
                                        {"/usr/bin/env", "SERYUKA_NAME_REFUSED_MS=600000"});
    EXPECT_TRUE(contains(refused.output, kCopyRefused)) << refused.output;
    EXPECT_FALSE(contains(refused.output, kSaved));
    ASSERT_TRUE(readWholeFile(slotFilePath(directory), text));
    EXPECT_EQ(text, slotFile(1));
    EXPECT_FALSE(readWholeFile(directory.path + "/tempfiled.tmp", text));
    return;
  }
  REQUIRE_TOOL(kStrace);
  ASSERT_TRUE(writeWholeFile(slotFilePath(directory), slotFile(0)));
  // Where a rewrite lands as an upload, its writes go to the upload's file.
  const ProgramRun failed = runUnder(
      fileSystem, directory, saveInput(2),
      {toolPath(kStrace), "-f", "-qq", "-o", "/dev/null", "-P", slotFilePath(directory), "-P",
       directory.path + "/.upload.magicfield.dat", "-e", "inject=write:error=ENOSPC:when=1"});
  // On a one-way folder the word on it follows the failure too.
  const std::string said = "magicfield.datに書き込めません Error05\n" +
                           (fileSystem.oneWay ? kOneWayNotice : std::string());
  EXPECT_TRUE(contains(failed.output, said + "command : ")) << failed.output;
  EXPECT_FALSE(contains(failed.output, kSaved));
  ASSERT_TRUE(readWholeFile(slotFilePath(directory), text));
  EXPECT_EQ(text, slotFile(0) + "\n");  // the copy's lines: the last one has its line end
  EXPECT_FALSE(readWholeFile(directory.path + "/tempfiled.tmp", text));
}

// That the NFS rules are in force: another program's lock, which a save
// would wait for and then give up on (Error09), holds no save up where no
// lock can be had; the save goes on unlocked.
TEST(FileSystemRules, UnderNfsWithoutItsLockServiceSavesGoOnUnlocked) {
  ScratchDirectory directory;
  ASSERT_TRUE(writeWholeFile(slotFilePath(directory), slotFile(0)));
  const LockHolder holder(directory, F_WRLCK, kLockWait + kMargin);
  const auto start = Clock::now();
  const ProgramRun save = runUnder(kNfs, directory, saveInput(1));
  const auto took = Clock::now() - start;
  EXPECT_EQ(save.output, aloneSaveOutput(kNfs, 1));
  EXPECT_LT(took, kLockWait);
  std::string text;
  ASSERT_TRUE(readWholeFile(slotFilePath(directory), text));
  EXPECT_EQ(text, slotFile(1));
}

// That the SMB rules are in force: another program's lock over the data,
// which on a local disk only advises, refuses the rewrite its writes. The
// lines stay whole in the copy.
TEST(FileSystemRules, UnderSmbAnotherProgramsLockOverTheDataRefusesWrites) {
  constexpr off_t kData = off_t{1} << 20;
  for (const FileSystem* fileSystem : {&kLocal, &kSmb}) {
    ScratchDirectory directory;
    ASSERT_TRUE(writeWholeFile(slotFilePath(directory), slotFile(0)));
    ProgramRun save;
    {
      const LockHolder reader(directory, F_RDLCK, std::chrono::seconds(2), 0, kData);
      save = runUnder(*fileSystem, directory, saveInput(1));
    }
    std::string file, copy;
    ASSERT_TRUE(readWholeFile(slotFilePath(directory), file));
    if (fileSystem == &kLocal) {
      EXPECT_TRUE(contains(save.output, kSaved)) << save.output;
      EXPECT_EQ(file, slotFile(1));
      continue;
    }
    EXPECT_TRUE(contains(save.output, "magicfield.datに書き込めません Error05\n")) << save.output;
    EXPECT_FALSE(contains(save.output, kSaved));
    ASSERT_TRUE(readWholeFile(directory.path + "/tempfiled.tmp", copy));
    EXPECT_EQ(copy, slotFile(0) + "\n");
  }
}

}  // namespace
