// A save must never lose magicfield.dat: whatever stops it part of the way,
// a whole copy of the lines, old or new, is on disk in magicfield.dat or
// tempfiled.tmp, nothing stopped reports success, and the next run can
// still save. These tests stop the built program at each of its file
// operations with strace, fill a small disk, and make the file unwritable
// in ways that stop root too. A load that meets a fault loads nothing.
// What each failing step says, and power lost at each, are tried on a disk
// in memory (power_loss_test.cc).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "magic_lists.h"
#include "program.h"
#include "skip_or_fail.h"
#include "slot_states.h"
#include "storage/file_layout.h"
#include "storage/slot_line.h"
#include "texts.h"

namespace {

constexpr std::size_t kKilobyte = std::size_t{1} << 10;
constexpr std::size_t kMegabyte = kKilobyte << 10;

// File menu, save the (empty) list into slot 5, yes.
const std::string kSaveSlot5 = "I\nO\n5\ny\n";

// The file the faults strike: slot 5 holds magics, and after slot 8 the
// long tail, so that copying takes several reads and writes.
struct SlotFiles {
  SlotState before;  // magicfield.dat as it lies
  SlotState after;   // magicfield.dat once the empty list is saved into slot 5
};

SlotFiles slotFiles() {
  SlotFiles files;
  files.before.slots[4] = someMagics();
  files.before.tail = &kLongTail;
  files.after = files.before.saved(5, MagicField{});
  return files;
}

std::string path(const ScratchDirectory& directory, const std::string& name) {
  return directory.path + "/" + name;
}

// The file's contents, or nullopt when it is not there.
std::optional<std::string> contents(const ScratchDirectory& directory, const std::string& name) {
  return fileContents(path(directory, name));
}

void putSlotFile(const ScratchDirectory& directory, const std::string& text) {
  ASSERT_TRUE(writeWholeFile(path(directory, "magicfield.dat"), text));
}

// strace watching only the calls on the two files and their directory, so
// that counts start with the first of them and ignore the console.
std::vector<std::string> straceOnFiles(const ScratchDirectory& directory) {
  const std::string real = std::filesystem::canonical(directory.path).string();
  std::vector<std::string> args = {toolPath(kStrace), "-f", "-qq"};
  for (const std::string& name :
       {std::string("magicfield.dat"), std::string("tempfiled.tmp"), std::string(".")}) {
    const std::string absolute = name == "." ? real : (std::filesystem::path(real) / name).string();
    args.insert(args.end(), {"-P", name, "-P", absolute});
  }
  return args;
}

std::vector<std::string> injecting(const ScratchDirectory& directory, const std::string& what) {
  std::vector<std::string> args = straceOnFiles(directory);
  args.insert(args.end(), {"-o", "/dev/null", "-e", "inject=" + what});
  return args;
}

// One system call of a save, as strace -y shows it with the directory of
// the run written DIR, and which call of that name it is.
struct Call {
  std::string name;
  int ordinal = 0;
  std::string line;
};

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// The file calls that a whole save of `SlotFiles` into slot 5 makes.
std::vector<Call> traceSave() {
  ScratchDirectory directory, logDirectory;
  putSlotFile(directory, slotFiles().before.text());
  std::vector<std::string> args = straceOnFiles(directory);
  const std::string log = logDirectory.path + "/trace";
  args.insert(args.end(), {"-y", "-o", log});
  const ProgramRun run = runSeryuka(directory, kSaveSlot5, args);
  EXPECT_TRUE(contains(run.output, kSaved)) << run.errors;
  std::string text;
  EXPECT_TRUE(readWholeFile(log, text));
  replaceAll(text, std::filesystem::canonical(directory.path).string(), "DIR");
  std::vector<Call> calls;
  std::map<std::string, int> counts;
  for (const std::string& line : linesOf(text)) {
    // After the process id, which strace pads with spaces.
    const std::size_t start = line.find_first_not_of(' ', line.find(' '));
    const std::size_t paren = line.find('(', start);
    if (start == std::string::npos || paren == std::string::npos) continue;
    Call call;
    call.name = line.substr(start, paren - start);
    call.ordinal = ++counts[call.name];
    call.line = line.substr(start);
    calls.push_back(call);
  }
  return calls;
}

// The call of a save whose strace line names `name` and holds `part`; the
// `occurrence`-th such call, counting from 1.
std::optional<Call> findCall(const std::vector<Call>& calls, const std::string& name,
                             const std::string& part, int occurrence) {
  for (const Call& call : calls) {
    if (call.name == name && contains(call.line, part) && --occurrence == 0) return call;
  }
  return std::nullopt;
}

int indexOf(const std::vector<Call>& calls, const std::string& name, const std::string& part,
            bool last = false) {
  int found = -1;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].name == name && contains(calls[i].line, part)) {
      found = static_cast<int>(i);
      if (!last) break;
    }
  }
  return found;
}

