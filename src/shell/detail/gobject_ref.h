#pragma once

// Internal to the shell: owners of GLib references. Includes GLib.

#include <memory>
#include <utility>

#include <glib-object.h>

namespace quorvane::shell::detail {

// Owns one reference to a GObject; a copy takes another, the destructor drops it.
template <class T>
class GObjectRef {
 public:
  GObjectRef() noexcept = default;
  // Takes over a reference the caller owns (a new object, a "transfer full" result).
  explicit GObjectRef(T* adopted) noexcept : p_(adopted) {}
  // Takes a new reference to an object someone else owns.
  static GObjectRef share(T* borrowed) noexcept {
    if (borrowed != nullptr) g_object_ref(borrowed);
    return GObjectRef(borrowed);
  }

  GObjectRef(const GObjectRef& other) noexcept : p_(other.p_) {
    if (p_ != nullptr) g_object_ref(p_);
  }
  GObjectRef(GObjectRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  GObjectRef& operator=(GObjectRef other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~GObjectRef() { reset(); }

  T* get() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }
  // Drops the reference held (if any) and holds `adopted` instead.
  void reset(T* adopted = nullptr) noexcept {
    if (T* old = std::exchange(p_, adopted)) g_object_unref(old);
  }
  // Hands the reference to the caller.
  [[nodiscard]] T* release() noexcept { return std::exchange(p_, nullptr); }

 private:
  T* p_ = nullptr;
};

// Owns a GLib value freed by `Free` (g_free, g_bytes_unref, a boxed type's unref).
template <auto Free>
struct GlibFree {
  template <class T>
  void operator()(T* p) const noexcept {
    if (p != nullptr) Free(p);
  }
};
template <class T, auto Free>
using GlibOwned = std::unique_ptr<T, GlibFree<Free>>;

}  // namespace quorvane::shell::detail
