// Base of config assets: designer-made data records (cost lists, spawn settings, the kit's
// configuration) loaded once from assets/config/NAME.json and shared by every reference.
#pragma once

#include <string>

#include "platform/core/Object.h"

namespace mf {

class ConfigAsset : public Object {
 public:
  [[nodiscard]] const std::string& assetName() const { return assetName_; }
  void SetAssetName(std::string n) { assetName_ = std::move(n); }
  /// Called once after all fields are loaded; say what is wrong with the data, or "".
  virtual std::string Validate() const { return {}; }

 private:
  std::string assetName_;
};

}  // namespace mf
