// The preference store from a file and its write-ahead log of any bytes.
// Input: a 4-byte little-endian length N, then N bytes of `prefs.sqlite`, then the bytes of
// `prefs.sqlite-wal` (no WAL file when none are left). Inputs shorter than 4 bytes are the
// store file alone.
// What must hold: opening never crashes or hangs; a file that is not a valid store is moved
// aside and kept, never deleted; a store that opened reads its keys back, takes a write, and
// opens again without being moved aside, with the same keys and values plus the write.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "fuzz/FuzzSupport.h"
#include "platform/log/Log.h"
#include "platform/store/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using mf::PreferenceStore;
using mf::ValueType;

// Every key with its type and value (float bits, so NaN payloads and -0 compare exactly).
using Snapshot = std::map<std::string, std::tuple<ValueType, uint32_t, std::string>>;

Snapshot Read(const PreferenceStore& store) {
  Snapshot all;
  const auto keys = store.Keys();
  MF_FUZZ_EXPECT(keys.size() == store.Size(), "Keys() and Size() disagree");
  for (const std::string& key : keys) {
    const auto type = store.TypeOf(key);
    MF_FUZZ_EXPECT(type && store.HasKey(key), "a listed key has no value: " + key);
    uint32_t number = 0;
    std::string text;
    if (*type == ValueType::Int) number = uint32_t(store.GetInt(key));
    if (*type == ValueType::Float) {
      const float f = store.GetFloat(key);
      std::memcpy(&number, &f, sizeof number);
    }
    if (*type == ValueType::String) text = store.GetString(key);
    all[key] = {*type, number, text};
  }
  return all;
}

size_t MovedAside(const fs::path& dir) {
  size_t n = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    n += name.starts_with("prefs.sqlite.broken-") && !name.ends_with("-wal") && !name.ends_with("-shm") &&
         !name.ends_with("-journal");
  }
  return n;
}

const fs::path& Dir() {
  static const fs::path dir = mf::fuzz::ScratchDir("store");
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& dir = Dir();
  mf::fuzz::EmptyDir(dir);
  const fs::path file = dir / "prefs.sqlite";
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string_view main = bytes, wal;
  if (size >= 4) {
    const uint32_t n = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    main = bytes.substr(4, n);
    wal = bytes.substr(4 + main.size());
  }
  mf::fuzz::WriteBytes(file, main);
  if (!wal.empty()) mf::fuzz::WriteBytes(dir / "prefs.sqlite-wal", wal);

  mf::Log log;
  Snapshot before;
  {
    PreferenceStore store(log);
    const bool opened = store.Open(file);
    const size_t aside = MovedAside(dir);
    MF_FUZZ_EXPECT(opened == store.IsPersistent(), "Open and IsPersistent disagree");
    // A store that cannot be used stays where it is or is kept aside.
    if (!opened) {
      MF_FUZZ_EXPECT(fs::exists(file) || aside > 0, "the store file is gone");
      return 0;
    }
    before = Read(store);
    if (aside > 0) MF_FUZZ_EXPECT(before.empty(), "a store moved aside was replaced by a non-empty one");
    store.SetInt("fuzz.int", 12345);
    store.SetString("fuzz.text", "kept");
    MF_FUZZ_EXPECT(store.Commit(), "a commit to an opened store failed: " + log.Lines().back().text);
    before["fuzz.int"] = {ValueType::Int, 12345u, ""};
    before["fuzz.text"] = {ValueType::String, 0u, "kept"};
  }
  const size_t aside = MovedAside(dir);
  PreferenceStore again(log);
  MF_FUZZ_EXPECT(again.Open(file), "a store that opened and committed cannot be opened again");
  MF_FUZZ_EXPECT(MovedAside(dir) == aside, "a store that opened and committed was moved aside at the next open");
  const Snapshot after = Read(again);
  if (after != before) {
    std::string diff;
    for (const auto& [k, v] : before)
      if (!after.count(k) || after.at(k) != v) diff += " lost or changed: " + k;
    for (const auto& [k, v] : after)
      if (!before.count(k)) diff += " appeared: " + k;
    mf::fuzz::Broken("the reopened store differs:" + diff);
  }
  return 0;
}