// At least one of the two files holds the lines whole, old or new.
void expectWholeCopy(const ScratchDirectory& directory, const std::string& when) {
  const SlotFiles files = slotFiles();
  const auto slotFile = contents(directory, "magicfield.dat");
  const auto copy = contents(directory, "tempfiled.tmp");
  EXPECT_TRUE(holdsEveryLine(slotFile, copy, files.before, files.after))
      << when << ": magicfield.dat has " << (slotFile ? slotFile->size() : 0)
      << " bytes, tempfiled.tmp " << (copy ? copy->size() : 0);
}

// The next run saves again: either it saves, or it finds the copy that an
// interrupted save left and changes nothing.
void expectNextSaveSafe(const ScratchDirectory& directory, const std::string& when) {
  const auto slotFile = contents(directory, "magicfield.dat");
  const auto copy = contents(directory, "tempfiled.tmp");
  const ProgramRun run = runSeryuka(directory, kSaveSlot5);
  // A kill leaves no lock behind: the kernel drops it with the process.
  EXPECT_FALSE(contains(run.output, "Error09")) << when;
  if (contains(run.output, kSaved)) {
    EXPECT_EQ(contents(directory, "magicfield.dat"), slotFiles().after.text()) << when;
    EXPECT_FALSE(contents(directory, "tempfiled.tmp")) << when;
    return;
  }
  EXPECT_TRUE(contains(run.output, "tempfiled.tmpが残っています Error08\n")) << when;
  EXPECT_EQ(contents(directory, "magicfield.dat"), slotFile) << when;
  EXPECT_EQ(contents(directory, "tempfiled.tmp"), copy) << when;
  expectWholeCopy(directory, when + ", then saved again");
}

TEST(SaveFault, AWholeCopySurvivesAKillAtEveryStep) {
  REQUIRE_TOOL(kStrace);
  const std::vector<Call> calls = traceSave();
  ASSERT_GT(calls.size(), 20u);
  // Most of the kills below strike while the save holds its lock.
  ASSERT_TRUE(findCall(calls, "fcntl", "F_WRLCK", 1));
  for (const Call& call : calls) {
    ScratchDirectory directory;
    putSlotFile(directory, slotFiles().before.text());
    const std::string when = "killed at " + call.line;
    const ProgramRun run = runSeryuka(
        directory, kSaveSlot5,
        injecting(directory, call.name + ":signal=KILL:when=" + std::to_string(call.ordinal)));
    ASSERT_EQ(run.signal, SIGKILL) << when << " did not happen: " << run.errors;
    expectWholeCopy(directory, when);
    expectNextSaveSafe(directory, when);
  }
}

