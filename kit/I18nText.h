// A label whose text comes from the current language table: put it next to a Text and give
// the text key. The label's own text is the fall-back for a language without that key.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace mf {

class I18nText : public Component {
 public:
  std::string key;  // designer value: the text key in the language tables

  void Awake() override;

  /// Sets the label's text from the current language.
  void Refresh();
  /// Refresh on every localised label of the live scenes.
  static void RefreshAll();

 private:
  std::string fallback_;  // the label's text as designed
  bool woke_ = false;
};

}  // namespace mf
