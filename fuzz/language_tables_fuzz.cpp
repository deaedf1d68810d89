// The kit's language tables from any bytes.
// Input: files of the i18n folder, each after a line `=== PATH` (PATH under i18n/, such as
// `FR.json`, `base/FR.json` or `flags/FR.json`); input without such a line is `FR.json`.
// What must hold: reading never crashes or hangs; every problem names the file it is about;
// every table read has a two-capital-letter code.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "kit/LanguageTables.h"

namespace {

namespace fs = std::filesystem;

// A path the game could name: relative, inside i18n/, no parent steps.
bool SafePath(std::string_view p) {
  if (p.empty() || p.size() > 64 || p.front() == '/') return false;
  return p.find("..") == std::string_view::npos && p.find('\0') == std::string_view::npos;
}

void WriteBundle(const fs::path& i18n, std::string_view input) {
  constexpr std::string_view kHeader = "=== ";
  if (!input.starts_with(kHeader)) {
    mf::fuzz::WriteBytes(i18n / "FR.json", input);
    return;
  }
  while (input.starts_with(kHeader)) {
    const size_t eol = input.find('\n');
    const std::string_view path = input.substr(kHeader.size(), eol == std::string_view::npos ? std::string_view::npos
                                                                                              : eol - kHeader.size());
    input = eol == std::string_view::npos ? std::string_view{} : input.substr(eol + 1);
    const size_t next = input.find("\n=== ");
    const std::string_view body = input.substr(0, next);
    input = next == std::string_view::npos ? std::string_view{} : input.substr(next + 1);
    if (!SafePath(path)) continue;
    std::error_code ec;
    fs::create_directories((i18n / std::string(path)).parent_path(), ec);
    mf::fuzz::WriteBytes(i18n / std::string(path), body);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path assets = mf::fuzz::ScratchDir("language-tables");
  const fs::path i18n = assets / mf::LanguageTables::kFolder;
  mf::fuzz::EmptyDir(assets);
  fs::create_directories(i18n);
  WriteBundle(i18n, std::string_view(reinterpret_cast<const char*>(data), size));

  std::vector<std::string> problems;
  const std::vector<mf::LanguageTable> tables = mf::LanguageTables::Load(assets, problems);
  for (const std::string& p : problems)
    MF_FUZZ_EXPECT(p.find(".json") != std::string::npos || p.find('/') != std::string::npos,
                   "a problem that names no file: " + p);
  for (const mf::LanguageTable& t : tables)
    MF_FUZZ_EXPECT(mf::LanguageTables::IsCode(t.code), "a table named " + t.code);
  // The system-language map takes any text.
  (void)mf::LanguageTables::CodeOfSystemLanguage(std::string(reinterpret_cast<const char*>(data), size < 8 ? size : 8));
  return 0;
}
