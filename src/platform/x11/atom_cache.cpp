#include "platform/x11/atom_cache.h"

#include <X11/Xlib.h>

#include <algorithm>

#include "platform/x11/x11_memory.h"

namespace quorvane::platform::x11 {

SelectionAtoms intern_selection_atoms(Display* display) {
  char* names[] = {const_cast<char*>("CLIPBOARD"),          const_cast<char*>("TARGETS"),
                   const_cast<char*>("TIMESTAMP"),          const_cast<char*>("INCR"),
                   const_cast<char*>("QUORVANE_SELECTION"), const_cast<char*>("QUORVANE_TIME_PROBE")};
  Atom atoms[6] = {};
  XInternAtoms(display, names, 6, False, atoms);
  return SelectionAtoms{atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5]};
}

std::vector<std::string> AtomCache::names(const std::vector<Atom>& atoms) {
  std::vector<Atom> unknown;
  for (Atom atom : atoms) {
    if (!names_.contains(atom) && std::find(unknown.begin(), unknown.end(), atom) == unknown.end()) {
      unknown.push_back(atom);
    }
  }
  if (!unknown.empty()) {
    std::vector<char*> fetched(unknown.size(), nullptr);
    if (XGetAtomNames(display_, unknown.data(), static_cast<int>(unknown.size()), fetched.data()) == 0) {
      // One bad atom fails the batch: ask one by one, so only that one is left out.
      for (std::size_t i = 0; i < unknown.size(); ++i) {
        if (fetched[i] == nullptr) fetched[i] = XGetAtomName(display_, unknown[i]);
      }
    }
    std::vector<XMemory<char>> owned;
    owned.reserve(fetched.size());
    for (char* name : fetched) owned.emplace_back(name);
    for (std::size_t i = 0; i < unknown.size(); ++i) {
      if (!owned[i]) continue;
      names_.emplace(unknown[i], owned[i].get());
      atoms_.emplace(owned[i].get(), unknown[i]);
    }
  }
  std::vector<std::string> result;
  result.reserve(atoms.size());
  for (Atom atom : atoms) {
    auto it = names_.find(atom);
    result.push_back(it == names_.end() ? std::string() : it->second);
  }
  return result;
}

Atom AtomCache::intern(std::string_view name) {
  std::string key(name);
  if (auto it = atoms_.find(key); it != atoms_.end()) return it->second;
  const Atom atom = XInternAtom(display_, key.c_str(), False);
  atoms_.emplace(key, atom);
  names_.emplace(atom, key);
  return atom;
}

}  // namespace quorvane::platform::x11
