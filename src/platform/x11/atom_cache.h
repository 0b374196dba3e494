#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/x11/x11_forward.h"

namespace quorvane::platform::x11 {

// The atoms the selection code names itself, interned together at start.
struct SelectionAtoms {
  Atom clipboard;
  Atom targets;
  Atom timestamp;
  Atom incr;
  Atom reply;       // the property that the program's own reads land in
  Atom time_probe;  // the property appended to for a server timestamp
};
SelectionAtoms intern_selection_atoms(Display* display);

// Atom names and atoms of one connection, each asked of the server once. Used by one thread.
class AtomCache {
 public:
  explicit AtomCache(Display* display) : display_(display) {}

  // The names of `atoms`, in order; an empty name for an atom the server does not know.
  std::vector<std::string> names(const std::vector<Atom>& atoms);
  // The atom of `name`, created when the server has none yet.
  Atom intern(std::string_view name);

 private:
  Display* display_;
  std::unordered_map<Atom, std::string> names_;
  std::unordered_map<std::string, Atom> atoms_;
};

}  // namespace quorvane::platform::x11
