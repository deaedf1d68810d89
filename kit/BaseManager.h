// Common base of the kit's managers: they all live on the kit root's entity and reach it
// through one kit-wide reference.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class VelmManager;

class BaseManager : public Component {
 public:
  /// The kit root, set by the root when it is created; absent before.
  static inline Ref<VelmManager> velmManager;
  bool isQuitting = false;  // the app is quitting (set by the analytics session)

 protected:
  /// The kit root when it lives on this manager's entity, else null: on a second root's
  /// entity (which destroys itself) a manager registers nothing and skips its first frame.
  /// Before the root itself woke (a manager listed ahead of it) this is null too; the root
  /// then picks the manager up.
  [[nodiscard]] VelmManager* KitRoot() const;
};

}  // namespace mf
