// Facts about this machine and this install that the kit reports with its analytics
// sessions. Everything is read once at construction, so every query is a plain field read.
// The device id is a GUID made on the first run and kept in `device-id` in the data folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/log/Log.h"

namespace mf {

class DeviceInfo {
 public:
  static constexpr std::string_view kPackageId = "com.mergefront.game";
  static constexpr std::string_view kIdFileName = "device-id";

  /// Reads the machine facts and loads or makes the device id in `dataDir` (created when
  /// missing). `systemRoot` prefixes /proc, /sys and /etc (tests point it at a fake tree).
  /// `log` gets a warning when the id file is broken or cannot be written; it is only used
  /// during construction.
  DeviceInfo(const std::filesystem::path& dataDir, std::string appVersion, Log& log,
             const std::filesystem::path& systemRoot = "/");

  /// Lower-case GUID text (36 characters), the same on every run with this data folder.
  [[nodiscard]] const std::string& DeviceId() const { return deviceId_; }
  /// Machine model (DMI product name), or "Desktop" when missing or a placeholder.
  [[nodiscard]] const std::string& Model() const { return model_; }
  /// Operating system name and kernel release, e.g. "Debian GNU/Linux 12 (bookworm) 6.1.0".
  [[nodiscard]] const std::string& OperatingSystem() const { return os_; }
  /// Physical memory in MB.
  [[nodiscard]] int MemoryMb() const { return memoryMb_; }
  /// Online processors.
  [[nodiscard]] int ProcessorCount() const { return processorCount_; }
  /// Processor frequency in MHz (maximum when known, else current), 0 when unknown.
  [[nodiscard]] int ProcessorFrequencyMhz() const { return frequencyMhz_; }
  /// Processor model name, or the machine architecture when unknown.
  [[nodiscard]] const std::string& ProcessorType() const { return processorType_; }
  /// The app's version text as given at construction.
  [[nodiscard]] const std::string& AppVersion() const { return appVersion_; }
  /// The app's package identifier.
  [[nodiscard]] std::string_view PackageId() const { return kPackageId; }
  /// "debian-package" when installed by dpkg, else "manual".
  [[nodiscard]] const std::string& InstallerName() const { return installer_; }
  /// Two-letter lower-case language of the user's locale, "en" when unknown.
  [[nodiscard]] const std::string& SystemLanguage() const { return language_; }
  /// The desktop has no advertising identifier: always empty.
  [[nodiscard]] std::string AdvertisingId() const { return {}; }

  /// Screen size in pixels, as the front end last set it (0 × 0 headless).
  [[nodiscard]] int ScreenWidth() const { return screenWidth_; }
  [[nodiscard]] int ScreenHeight() const { return screenHeight_; }
  /// Set by the front end whenever the window size changes, in pixels.
  void SetScreenSize(int width, int height);
  /// True for test and debug builds (set by the front end).
  [[nodiscard]] bool IsTestBuild() const { return testBuild_; }
  void SetTestBuild(bool testBuild) { testBuild_ = testBuild; }

  /// Language of a locale text like "pt_BR.UTF-8" or "de": the lower-case letters before
  /// '_', '.' or '@' when there are exactly two, else "en" (also for "C" and "POSIX").
  [[nodiscard]] static std::string LanguageFromLocale(std::string_view locale);
  /// A new random GUID in its standard lower-case text form (36 characters).
  [[nodiscard]] static std::string NewGuid();

 private:
  void ReadCpu(const std::filesystem::path& root);
  void LoadOrMakeId(const std::filesystem::path& dataDir, Log& log);

  std::string deviceId_;
  std::string model_;
  std::string os_;
  int memoryMb_ = 0;
  int processorCount_ = 1;
  int frequencyMhz_ = 0;
  std::string processorType_;
  std::string appVersion_;
  std::string installer_;
  std::string language_;
  int screenWidth_ = 0;   // pixels
  int screenHeight_ = 0;  // pixels
  bool testBuild_ = false;
};

}  // namespace mf
