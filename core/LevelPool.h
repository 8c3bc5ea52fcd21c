// Objects kept one per nesting level of a recursion (an evaluation inside an
// evaluation, a block solved while another is being solved): made when a level
// is first reached and kept, so entering a level allocates nothing afterwards.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace ombrel {

template <typename T>
class TLevelPool {
 public:
  // The object of the next level, made by `make` (a unique_ptr, null for none)
  // when the level is new; null when there is no memory for it.
  template <typename Make>
  T* Enter(Make make) {
    if (inUse_ == items_.size()) {
      try {
        std::unique_ptr<T> item = make();
        if (!item) return nullptr;
        items_.push_back(std::move(item));
      } catch (const std::bad_alloc&) {
        return nullptr;
      }
    }
    return items_[inUse_++].get();
  }
  void Leave() { --inUse_; }

 private:
  std::vector<std::unique_ptr<T>> items_;
  size_t inUse_ = 0;
};

// One level of a pool for the lifetime of a scope.
template <typename T>
class TLevelLease {
 public:
  template <typename Make>
  TLevelLease(TLevelPool<T>& pool, Make make) : pool_(pool), item_(pool.Enter(make)) {}
  ~TLevelLease() {
    if (item_) pool_.Leave();
  }
  TLevelLease(const TLevelLease&) = delete;
  TLevelLease& operator=(const TLevelLease&) = delete;
  T* get() const { return item_; }

 private:
  TLevelPool<T>& pool_;
  T* item_;
};

}  // namespace ombrel