TEST(SaveFault, AFailureAtAnyStepKeepsTheLinesAndIsNoSuccess) {
  REQUIRE_TOOL(kStrace);
  const SlotFiles files = slotFiles();
  for (const Call& call : traceSave()) {
    ScratchDirectory directory;
    putSlotFile(directory, files.before.text());
    const std::string error = call.name == "write" ? "ENOSPC" : "EIO";
    const std::string when = error + " at " + call.line;
    const ProgramRun run =
        runSeryuka(directory, kSaveSlot5,
                   injecting(directory, call.name + ":error=" + error +
                                            ":when=" + std::to_string(call.ordinal)));
    ASSERT_EQ(run.exitStatus, 0) << when << ": " << run.errors;
    const auto slotFile = contents(directory, "magicfield.dat");
    const auto copy = contents(directory, "tempfiled.tmp");
    if (contains(run.output, kSaved)) {
      EXPECT_EQ(slotFile, files.after.text()) << when;
    } else {
      EXPECT_TRUE(contains(run.output, " Error")) << when << ": no message";
      EXPECT_TRUE(slotFile == files.before.text() || slotFile == files.before.lines()) << when;
      EXPECT_TRUE(!copy || copy == files.before.lines()) << when;
    }
    expectNextSaveSafe(directory, when);
  }
}

// The first call named `name` whose line holds `part`, after the call at
// `after` (-1: from the first call).
std::optional<Call> callAfter(const std::vector<Call>& calls, int after, const std::string& name,
                              const std::string& part) {
  const std::size_t from = after < 0 ? 0 : static_cast<std::size_t>(after) + 1;
  for (std::size_t i = from; i < calls.size(); ++i) {
    if (calls[i].name == name && contains(calls[i].line, part)) return calls[i];
  }
  return std::nullopt;
}

// A failure of a call that tells whether a file or a name is on disk is
// never taken for success, as on the disk in memory (power_loss_test.cc):
// here the platform's own calls beneath it say what they said.
TEST(SaveFault, EachFailingFlushCutCloseAndRemovalIsSaid) {
  REQUIRE_TOOL(kStrace);
  const SlotFiles files = slotFiles();
  const std::vector<Call> calls = traceSave();
  const int rewriteOpened = indexOf(calls, "openat", "O_WRONLY|O_TRUNC|O_NONBLOCK|O_CLOEXEC) = ");
  ASSERT_GE(rewriteOpened, 0);
  const std::string copyFailed = "tempfiled.tmpに書き込めません Error04\n";
  const std::string rewriteFailed = "magicfield.datに書き込めません Error05\n";
  const std::optional<std::string> untouched = files.before.text();
  const std::optional<std::string> restored = files.before.lines();
  const std::optional<std::string> none;
  const struct {
    const char* name;
    const char* part;
    int after;  // the call it follows
    std::string message;
    std::optional<std::string> slotFile;
    std::optional<std::string> copy;
  } cases[] = {
      {"ftruncate", "tempfiled.tmp>", -1, copyFailed, untouched, none},
      {"fsync", "tempfiled.tmp>", -1, copyFailed, untouched, none},
      {"close", "tempfiled.tmp>", -1, copyFailed, untouched, none},
      {"fsync", "<DIR>)", -1, copyFailed, untouched, none},
      {"ftruncate", "magicfield.dat>", rewriteOpened, rewriteFailed, restored, none},
      {"fsync", "magicfield.dat>", rewriteOpened, rewriteFailed, restored, none},
      {"close", "magicfield.dat>", rewriteOpened, rewriteFailed, restored, none},
      // Kept, and made a copy of the saved file.
      {"unlink", "tempfiled.tmp", -1, "tempfiled.tmpが削除できませんでした\n" + kSaved,
       files.after.text(), files.after.text()},
  };
  for (const auto& c : cases) {
    const std::optional<Call> call = callAfter(calls, c.after, c.name, c.part);
    ASSERT_TRUE(call) << c.name << " " << c.part << ": no such call in the save";
    ScratchDirectory directory;
    putSlotFile(directory, files.before.text());
    const std::string when = "EIO at " + call->line;
    const ProgramRun run = runSeryuka(
        directory, kSaveSlot5,
        injecting(directory, call->name + ":error=EIO:when=" + std::to_string(call->ordinal)));
    // All that the save says, between its question and the menu.
    EXPECT_TRUE(contains(run.output, "(y/n) : " + c.message + "command : ")) << when << run.output;
    EXPECT_EQ(contents(directory, "magicfield.dat"), c.slotFile) << when;
    EXPECT_EQ(contents(directory, "tempfiled.tmp"), c.copy) << when;
  }
}

