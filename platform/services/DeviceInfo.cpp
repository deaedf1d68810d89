/*
 * Fills the machine facts in one pass of the constructor, from small text files under a given
 * root, system calls and the environment. A missing or unreadable text file yields empty text, for
 * which a fallback or the field's initial value then stands in. The device id comes last: a valid
 * stored one is kept, otherwise a new one is made and saved. A failed save is only logged, and the
 * run goes on with the id in memory.
 */
#include "platform/services/DeviceInfo.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/log/PrivateFiles.h"

namespace mf {

namespace fs = std::filesystem;

namespace {

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// Small text files only (/proc, /sys, the id file): read at most 64 KiB.
std::string ReadSmallFile(const fs::path& path) {
  // Files under /proc report a size of zero, so the text is read into a fixed buffer and then cut
  // to the bytes that really arrived.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text(64 * 1024, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// "key<spaces>:<spaces>value" lines (/proc/cpuinfo) or key=value lines (/etc/os-release).
std::string FindValue(const std::string& text, std::string_view key, char separator) {
  // The first matching line wins, so for /proc/cpuinfo the answer describes the first processor
  // listed. The line splits at its first separator and the whole trimmed key must match: asking
  // for NAME does not find PRETTY_NAME. One pair of matching quotes is removed, so "Debian" in
  // quotes gives Debian. No match gives empty text.
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t at = line.find(separator);
    if (at == std::string::npos || Trim(std::string_view(line).substr(0, at)) != key) continue;
    std::string value = Trim(std::string_view(line).substr(at + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    return value;
  }
  return {};
}

// Joining with an absolute path would discard the root, so the leading slash goes first: /tmp/fake
// and /proc/cpuinfo give /tmp/fake/proc/cpuinfo.
fs::path Under(const fs::path& root, std::string_view absolute) {
  return root / fs::path(absolute).relative_path();
}

// Accepts 32 lower-case hex digits in groups of 8-4-4-4-12. Capitals fail too, so a stored id
// holding them is replaced.
bool IsLowerGuid(const std::string& text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string NewGuid() {
  uuid_t id;
  uuid_generate(id);
  // 36 characters plus the closing NUL that uuid_unparse_lower writes.
  char text[37];
  uuid_unparse_lower(id, text);
  return text;
}

}  // namespace

DeviceInfo::DeviceInfo(const fs::path& dataDir, std::string appVersion, Log& log,
                       const fs::path& systemRoot)
    : appVersion_(std::move(appVersion)) {
  model_ = Trim(ReadSmallFile(Under(systemRoot, "/sys/devices/virtual/dmi/id/product_name")));
  // Board vendors often leave placeholder texts in the DMI table.
  if (model_.empty() || model_ == "To be filled by O.E.M." || model_ == "System Product Name" ||
      model_ == "Default string") {
    model_ = "Desktop";
  }

  utsname names{};
  const bool haveUname = uname(&names) == 0;
  std::string pretty = FindValue(ReadSmallFile(Under(systemRoot, "/etc/os-release")),
                                 "PRETTY_NAME", '=');
  if (pretty.empty()) pretty = haveUname ? names.sysname : "Linux";
  os_ = haveUname ? pretty + " " + names.release : pretty;

  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 when it cannot answer, and the field then stays 0. The product is formed in
  // long long: 4194304 pages of 4096 bytes give 16384 MB.
  if (pages > 0 && pageSize > 0) {
    memoryMb_ = static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
  }
  // A failed query (-1) still counts as one processor.
  processorCount_ = std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)));

  ReadCpu(systemRoot);
  // Must follow ReadCpu, which overwrites the field with empty text when cpuinfo has no model
  // name.
  if (processorType_.empty()) processorType_ = haveUname ? names.machine : "unknown";

  installer_ = fs::exists(Under(systemRoot, "/var/lib/dpkg/info/mergefront.list"))
                   ? "debian-package"
                   : "manual";

  // POSIX precedence for the messages category: LC_ALL, then LC_MESSAGES, then LANG.
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset, so the next one is tried.
    if (v && *v) {
      locale = v;
      break;
    }
  }
  language_ = LanguageFromLocale(locale ? locale : "");

