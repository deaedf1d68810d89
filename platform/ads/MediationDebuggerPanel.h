// The mediation debugger: a full-screen list of the SDK's state, its networks and every
// ad unit it knows, with a close button. The simulator refreshes the lines every frame.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class Text;
class World;

class MediationDebuggerPanel : public Component {
 public:
  static constexpr const char* kEntityName = "MediationDebugger";
  static constexpr float kLineHeight = 70;  // reference pixels

  /// Builds the panel (root "MediationDebugger", button "Body/Close"); the caller destroys it.
  static MediationDebuggerPanel& Create(World& world);

  /// Shows `lines` one label each ("Body/Line0", "Body/Line1", ...), top down.
  void SetLines(const std::vector<std::string>& lines);
  /// The player pressed the close button.
  void RequestClose() { closeRequested_ = true; }

  /// True once the player asked to close.
  [[nodiscard]] bool closeRequested() const { return closeRequested_; }
  /// The texts shown now, top down.
  [[nodiscard]] std::vector<std::string> lines() const;

 private:
  Ref<Entity> body_;
  std::vector<Ref<Text>> labels_;
  size_t shown_ = 0;
  bool closeRequested_ = false;
};

}  // namespace mf
