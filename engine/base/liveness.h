#pragma once

#include <memory>
#include <utility>

namespace wf::engine {

// The owner's side of a liveness token. Call-backs that can arrive after their owner has gone
// (a completion queued for a screen that was replaced, a texture outliving its renderer) keep
// a Watch instead of a pointer they cannot check, and do nothing once the owner is gone.
//
// The token is only read and cleared on the main thread, except that a worker may take a
// Watch while the owner is alive; an owner with workers clears it after joining them.
class LivenessGuard {
 public:
  class Watch {
   public:
    Watch() = default;
    bool alive() const { return !token_.expired(); }

   private:
    friend class LivenessGuard;
    explicit Watch(std::weak_ptr<const char> token) : token_(std::move(token)) {}
    std::weak_ptr<const char> token_;
  };

  LivenessGuard() : token_(std::make_shared<const char>('\0')) {}
  ~LivenessGuard() = default;
  // A copied owner is another owner: it gets its own token, never a share of this one.
  LivenessGuard(const LivenessGuard&) : LivenessGuard() {}
  LivenessGuard& operator=(const LivenessGuard&) { return *this; }

  Watch watch() const { return Watch(token_); }
  // Ends the owner's life early (before the owner's own teardown starts).
  void revoke() { token_.reset(); }
  bool revoked() const { return token_ == nullptr; }

  // fn, called with whatever the caller passes, only while the owner is alive.
  template <class F>
  auto guard(F fn) const {
    return [watch = watch(), fn = std::move(fn)](auto&&... args) mutable {
      if (watch.alive()) fn(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  std::shared_ptr<const char> token_;
};

}  // namespace wf::engine