  LoadOrMakeId(dataDir, log);
}

// Prefers the maximum frequency, which the kernel gives in kHz: 3600000 becomes 3600 MHz. When
// that file is missing or holds anything but one positive number, the current "cpu MHz" value is
// used with its fraction dropped, so 2400.12 becomes 2400.
void DeviceInfo::ReadCpu(const fs::path& root) {
  const std::string cpuinfo = ReadSmallFile(Under(root, "/proc/cpuinfo"));
  processorType_ = FindValue(cpuinfo, "model name", ':');
  const std::string maxKhz =
      Trim(ReadSmallFile(Under(root, "/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")));
  char* end = nullptr;
  const long khz = std::strtol(maxKhz.c_str(), &end, 10);
  if (!maxKhz.empty() && end && *end == '\0' && khz > 0) {
    frequencyMhz_ = static_cast<int>(khz / 1000);
    return;
  }
  const std::string mhz = FindValue(cpuinfo, "cpu MHz", ':');
  const double value = std::strtod(mhz.c_str(), &end);
  // The upper bound also keeps the conversion to int in range.
  if (!mhz.empty() && value > 0 && value < 1e6) frequencyMhz_ = static_cast<int>(value);
}

void DeviceInfo::LoadOrMakeId(const fs::path& dataDir, Log& log) {
  const fs::path file = dataDir / kIdFileName;
  std::error_code ec;
  if (fs::exists(file, ec)) {
    const std::string stored = Trim(ReadSmallFile(file));
    // An empty, cut or edited file fails this check and falls through to a new id, which then
    // replaces the file.
    if (IsLowerGuid(stored)) {
      deviceId_ = stored;
      return;
    }
    log.Warning("[DeviceInfo] " + file.string() + " holds no valid device id; making a new one");
  }
  deviceId_ = NewGuid();
  // Written beside and renamed, so a crash never leaves half an id behind.
  const fs::path temp = dataDir / (std::string(kIdFileName) + ".tmp");
  const std::string text = deviceId_ + "\n";
  std::string error;
  // Stays -1 when the folder cannot be made, so the write is skipped and error keeps the reason.
  int fd = -1;
  if (PrivateFiles::MakeFolder(dataDir, error))
    fd = PrivateFiles::Open(temp, O_WRONLY | O_CREAT | O_TRUNC, error);
  bool written = fd >= 0 && write(fd, text.data(), text.size()) == ssize_t(text.size());
  if (!written && fd >= 0) error = temp.string() + ": " + std::strerror(errno);
  if (fd >= 0) close(fd);
  if (!written) {
    log.Warning("[DeviceInfo] cannot write " + temp.string() + (error.empty() ? "" : " (" + error + ")") +
                "; the device id will change on the next run");
    fs::remove(temp, ec);
    return;
  }
  // The rename replaces an existing file in one step; both names are in the same folder, so no
  // copy between file systems is needed.
  fs::rename(temp, file, ec);
  if (ec) {
    log.Warning("[DeviceInfo] cannot store the device id in " + file.string() + ": " +
                ec.message());
    // This reuses ec, so the rename's message has to be logged before it.
    fs::remove(temp, ec);
  }
}

void DeviceInfo::SetScreenSize(int width, int height) {
  screenWidth_ = std::max(0, width);
  screenHeight_ = std::max(0, height);
}

std::string DeviceInfo::LanguageFromLocale(std::string_view locale) {
  // Without a separator end is npos and substr keeps the whole text. For example "pt_BR.UTF-8"
  // gives "pt", while "fil_PH" gives three letters and so "en".
  const size_t end = locale.find_first_of("_.@");
  const std::string_view lang = locale.substr(0, end);
  if (lang.size() != 2 || !std::isalpha(static_cast<unsigned char>(lang[0])) ||
      !std::isalpha(static_cast<unsigned char>(lang[1]))) {
    return "en";
  }
  std::string out(lang);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace mf