// A kill cannot show what a power loss would: that each file is flushed to
// disk, and its name with it, before the other one may be emptied or removed.
TEST(SaveFault, FlushesEachCopyBeforeTheOtherIsTouched) {
  REQUIRE_TOOL(kStrace);
  const std::vector<Call> calls = traceSave();
  const int created = indexOf(calls, "openat", "O_CREAT");
  const int lastCopyWrite = indexOf(calls, "write", "tempfiled.tmp>", true);
  const int copyFlushed = indexOf(calls, "fsync", "tempfiled.tmp>");
  const int emptied = indexOf(calls, "openat", "O_WRONLY|O_TRUNC|O_NONBLOCK|O_CLOEXEC) = ");
  const int lastFileWrite = indexOf(calls, "write", "magicfield.dat>", true);
  const int fileFlushed = indexOf(calls, "fsync", "magicfield.dat>");
  const int removed = indexOf(calls, "unlink", "tempfiled.tmp");
  const int directoryFlushed = indexOf(calls, "fsync", "<DIR>)");
  const int lastDirectoryFlush = indexOf(calls, "fsync", "<DIR>)", true);
  ASSERT_GE(created, 0);
  EXPECT_LT(lastCopyWrite, copyFlushed);
  EXPECT_LT(created, directoryFlushed);
  EXPECT_LT(copyFlushed, emptied);
  EXPECT_LT(directoryFlushed, emptied);
  EXPECT_LT(emptied, lastFileWrite);
  EXPECT_LT(lastFileWrite, fileFlushed);
  EXPECT_LT(fileFlushed, removed);
  EXPECT_LT(removed, lastDirectoryFlush);
  // Those four and no more: each one is a wait for the disk.
  const auto flushes = std::count_if(calls.begin(), calls.end(), [](const Call& call) {
    return call.name == "fsync" || call.name == "fdatasync" || call.name == "sync_file_range";
  });
  EXPECT_EQ(flushes, 4);
}

