// The player's own files in the data folder: folders made 0700 and files 0600 whatever the
// umask, and every descriptor close-on-exec, so a program the game starts (the browser)
// inherits none of them. A link planted in the folder is never followed, and a folder that
// others can write or that the player does not own is refused. Used by the log, the store
// and the outside services.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace mf {

struct PrivateFiles {
  /// Makes `dir` and every missing folder above it, each 0700. An existing folder keeps its
  /// mode. False, with the reason in `error`, when a level cannot be checked or made (a file
  /// in the way, a symlink loop, a name too long, no permission), or when `dir` is not the
  /// player's own (SafeFolder).
  static bool MakeFolder(const std::filesystem::path& dir, std::string& error);
  /// True when the existing folder `dir` is owned by this user and others cannot write it
  /// (no o+w): nobody else can plant a file or link there. False with `error` otherwise.
  static bool SafeFolder(const std::filesystem::path& dir, std::string& error);
  /// open(2) of `file` with `flags` | O_CLOEXEC | O_NOFOLLOW (a link in the file's place is
  /// refused, never followed); a file it creates is 0600, and a regular file of ours that
  /// others could read is narrowed to 0600. -1 with `error` on failure.
  static int Open(const std::filesystem::path& file, int flags, std::string& error);
  /// Replaces `file` with `text` as a whole: written to `<file>.tmp` (0600) and renamed over
  /// it, so a crash never leaves half a file. False with `error` (the temporary removed).
  static bool Replace(const std::filesystem::path& file, std::string_view text, std::string& error);
  /// `file` opened for appending through stdio (created 0600, close-on-exec); null with
  /// `error` on failure.
  static std::FILE* OpenAppend(const std::filesystem::path& file, std::string& error);
  /// Narrows an existing file of ours to 0600 (a store or log made by an older build).
  static void Narrow(const std::filesystem::path& file);
};

}  // namespace mf
