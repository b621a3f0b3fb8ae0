// The two files of the slot store, and the few file operations that loading
// and saving are built from, the same on every platform. Every operation
// says whether it worked; none writes to the console.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* kSlotFileName = "magicfield.dat";
constexpr const char* kCopyFileName = "tempfiled.tmp";

// The platform's open file: a descriptor on POSIX, a handle on Windows.
// Only the platform's own file knows what it holds.
struct PlatformFile;

struct PlatformFileCloser {
  void operator()(PlatformFile* file) const;
};

// An open file, closed when it goes out of scope. Code that must know
// whether the close worked calls closeFile first.
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(PlatformFile* file) : file_(file) {}

  bool isOpen() const { return file_ != nullptr; }
  PlatformFile* platformFile() const { return file_.get(); }
  // Gives the platform's file up to the caller, which closes it.
  PlatformFile* release() { return file_.release(); }

 private:
  std::unique_ptr<PlatformFile, PlatformFileCloser> file_;
};

// kSavesOnly: exclusive among saves, through a file open for reading alone,
// which a byte lock cannot be; loads still share the file with such a save.
enum class LockKind { kShared, kExclusive, kSavesOnly };

// Whether a symbolic link at the name is followed. The copy is never
// reached through one, so that a link planted there cannot turn a save into
// a write to some other file.
enum class Links { kFollow, kRefuse };

// Opens a regular file for reading; closed when it is missing, unreadable,
// a link that is refused, or known to be no regular file (a directory or a
// pipe).
FileHandle openForReading(const char* name, Links links);

// How long a save or a load waits for another program to let go of
// magicfield.dat before it gives up.
constexpr std::chrono::milliseconds kLockWait{3000};

// kUnsupported: the file system has no locks (some network and FUSE ones);
// the caller then goes on without one. kFailed: locking failed otherwise;
// the caller stops before it touches anything.
enum class LockResult { kLocked, kBusy, kUnsupported, kFailed };

// How a save holds the slot file it opened.
enum class SaveAccess {
  kReadWrite,  // the file may be written: locked exclusively
  kReadOnly,   // it may only be read: a shared lock, and the save stops at its rewrite
  kOneWay,     // the folder cannot read and write through one open file, as a cloud drive
               // without a write cache: locked against other saves only, and only the
               // rewrite writes it
};

// The slot file opened for a save, through which it is read, and locked for
// the whole of the save.
struct SavingFile {
  FileHandle file;
  FileHandle guard;  // where `file` alone cannot hold the lock: kept open beside it
  SaveAccess access = SaveAccess::kReadWrite;
  LockResult lock = LockResult::kFailed;
};

// Opens the slot file for a save and locks it, waiting for other programs'
// locks at most kLockWait. `file` is closed when the file cannot be opened
// for reading.
SavingFile openForSaving(const char* name);

// Opens a regular file for writing and empties it; `create` makes it when
// it is missing. Closed when that fails or the name is known to be no
// regular file.
FileHandle openForWriting(const char* name, Links links, bool create);

// Closes the file and tells whether the close worked.
bool closeFile(FileHandle& file);

// Whether the two open files may be one and the same file: true when they
// are, and when that cannot be told.
bool mayBeSameFile(const FileHandle& first, const FileHandle& second);

// The size of an open file, or nothing when it cannot be told.
std::optional<std::uint64_t> fileSize(const FileHandle& file);

// Back to the first byte, for reading a file again.
bool rewindFile(const FileHandle& file);

// Locks one byte of the open file far past any data, waiting for other
// programs' locks for at most kLockWait. Held until unlockFile or the close
// of the file, and dropped by the system when the process dies.
LockResult lockFile(const FileHandle& file, LockKind kind);

// Lets go of the lock, keeping the file open.
void unlockFile(const FileHandle& file);

// A lock of the open file held for as long as the guard lives: taken as
// lockFile takes it, and let go at the end of the guard's scope.
class FileLock {
 public:
  FileLock(const FileHandle& file, LockKind kind) : file_(&file), result_(lockFile(file, kind)) {}
  ~FileLock() {
    if (result_ == LockResult::kLocked) unlockFile(*file_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  LockResult result() const { return result_; }

 private:
  const FileHandle* file_;
  LockResult result_;
};

// Flushes the names in the working directory to disk, so that a file made
// or removed there stays made or removed after a power loss.
bool syncWorkingDirectory();

enum class Removal { kRemoved, kMissing, kFailed };

// Removes the file by name and syncs the directory after it. kMissing: the
// name was not there; kFailed: it could not be removed and is still there.
Removal removeFile(const char* name);

// Reads a file in chunks, and splits it into lines where asked to.
struct FileReader {
  explicit FileReader(const FileHandle& file);

  PlatformFile* file;
  std::vector<char> buffer;
  std::size_t position = 0;
  std::size_t length = 0;
  bool failed = false;  // a read gave an error; the reader then stays at its end
};

// The next bytes of the file, as many as are at hand but at most `limit`;
// empty at the end of the file or after a failure.
std::string_view readChunk(FileReader& reader, std::size_t limit = std::string_view::npos);

// The next piece of the current line: up to and including its line end when
// that comes before the buffer runs out. A line of any length arrives in as
// many pieces as it takes. Empty at the end of the file or after a failure.
std::string_view readLinePiece(FileReader& reader);

// One piece of a line, as walkLines hands it on.
struct LinePiece {
  int line = 0;          // the line's index, from 0
  std::string_view raw;  // as read, with the line end when the line ends here
  bool startsLine = false;

  bool endsLine() const { return raw.back() == '\n'; }
  std::string_view text() const { return endsLine() ? raw.substr(0, raw.size() - 1) : raw; }
};

// Where walkLines stopped: after `lines` whole lines, with some bytes of the
// next one read when `openLine`; `failed` when reading failed.
struct LineWalk {
  int lines = 0;
  bool openLine = false;
  bool failed = false;
};

// Reads the file from where the reader stands and hands every piece of its
// lines to `visit`, which returns false to stop the walk there. No line is
// ever held whole.
template <typename Visit>
LineWalk walkLines(FileReader& reader, Visit visit) {
  LineWalk walk;
  for (LinePiece piece; !(piece.raw = readLinePiece(reader)).empty();) {
    piece.line = walk.lines;
    piece.startsLine = !walk.openLine;
    walk.openLine = !piece.endsLine();
    if (!walk.openLine) ++walk.lines;
    if (!visit(piece)) return walk;
  }
  walk.failed = reader.failed;
  return walk;
}

// Writes to a file through a buffer; the first failure sticks, and nothing
// more is written after it.
struct FileWriter {
  explicit FileWriter(FileHandle& file) : file(file) {}

  FileHandle& file;
  std::string pending;
  std::uint64_t written = 0;  // bytes handed to the file so far, pending ones included
  bool failed = false;
};

void writeToFile(FileWriter& writer, std::string_view bytes);

// Writes what is pending, cuts the file where its bytes end (some file
// systems ignore the emptying at the open), flushes it to disk and closes
// it; true when every step worked, so that the file is known to be whole on
// disk.
bool finishFile(FileWriter& writer);

// Compares a file, read from where it stands, with the bytes it should
// hold, handed over in pieces.
struct FileMatcher {
  explicit FileMatcher(const FileHandle& file) : reader(file) {}

  FileReader reader;
  bool differs = false;  // a byte differed, or the file ended first
};

void matchBytes(FileMatcher& matcher, std::string_view bytes);

// True when the file held the bytes handed over and nothing after them.
bool matchedToEnd(FileMatcher& matcher);
