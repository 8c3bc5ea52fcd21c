// Slots of functions that other subsystems fill, one per step of a sequence that
// the core runs (the model reset, the start-up), indexed by an enum whose last
// member is Count. An empty slot does nothing.
#pragma once

#include <array>
#include <cstddef>
#include <functional>

namespace ombrel {

template <class TSlot>
class THookTable {
 public:
  void Set(TSlot slot, std::function<void()> hook) {
    if (slot >= TSlot::Count) return;
    hooks_[static_cast<size_t>(slot)] = std::move(hook);
  }
  void Clear() {
    for (auto& hook : hooks_) hook = nullptr;
  }
  bool Filled(TSlot slot) const { return slot < TSlot::Count && hooks_[static_cast<size_t>(slot)] != nullptr; }
  void Run(TSlot slot) const {
    const std::function<void()>& hook = hooks_[static_cast<size_t>(slot)];
    if (hook) hook();
  }

 private:
  std::array<std::function<void()>, static_cast<size_t>(TSlot::Count)> hooks_;
};

}  // namespace ombrel
