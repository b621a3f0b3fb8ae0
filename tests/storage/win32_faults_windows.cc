/*
 * Stands between the code under test and the Win32 file calls: a wrapper hands its kind and file
 * name to logged(), which records the call and gives back an error if it is to fail. Without an
 * error the wrapper goes on to the real call. The log, the planned failures and the names of open
 * handles sit in one static Faults, which has no lock, so calls must not overlap between threads.
 * A reset drops planned failures too, so plan them after it.
 */
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "win32_faults.h"

namespace {

struct Faults {
  std::vector<Win32Step> log;
  std::map<std::size_t, std::pair<DWORD, bool>> planned;  // by call: error, for good
  // Keyed by name and not by handle, so the failure lasts when the file is closed and opened
  // again.
  std::map<std::pair<Win32Call, std::string>, DWORD> forGood;
  std::map<HANDLE, std::string> names;
};

Faults& faults() {
  static Faults all;
  return all;
}

// The file names of this test are plain ASCII.
std::string narrow(LPCWSTR name) {
  std::string text;
  for (; *name != L'\0'; ++name) text += static_cast<char>(*name);
  return text;
}

// Logs the call; the error it is to fail with, if it is.
std::optional<DWORD> logged(Win32Call call, const std::string& name) {
  Faults& all = faults();
  // Taken before the push, so the first call after a reset is 0. Calls made to fail are logged too
  // and use up an index.
  const std::size_t index = all.log.size();
  all.log.push_back({call, name});
  if (const auto lasting = all.forGood.find({call, name}); lasting != all.forGood.end()) {
    return lasting->second;
  }
  const auto planned = all.planned.find(index);
  if (planned == all.planned.end()) return std::nullopt;
  // With failWin32Call(3, error, true) and call 3 a WriteFile on "a", later WriteFile calls on "a"
  // fail as well, while ReadFile on "a" and WriteFile on "b" go through.
  if (planned->second.second) all.forGood[{call, name}] = planned->second.first;
  return planned->second.first;
}

// A handle with no known name is logged under an empty one, so all such handles share their
// lasting failures.
std::optional<DWORD> logged(Win32Call call, HANDLE file) {
  const auto name = faults().names.find(file);
  return logged(call, name == faults().names.end() ? std::string() : name->second);
}

// What a failed call gives: FALSE, with its error to be asked.
BOOL failing(DWORD error) {
  SetLastError(error);
  return FALSE;
}

}  // namespace

// The names stay, so a handle still open across a reset is logged with its file.
void resetWin32Faults() {
  Faults& all = faults();
  all.log.clear();
  all.planned.clear();
  all.forGood.clear();
}

std::vector<Win32Step> win32Calls() { return faults().log; }

const char* nameOf(Win32Call call) {
  // Indexed by the enum's value, so the order must match Win32Call: kCloseHandle is 6,
  // "CloseHandle".
  constexpr const char* kNames[] = {
      "CreateFileW",      "ReadFile",     "WriteFile",
      "SetFilePointerEx", "SetEndOfFile", "FlushFileBuffers",
      "CloseHandle",      "LockFileEx",   "SetFileInformationByHandle",
      "GetFileSizeEx"};
  return kNames[static_cast<int>(call)];
}

void failWin32Call(std::size_t index, DWORD error, bool forGood) {
  faults().planned[index] = {error, forGood};
}

HANDLE faultyCreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                         DWORD disposition, DWORD flags, HANDLE model) {
  const std::string narrowName = narrow(name);
  if (const std::optional<DWORD> error = logged(Win32Call::kCreateFile, narrowName)) {
    SetLastError(*error);
    return INVALID_HANDLE_VALUE;
  }
  const HANDLE file = CreateFileW(name, access, share, security, disposition, flags, model);
  if (file != INVALID_HANDLE_VALUE) faults().names[file] = narrowName;
  return file;
}

BOOL faultyReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD count, LPOVERLAPPED at) {
  // A planned failure returns before the real read, leaving the buffer and count untouched.
  if (const std::optional<DWORD> error = logged(Win32Call::kReadFile, file)) return failing(*error);
  return ReadFile(file, buffer, size, count, at);
}

BOOL faultyWriteFile(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD count, LPOVERLAPPED at) {
  if (const std::optional<DWORD> error = logged(Win32Call::kWriteFile, file))
    return failing(*error);
  return WriteFile(file, bytes, size, count, at);
}

BOOL faultySetFilePointerEx(HANDLE file, LARGE_INTEGER to, PLARGE_INTEGER now, DWORD method) {
  if (const std::optional<DWORD> error = logged(Win32Call::kSetFilePointer, file)) {
    return failing(*error);
  }
  return SetFilePointerEx(file, to, now, method);
}

BOOL faultySetEndOfFile(HANDLE file) {
  if (const std::optional<DWORD> error = logged(Win32Call::kSetEndOfFile, file)) {
    return failing(*error);
  }
  return SetEndOfFile(file);
}

BOOL faultyFlushFileBuffers(HANDLE file) {
  if (const std::optional<DWORD> error = logged(Win32Call::kFlushFileBuffers, file)) {
    return failing(*error);
  }
  return FlushFileBuffers(file);
}

// The handle is closed whatever the call is made to say, so that no test
// leaves one open.
BOOL faultyCloseHandle(HANDLE file) {
  const std::optional<DWORD> error = logged(Win32Call::kCloseHandle, file);
  // Erased after logged() has looked the name up, and before the close, since Windows may give the
  // same handle value out again.
  faults().names.erase(file);
  const BOOL closed = CloseHandle(file);
  return error ? failing(*error) : closed;
}

BOOL faultyLockFileEx(HANDLE file, DWORD flags, DWORD reserved, DWORD low, DWORD high,
                      LPOVERLAPPED at) {
  if (const std::optional<DWORD> error = logged(Win32Call::kLockFileEx, file)) {
    return failing(*error);
  }
  return LockFileEx(file, flags, reserved, low, high, at);
}

BOOL faultySetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, LPVOID info,
                                      DWORD size) {
  if (const std::optional<DWORD> error = logged(Win32Call::kSetFileInformation, file)) {
    return failing(*error);
  }
  return SetFileInformationByHandle(file, kind, info, size);
}

BOOL faultyGetFileSizeEx(HANDLE file, PLARGE_INTEGER size) {
  // On a planned failure the size is not written.
  if (const std::optional<DWORD> error = logged(Win32Call::kGetFileSize, file)) {
    return failing(*error);
  }
  return GetFileSizeEx(file, size);
}
