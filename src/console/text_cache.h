// The program's texts in the console's encoding, each converted once.
// Looked up by view, so that a write never copies its text to ask, and by
// hash, since every text a write of Shift-JIS or EUC-JP writes is asked for.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

class TextCache {
 public:
  // The converted bytes of the text, or nullptr when they are not held.
  const std::string* find(std::string_view text) const {
    const auto found = entries_.find(text);
    return found == entries_.end() ? nullptr : &found->second;
  }

  void add(std::string_view text, std::string bytes) {
    entries_.emplace(std::string(text), std::move(bytes));
  }

  std::size_t size() const { return entries_.size(); }

 private:
  struct ViewHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>{}(text);
    }
  };

  std::unordered_map<std::string, std::string, ViewHash, std::equal_to<>> entries_;
};