// A small file system of its own, mounted for the test, so that a save
// really runs out of space.
struct SmallDisk {
  explicit SmallDisk(const std::string& size) {
    if (mount("tmpfs", directory.path.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0) {
      mounted = true;
    } else {
      reason = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    }
  }
  ~SmallDisk() {
    if (mounted) umount2(directory.path.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  ScratchDirectory directory;
  bool mounted = false;
  std::string reason;
};

constexpr std::size_t kPage = 4096;

TEST(SaveFault, ACopyThatDoesNotFitLeavesTheFileAlone) {
  SmallDisk disk("64k");
  if (!disk.mounted) SKIP_OR_FAIL(disk.reason);
  // The file takes 10 of the 16 pages, so its copy cannot fit.
  const std::string before = "h\n" + std::string(10 * kPage - 3, 'x') + "\n";
  putSlotFile(disk.directory, before);
  const ProgramRun run = runSeryuka(disk.directory, kSaveSlot5);
  EXPECT_TRUE(contains(run.output, "tempfiled.tmpに書き込めません Error04\n")) << run.output;
  EXPECT_FALSE(contains(run.output, kSaved));
  EXPECT_EQ(contents(disk.directory, "magicfield.dat"), before);
  EXPECT_FALSE(contents(disk.directory, "tempfiled.tmp"));
}

TEST(SaveFault, ARewriteThatDoesNotFitIsRestoredFromTheCopy) {
  SmallDisk disk("64k");
  if (!disk.mounted) SKIP_OR_FAIL(disk.reason);
  // The file fills 8 pages exactly and its copy the other 8; slot 1 is one
  // character, so its new slot line needs a ninth page.
  std::string before = "h\nx\n";
  before += std::string(8 * kPage - before.size() - 1, 'y') + "\n";
  putSlotFile(disk.directory, before);
  const ProgramRun run = runSeryuka(disk.directory, "I\nO\n1\ny\n");
  EXPECT_TRUE(contains(run.output, "magicfield.datに書き込めません Error05\n")) << run.output;
  EXPECT_FALSE(contains(run.output, kSaved));
  EXPECT_EQ(contents(disk.directory, "magicfield.dat"), before);
  EXPECT_FALSE(contents(disk.directory, "tempfiled.tmp"));
}

// Sets or clears the immutable flag, which stops root from writing too.
bool setImmutable(const std::string& name, bool on) {
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}

// Runs the program as the user nobody, in a directory nobody owns.
struct NobodysDirectory {
  static constexpr uid_t kNobody = 65534;

  NobodysDirectory() { ready = chown(directory.path.c_str(), kNobody, kNobody) == 0; }

  bool give(const std::string& name, const std::string& text, mode_t mode) {
    const std::string file = path(directory, name);
    return writeWholeFile(file, text) && chown(file.c_str(), kNobody, kNobody) == 0 &&
           chmod(file.c_str(), mode) == 0;
  }

  ProgramRun run(const std::string& input) {
    return runSeryuka(directory, input,
                      {toolPath(kSetpriv), "--reuid=65534", "--regid=65534", "--clear-groups"});
  }

  ScratchDirectory directory;
  bool ready = false;
};

// Something that stands in a save's way, made before the save and taken
// away after it; the save must say so and keep the lines, and the next
// save must go through.
struct Obstacle {
  const char* what;
  bool asNobody;  // run as the user nobody, in a directory nobody owns
  // Makes the obstacle beside the file; empty when made, else why not.
  std::string (*make)(NobodysDirectory& nobody, const std::string& before);
  bool (*takeAway)(NobodysDirectory& nobody);
  const char* message;
  // What stays in place of the copy: nothing, the file's lines, a directory.
  enum class Copy { kNone, kLines, kDirectory } copy;
};

const Obstacle kObstacles[] = {
    {"a file that cannot be written, not even by root", false,
     [](NobodysDirectory& nobody, const std::string& before) -> std::string {
       putSlotFile(nobody.directory, before);
       if (setImmutable(path(nobody.directory, "magicfield.dat"), true)) return "";
       return std::string("cannot make a file immutable here: ") + std::strerror(errno);
     },
     [](NobodysDirectory& nobody) {
       return setImmutable(path(nobody.directory, "magicfield.dat"), false);
     },
     "magicfield.datが開けません Error03\n", Obstacle::Copy::kLines},
    {"a read-only file of another user", true,
     [](NobodysDirectory& nobody, const std::string& before) -> std::string {
       return nobody.give("magicfield.dat", before, 0444) ? "" : "cannot give nobody the file";
     },
     [](NobodysDirectory& nobody) {
       return chmod(path(nobody.directory, "magicfield.dat").c_str(), 0644) == 0;
     },
     "magicfield.datが開けません Error03\n", Obstacle::Copy::kLines},
    {"a directory where no copy can be made", true,
     [](NobodysDirectory& nobody, const std::string& before) -> std::string {
       if (!nobody.give("magicfield.dat", before, 0644)) return "cannot give nobody the file";
       return chmod(nobody.directory.path.c_str(), 0555) == 0 ? "" : "cannot make it read-only";
     },
     [](NobodysDirectory& nobody) { return chmod(nobody.directory.path.c_str(), 0755) == 0; },
     "tempfiled.tmpが開けません Error02\n", Obstacle::Copy::kNone},
    {"a directory in place of the copy", false,
     [](NobodysDirectory& nobody, const std::string& before) -> std::string {
       putSlotFile(nobody.directory, before);
       std::filesystem::create_directory(path(nobody.directory, "tempfiled.tmp"));
       return "";
     },
     [](NobodysDirectory& nobody) {
       return std::filesystem::remove(path(nobody.directory, "tempfiled.tmp"));
     },
     "tempfiled.tmpが開けません Error02\n", Obstacle::Copy::kDirectory},
};

// Why the program cannot be run as nobody here, or empty when it can.
std::string whyNotAsNobody(NobodysDirectory& nobody) {
  if (std::string whyNot = whyNoTool(kSetpriv); !whyNot.empty()) return whyNot;
  if (!nobody.ready) return "cannot hand a directory to nobody (not root?)";
  if (nobody.run("").exitStatus != 0) return "the program cannot be run as nobody from here";
  return "";
}

TEST(SaveFault, AnObstacleIsSaidAndKeepsTheLinesAndTheNextSaveGoesThrough) {
  const SlotFiles files = slotFiles();
  int tried = 0;
  for (const Obstacle& obstacle : kObstacles) {
    SCOPED_TRACE(obstacle.what);
    NobodysDirectory nobody;
    std::string skipped = obstacle.asNobody ? whyNotAsNobody(nobody) : "";
    if (skipped.empty()) skipped = obstacle.make(nobody, files.before.text());
    if (!skipped.empty()) {
      SKIP_PART_OR_FAIL(std::string(obstacle.what) + ": " + skipped);
      continue;
    }
    ++tried;
    const auto save = [&] {
      return obstacle.asNobody ? nobody.run(kSaveSlot5) : runSeryuka(nobody.directory, kSaveSlot5);
    };
    const ProgramRun run = save();
    const std::string copy = path(nobody.directory, "tempfiled.tmp");
    const bool copyIsDirectory = std::filesystem::is_directory(copy);
    const bool takenAway = obstacle.takeAway(nobody);
    EXPECT_TRUE(contains(run.output, obstacle.message)) << run.output;
    EXPECT_FALSE(contains(run.output, kSaved));
    EXPECT_EQ(contents(nobody.directory, "magicfield.dat"), files.before.text());
    switch (obstacle.copy) {
      case Obstacle::Copy::kNone:
        EXPECT_FALSE(std::filesystem::exists(copy));
        break;
      case Obstacle::Copy::kLines:
        EXPECT_EQ(contents(nobody.directory, "tempfiled.tmp"), files.before.lines());
        break;
      case Obstacle::Copy::kDirectory:
        EXPECT_TRUE(copyIsDirectory);
        break;
    }

    // Whatever the obstacle left is no obstacle to the next save.
    ASSERT_TRUE(takenAway);
    const ProgramRun next = save();
    EXPECT_TRUE(contains(next.output, kSaved)) << next.output;
    EXPECT_EQ(contents(nobody.directory, "magicfield.dat"), files.after.text());
    EXPECT_FALSE(contents(nobody.directory, "tempfiled.tmp"));
  }
  if (tried == 0) SKIP_OR_FAIL("no obstacle could be made here");
}

TEST(LoadFault, AFailedReadIsSaidAndLoadsNothing) {
  REQUIRE_TOOL(kStrace);
  ScratchDirectory directory;
  putSlotFile(directory, "header\n" + slotLine(someMagics(), 1));
  // Load slot 1, then save the list into slot 2: still the empty list.
  const ProgramRun run =
      runSeryuka(directory, "I\nI\n1\ny\nO\n2\ny\n", injecting(directory, "read:error=EIO:when=1"));
  EXPECT_TRUE(contains(run.output, "magicfield.datが読み込めません Error06\n")) << run.output;
  EXPECT_FALSE(contains(run.output, "読み込みました"));
  EXPECT_EQ(contents(directory, "magicfield.dat"),
            "header\n" + slotLine(someMagics(), 1) + slotLine(MagicField{}, 2));
}

TEST(LoadFault, APipeInPlaceOfTheFileCannotHangEitherDialogue) {
  ScratchDirectory directory;
  ASSERT_EQ(mkfifo(path(directory, "magicfield.dat").c_str(), 0600), 0);
  const ProgramRun run = runSeryuka(directory, "I\nI\nO\n");
  EXPECT_FALSE(run.timedOut);
  EXPECT_TRUE(contains(run.output,
                       "magicfield.datが開けません Error01\n"
                       "command : magicfield.datが開けません Error01\n"))
      << run.output;
}

TEST(SaveAndLoad, AListSavedInOneRunLoadsInTheNext) {
  ScratchDirectory directory;
  std::string starter = "header\n";
  for (int slot = 1; slot <= kSlotCount; ++slot) starter += slotLine(MagicField{}, slot);
  putSlotFile(directory, starter);
  // Places 1, 5 and 32 get magics 10, 7 and 50, and the list goes to slot 4.
  const ProgramRun save =
      runSeryuka(directory, "S\nM\n1\n10\ny\n5\n7\ny\n32\n50\ny\nE\n.\nI\nO\n4\ny\n");
  ASSERT_TRUE(contains(save.output, kSaved)) << save.output;
  // A new run loads slot 4 and saves what it loaded into slot 6.
  const ProgramRun load = runSeryuka(directory, "I\nI\n4\ny\nO\n6\ny\n");
  ASSERT_TRUE(contains(load.output, "読み込みました\n")) << load.output;
  std::string expected = "header\n";
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    expected += slotLine(slot == 4 || slot == 6 ? someMagics() : MagicField{}, slot);
  }
  EXPECT_EQ(contents(directory, "magicfield.dat"), expected);
}

TEST(SaveAndLoad, ALineOfManyMegabytesStopsNeither) {
  ScratchDirectory directory;
  const std::string header = std::string(8 * kMegabyte, 'h') + "\n";
  putSlotFile(directory, header + slotLine(someMagics(), 1) + std::string(8 * kMegabyte, 's'));
  const ProgramRun run = runSeryuka(directory, "I\nI\n1\ny\nO\n2\ny\n");
  EXPECT_TRUE(contains(run.output,
                       "読み込みました\n"
                       "command : "))
      << run.output.substr(0, 2000);
  EXPECT_EQ(contents(directory, "magicfield.dat"),
            header + slotLine(someMagics(), 1) + slotLine(someMagics(), 2));
}

// Slot lines that a tool or a crash of the file system made huge, before the
// slot and at it: the load passes over them and stays small. The sparse file
// holds 1 GiB of NUL bytes, which read as numbers; spaces, which must be read
// to the end of the line, are too dear to make that long.
TEST(SaveAndLoad, AnyLengthOfSlotLineCostsTheLoadNoMemory) {
  constexpr off_t kGibibyte = off_t{1} << 30;
  constexpr std::size_t kSpaceMegabytes = 64;
  ScratchDirectory directory;
  const ProgramRun small = runSeryuka(directory, "E\ny\n");
  ASSERT_EQ(small.exitStatus, 0);

  const std::string slotFile = path(directory, "magicfield.dat");
  const struct {
    const char* what;
    bool spaces;  // the long line is spaces, else NUL bytes
    const char* input;
    const char* message;
  } cases[] = {
      {"1 GiB before the slot", false, "I\nI\n2\ny\n", "読み込みました\n"},
      {"1 GiB at the slot", false, "I\nI\n1\ny\n", "読み込みました\n"},
      {"64 MiB of spaces at the slot", true, "I\nI\n1\ny\n",
       "magicfield.datのフォーマットが不適です"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(writeWholeFile(slotFile, "header\n"));
    if (c.spaces) {
      // Written a megabyte at a time: the program is forked from this one,
      // whose memory would count as its own.
      std::ofstream line(slotFile, std::ios::binary | std::ios::app);
      const std::string megabyte(kMegabyte, ' ');
      for (std::size_t i = 0; i < kSpaceMegabytes; ++i) line << megabyte;
    } else {
      ASSERT_EQ(truncate(slotFile.c_str(), kGibibyte), 0);  // a hole
    }
    std::ofstream(slotFile, std::ios::binary | std::ios::app) << "\n" << slotLine(someMagics(), 2);
    const ProgramRun run = runSeryuka(directory, c.input);
    EXPECT_EQ(run.exitStatus, 0) << c.what << ": " << run.errors;
    EXPECT_TRUE(contains(run.output, c.message)) << c.what << ":\n" << run.output;
    EXPECT_LT(run.peakMemoryKib, small.peakMemoryKib + 4096) << c.what;
  }
}

}  // namespace
