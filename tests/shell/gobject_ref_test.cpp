/*
 * Follows the reference count of real GObjects through GObjectRef's adopting, copying, moving,
 * sharing, resetting and releasing. A weak pointer set by watched_object() shows when an object is
 * gone, since the count cannot be read after that.
 */
#include <gtest/gtest.h>

#include <utility>

#include "shell/detail/gobject_ref.h"

namespace quorvane::shell::detail {
namespace {

guint refs(GObject* object) { return object->ref_count; }

// A fresh object whose finalisation clears `*alive`.
GObject* watched_object(gpointer* alive) {
  // The new object starts with one reference, which passes to the caller.
  GObject* object = G_OBJECT(g_object_new(G_TYPE_OBJECT, nullptr));
  *alive = object;
  // The weak pointer adds no reference. GObject writes null through `alive`, so that variable must
  // outlive the object.
  g_object_add_weak_pointer(object, alive);
  return object;
}

TEST(GObjectRef, OwnsExactlyTheReferencesItTakes) {
  gpointer alive = nullptr;
  {
    GObjectRef<GObject> owner(watched_object(&alive));
    GObject* object = owner.get();
    EXPECT_EQ(refs(object), 1u) << "adopting takes no reference of its own";
    {
      const GObjectRef<GObject> copy = owner;
      EXPECT_EQ(refs(object), 2u);
      GObjectRef<GObject> moved = std::move(owner);
      EXPECT_FALSE(owner);
      EXPECT_EQ(moved.get(), object);
      EXPECT_EQ(refs(object), 2u) << "moving hands the reference over";
      // Moving back leaves `moved` empty, so at the end of the block only `copy` drops a reference
      // and the count goes from 2 to 1.
      owner = std::move(moved);
    }
    EXPECT_EQ(refs(object), 1u);
    // Unlike the adopting constructor, share() adds a reference, leaving the caller's own in
    // place.
    const GObjectRef<GObject> shared = GObjectRef<GObject>::share(object);
    EXPECT_EQ(refs(object), 2u);
    owner.reset();
    EXPECT_NE(alive, nullptr);
  }
  EXPECT_EQ(alive, nullptr) << "the last owner drops the last reference";
}

TEST(GObjectRef, AssigningDropsTheOldObjectAndReleaseHandsTheReferenceOut) {
  gpointer first_alive = nullptr;
  gpointer second_alive = nullptr;
  GObjectRef<GObject> owner(watched_object(&first_alive));
  const GObjectRef<GObject> other(watched_object(&second_alive));
  // `owner` held the only reference to the first object, so this assignment ends it.
  owner = other;
  EXPECT_EQ(first_alive, nullptr);
  EXPECT_EQ(refs(other.get()), 2u);
  owner = owner;  // self-assignment keeps the reference
  EXPECT_EQ(refs(other.get()), 2u);
  GObject* released = owner.release();
  EXPECT_FALSE(owner);
  EXPECT_EQ(refs(released), 2u);
  // release() empties `owner` without lowering the count, so its reference is dropped by hand
  // here; `other` still holds the last one.
  g_object_unref(released);
  EXPECT_NE(second_alive, nullptr);
}

}  // namespace
}  // namespace quorvane::shell::detail
