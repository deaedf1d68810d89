// The commit of one batch, the same on every target: the desktop's writer thread and the
// browser's one-thread writer both call it.
#include "platform/store/StoreWriter.h"

namespace mf {

bool StoreWriter::Write(StoreDatabase::FileState& lost, std::string& error) {
  lost = db_.CheckFile(error);
  if (lost != StoreDatabase::FileState::Same) return false;
  const bool ok = [this] {
    if (!db_.Begin()) return false;
    if (batch_.clearAll && !db_.EraseAll()) return false;
    for (size_t i = 0; i < batch_.count; ++i) {
      const StoreRow& r = batch_.rows[i];
      StoredValue v;
      v.type = r.type;
      v.number = r.number;
      v.text = r.text;
      if (!(r.erase ? db_.Erase(r.key) : db_.Put(r.key, v))) return false;
    }
    return db_.End();
  }();
  if (ok) return true;
  error = db_.LastError();
  if (db_.LastErrorIsDamage()) {  // what SQLite itself found damaged in the file
    lost = StoreDatabase::FileState::Damaged;
    error = "damaged (" + error + ")";
  }
  db_.Abort();
  return false;
}

}  // namespace mf
