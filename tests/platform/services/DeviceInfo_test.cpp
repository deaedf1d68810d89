/*
 * Checks the device id kept in the data folder, the machine facts read from system files, and the
 * mapping from locale to language. A new DeviceInfo on the same folder plays the part of a
 * restart, so an id that matches must have come from disk. The facts are read below a root folder
 * that the tests fill themselves, which pins both the parsing and the fallbacks.
 */
#include "platform/services/DeviceInfo.h"

#include <sys/utsname.h>

#include <gtest/gtest.h>

#include <regex>

#include "tests/support/TempDir.h"

namespace mf {
namespace {

bool IsLowerGuid(const std::string& id) {
  static const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
  // regex_match must cover the whole string, so a suffix, a trailing newline or upper-case digits
  // make it fail.
  return std::regex_match(id, guid);
}

TEST(DeviceId, PersistsPerDataFolder) {
  test::TempDir first, second;
  Log log;
  const std::string id = DeviceInfo(first.Path(), "1.0", log).DeviceId();
  EXPECT_TRUE(IsLowerGuid(id)) << id;
  // The first object was a temporary and is gone, so the same id can only come from the file.
  EXPECT_EQ(DeviceInfo(first.Path(), "1.0", log).DeviceId(), id);
  EXPECT_EQ(test::ReadFile(first / "device-id"), id + "\n");
  const std::string other = DeviceInfo(second.Path(), "1.0", log).DeviceId();
  EXPECT_TRUE(IsLowerGuid(other));
  EXPECT_NE(other, id);
  EXPECT_TRUE(log.Lines().empty());
}

TEST(DeviceId, MakesTheDataFolderWhenMissing) {
  test::TempDir dir;
  Log log;
  const auto nested = dir.Path() / "a" / "b";
  const std::string id = DeviceInfo(nested, "1.0", log).DeviceId();
  EXPECT_EQ(DeviceInfo(nested, "1.0", log).DeviceId(), id);
}

TEST(DeviceId, BrokenFileIsReplacedWithAWarning) {
  // The cases are free text, an empty file, upper-case hex digits, and a valid id with something
  // after it.
  for (const std::string& broken :
       {std::string("not a guid"), std::string(""), std::string("0123ABCD-0000-0000-0000-000000000000"),
        std::string("01234567-89ab-cdef-0123-456789abcdef-extra")}) {
    test::TempDir dir;
    test::WriteFile(dir / "device-id", broken);
    Log log;
    const std::string id = DeviceInfo(dir.Path(), "1.0", log).DeviceId();
    EXPECT_TRUE(IsLowerGuid(id)) << broken;
    EXPECT_TRUE(log.Contains("no valid device id")) << broken;
    // A separate log shows that the second start finds the repaired file and has nothing to warn
    // about.
    Log again;
    EXPECT_EQ(DeviceInfo(dir.Path(), "1.0", again).DeviceId(), id);
    EXPECT_TRUE(again.Lines().empty());
  }
}

TEST(DeviceId, KeepsAValidIdWithTrailingNewline) {
  test::TempDir dir;
  test::WriteFile(dir / "device-id", "01234567-89ab-cdef-0123-456789abcdef\n");
  Log log;
  EXPECT_EQ(DeviceInfo(dir.Path(), "1.0", log).DeviceId(), "01234567-89ab-cdef-0123-456789abcdef");
}

// A fake /proc, /sys and /etc, so the parsing is pinned whatever machine runs the tests.
class DeviceFactsTest : public ::testing::Test {
 protected:
  // root_ takes the place of "/" for the machine's files, while data_ holds the device id.
  test::TempDir data_, root_;
  Log log_;
};

TEST_F(DeviceFactsTest, ReadsTheMachineFiles) {
  test::WriteFile(root_ / "sys/devices/virtual/dmi/id/product_name", "ThinkPad X1 Carbon\n");
  test::WriteFile(root_ / "etc/os-release",
                  "NAME=\"Fancy\"\nPRETTY_NAME=\"Fancy Linux 9 (bold)\"\nID=fancy\n");
  test::WriteFile(root_ / "proc/cpuinfo",
                  "processor\t: 0\nvendor_id\t: GenuineIntel\n"
                  "model name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\n"
                  "cpu MHz\t\t: 2893.204\n\nprocessor\t: 1\n"
                  "model name\t: Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz\ncpu MHz\t\t: 800.000\n");
  test::WriteFile(root_ / "var/lib/dpkg/info/mergefront.list", "/usr/games/mergefront\n");
  DeviceInfo info(data_.Path(), "1.4", log_, root_.Path());
  // uname asks the running kernel and ignores root_, so the expected text is built from the same
  // call instead of a fixed release.
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  EXPECT_EQ(info.Model(), "ThinkPad X1 Carbon");
  EXPECT_EQ(info.OperatingSystem(), std::string("Fancy Linux 9 (bold) ") + names.release);
  EXPECT_EQ(info.ProcessorType(), "Intel(R) Core(TM) i7-8650U CPU @ 1.90GHz");
  // 2893.204 is cut to 2893, and the second processor's 800.000 must not replace it.
  EXPECT_EQ(info.ProcessorFrequencyMhz(), 2893) << "first processor's current clock";
  EXPECT_EQ(info.InstallerName(), "debian-package");
  EXPECT_EQ(info.AppVersion(), "1.4");
  EXPECT_EQ(info.PackageId(), "com.mergefront.game");

  // The kernel gives this value in kHz, so 4200000 becomes 4200 MHz.
  test::WriteFile(root_ / "sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "4200000\n");
  EXPECT_EQ(DeviceInfo(data_.Path(), "1.4", log_, root_.Path()).ProcessorFrequencyMhz(), 4200)
      << "the maximum clock wins over the current one";
}

TEST_F(DeviceFactsTest, FallsBackWhenFilesAreMissing) {
  DeviceInfo info(data_.Path(), "1.4", log_, root_.Path());
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  EXPECT_EQ(info.Model(), "Desktop");
  EXPECT_EQ(info.ProcessorFrequencyMhz(), 0);
  EXPECT_EQ(info.ProcessorType(), names.machine);
  EXPECT_EQ(info.OperatingSystem(), std::string(names.sysname) + " " + names.release);
  EXPECT_EQ(info.InstallerName(), "manual");
  // The root is empty here, so memory and processor count must not depend on files below it.
  EXPECT_GT(info.MemoryMb(), 0);
  EXPECT_GE(info.ProcessorCount(), 1);
  EXPECT_EQ(info.AdvertisingId(), "");
}

TEST_F(DeviceFactsTest, ScreenAndBuildFlagAreSettable) {
  DeviceInfo info(data_.Path(), "1.4", log_, root_.Path());
  EXPECT_EQ(info.ScreenWidth(), 0);
  info.SetScreenSize(1920, 1080);
  EXPECT_EQ(info.ScreenWidth(), 1920);
  EXPECT_EQ(info.ScreenHeight(), 1080);
  info.SetScreenSize(-5, 720);
  // The width becomes 0 and does not stay at the earlier 1920.
  EXPECT_EQ(info.ScreenWidth(), 0) << "a negative size is no size";
  EXPECT_FALSE(info.IsTestBuild());
  info.SetTestBuild(true);
  EXPECT_TRUE(info.IsTestBuild());
}

TEST(SystemLanguage, TakesTheTwoLetterLanguageOfTheLocale) {
  // Country, encoding and modifier are cut off at "_", "." and "@", and "FR" is lowered. A
  // language part that is not exactly two letters, such as "fil", "1x", "C" or nothing, gives
  // "en".
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "de"}, {"pt_BR", "pt"},   {"uk_UA@euro", "uk"}, {"sr@latin", "sr"},
      {"FR", "fr"},          {"eu.UTF-8", "eu"}, {"C", "en"},          {"POSIX", "en"},
      {"C.UTF-8", "en"},     {"", "en"},       {"fil_PH", "en"},     {"1x_YY", "en"},
  };
  for (const auto& [locale, language] : cases) {
    EXPECT_EQ(DeviceInfo::LanguageFromLocale(locale), language) << locale;
  }
}

}  // namespace
}  // namespace mf
