// The starter file on Windows: the zip holds magicfield.dat beside
// seryuka.exe, which is where the program looks for it. A player who
// plays in that folder saves into it, so it is the starter only while its
// slots are all empty.
#include <windows.h>

#include <optional>
#include <string>

#include "shell/starter_file.h"
#include "storage/slot_line.h"

namespace {

constexpr UINT kShiftJisCodePage = 932;
constexpr DWORD kLongestPath = 32768;  // Win32's limit, in UTF-16 units
// Far more than the starter's nine lines: a longer file is a player's own.
constexpr DWORD kLongestStarter = 64 * 1024;

// The names are ASCII.
std::wstring wide(const char* name) {
  return std::wstring(name, name + std::char_traits<char>::length(name));
}

bool nothingNamed(const std::wstring& name) {
  if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The program's folder, with a backslash at its end.
std::optional<std::wstring> programFolder() {
  std::wstring path(kLongestPath, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), kLongestPath);
  if (length == 0 || length >= kLongestPath) return std::nullopt;
  path.resize(length);
  const std::size_t backslash = path.rfind(L'\\');
  if (backslash == std::wstring::npos) return std::nullopt;
  path.resize(backslash + 1);
  return path;
}

// What CP932 cannot hold comes out as '?', as in the console's texts.
std::string toShiftJis(const std::wstring& units) {
  const auto size = static_cast<int>(units.size());
  const int count = WideCharToMultiByte(kShiftJisCodePage, WC_NO_BEST_FIT_CHARS, units.data(), size,
                                        nullptr, 0, "?", nullptr);
  if (count <= 0) return std::string();
  std::string bytes(static_cast<std::size_t>(count), '\0');
  WideCharToMultiByte(kShiftJisCodePage, WC_NO_BEST_FIT_CHARS, units.data(), size, bytes.data(),
                      count, "?", nullptr);
  return bytes;
}

// The file's bytes, when it opens and is no longer than a starter can be.
std::optional<std::string> readSmallFile(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string bytes(kLongestStarter + 1, '\0');
  std::size_t length = 0;
  DWORD count = 0;
  while (length < bytes.size() &&
         ReadFile(file, bytes.data() + length, static_cast<DWORD>(bytes.size() - length), &count,
                  nullptr) != 0 &&
         count > 0) {
    length += count;
  }
  CloseHandle(file);
  if (length > kLongestStarter) return std::nullopt;
  bytes.resize(length);
  return bytes;
}

}  // namespace

std::optional<StarterPlace> findStarterFile(const char* slotFileName) {
  const std::wstring name = wide(slotFileName);
  if (!nothingNamed(name)) return std::nullopt;
  const std::optional<std::wstring> folder = programFolder();
  if (!folder) return std::nullopt;
  const std::wstring beside = *folder + name;
  const DWORD attributes = GetFileAttributesW(beside.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  const std::optional<std::string> bytes = readSmallFile(beside);
  if (bytes && holdsOnlyEmptySlots(*bytes)) return StarterPlace{toShiftJis(beside), true};
  return StarterPlace{toShiftJis(*folder), false};
}
