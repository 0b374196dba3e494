#pragma once

#include <utility>

namespace quorvane::platform::x11 {

// XFree, for memory that Xlib handed out.
void free_x_memory(void* memory);

// Owns memory that Xlib handed out (a property's data, a window's children, WM_CLASS texts, an atom's name) and
// frees it with XFree. Move-only; empty holds nothing.
template <class T>
class XMemory {
 public:
  XMemory() = default;
  explicit XMemory(T* memory) : memory_(memory) {}
  XMemory(XMemory&& other) noexcept : memory_(std::exchange(other.memory_, nullptr)) {}
  XMemory& operator=(XMemory&& other) noexcept {
    reset(std::exchange(other.memory_, nullptr));
    return *this;
  }
  XMemory(const XMemory&) = delete;
  XMemory& operator=(const XMemory&) = delete;
  ~XMemory() { reset(); }

  T* get() const { return memory_; }
  explicit operator bool() const { return memory_ != nullptr; }
  // The slot an Xlib call fills, for its out-parameter; frees what was held first.
  T** out() {
    reset();
    return &memory_;
  }
  void reset(T* memory = nullptr) {
    if (memory_ != nullptr) free_x_memory(memory_);
    memory_ = memory;
  }

 private:
  T* memory_ = nullptr;
};

}  // namespace quorvane::platform::x11
