#pragma once

#include <string>

namespace platform {

/// The game's own package identifier, as the store knows it (for rating and share links).
class AppIdentity {
 public:
  virtual ~AppIdentity() = default;
  virtual std::string packageIdentifier() const = 0;
};

/// The desktop build has no installer to ask: the identifier is a deployment setting.
class SettingsAppIdentity : public AppIdentity {
 public:
  explicit SettingsAppIdentity(std::string packageId) : packageId_(std::move(packageId)) {}
  std::string packageIdentifier() const override { return packageId_; }

 private:
  std::string packageId_;
};

}  // namespace platform
