// The cases of one suite run in one process. What a case could leave behind for the next is
// put back here: the assertion mode and the kit's process-wide settings. Objects are not put
// back, they must be gone: a case that leaves engine objects alive fails the case after it,
// naming the one that leaked, since their handles and `instance` fields would still resolve.
#include <gtest/gtest.h>

#include <string>

#include "kit/ADataManager.h"
#include "kit/AdsManager.h"
#include "kit/AnalyticsManager.h"
#include "platform/core/Assert.h"
#include "platform/core/Object.h"

namespace mf::test {
namespace {

struct ProcessState {
  AssertMode assertMode = AssertMode::Abort;
  int dataVersion = 0;
  std::string dataPrefix;
  bool showDebug = false;
  std::string privacyUrl;

  static ProcessState Take() {
    ProcessState s;
    s.assertMode = GetAssertMode();
    s.dataVersion = ADataManager::_version;
    s.dataPrefix = ADataManager::_prefix;
    s.showDebug = AnalyticsManager::SHOW_DEBUG;
    s.privacyUrl = AdsManager::DATA_PRIVACY_URL;
    return s;
  }
  void Restore() const {
    SetAssertMode(assertMode);
    ADataManager::_version = dataVersion;
    ADataManager::_prefix = dataPrefix;
    AnalyticsManager::SHOW_DEBUG = showDebug;
    AdsManager::DATA_PRIVACY_URL = privacyUrl;
  }
};

class CaseIsolation : public ::testing::EmptyTestEventListener {
 public:
  void OnTestProgramStart(const ::testing::UnitTest&) override { initial_ = ProcessState::Take(); }
  void OnTestStart(const ::testing::TestInfo&) override {
    const size_t live = Object::LiveCount();
    if (live != 0 && !leaker_.empty())
      ADD_FAILURE() << leaker_ << " left " << live << " engine objects alive";
    leaker_.clear();
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    initial_.Restore();
    if (Object::LiveCount() != 0) leaker_ = std::string(info.test_suite_name()) + "." + info.name();
  }

 private:
  ProcessState initial_;
  std::string leaker_;
};

const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new CaseIsolation);
  return true;
}();

}  // namespace
}  // namespace mf::test
