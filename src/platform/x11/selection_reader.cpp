/*
 * Turns clipboard requests into X conversions and their answers into strings, items, images or
 * file lists. Each public read works on a Read, either its own or the one shared by an open
 * change, which carries the deadline, byte allowance, target list and hung mark. Names are looked
 * up in the target list, fetch() converts the matching atom, and convert() collects the answer, in
 * chunks if needed. Once a Read is hung, further conversions on it fail at once.
 */
#include "platform/x11/selection_reader.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/shared/file_uri.h"
#include "platform/shared/selection_text.h"
#include "platform/shared/target_mapping.h"
#include "platform/x11/x11_memory.h"

namespace quorvane::platform::x11 {
using namespace shared;
namespace {

using Clock = EventLoop::Clock;

// Applies to each awaited answer, so every INCR chunk gets a new second as long as the read's
// deadline allows.
constexpr auto kConversionTimeout = std::chrono::milliseconds(1000);
constexpr std::string_view kFilenamesType = "NSFilenamesPboardType";

// The time an answer is waited for: one conversion's time-out, cut short by the end of its read.
Clock::time_point answer_deadline(Clock::time_point read_deadline) {
  // With 8 s of the read left the wait is 1 s; with 300 ms left it is 300 ms.
  return std::min(Clock::now() + kConversionTimeout, read_deadline);
}

}  // namespace

SelectionReader::SelectionReader(Display* display, Window window, const SelectionAtoms& atoms, AtomCache& cache,
                                 EventLoop& events, SelectionOwner& owner)
    : display_(display), window_(window), atoms_(atoms), cache_(cache), events_(events), owner_(owner) {}

std::optional<SelectionReader::Reply> SelectionReader::convert(Atom target, Read& read) {
  if (read.hung) return std::nullopt;
  // When the program reads its own selection, an abandoned transfer may still target this
  // property. The deletion below would then make it write another chunk into the new answer.
  owner_.cancel_transfer(window_, atoms_.reply);
  XDeleteProperty(display_, window_, atoms_.reply);
  XConvertSelection(display_, atoms_.clipboard, target, atoms_.reply, window_, CurrentTime);
  XEvent event;
  // If the program is the owner, its own SelectionRequest is dispatched and served inside this
  // wait.
  const bool answered = events_.wait_for_event(
      [&](const XEvent& e) {
        return e.type == SelectionNotify && e.xselection.requestor == window_ &&
               e.xselection.selection == atoms_.clipboard && e.xselection.target == target;
      },
      answer_deadline(read.deadline), event);
  if (!answered) {
    read.hung = true;
    return std::nullopt;
  }
  const Atom property = event.xselection.property;
  // The owner refused this target. That is an answer, so the read is not hung and other targets
  // may still be tried.
  if (property == None) return std::nullopt;
  // Taking the property also deletes it, which for an INCR marker asks for the first chunk.
  auto first = take_reply_property(property, read);
  if (!first || first->type != atoms_.incr) return first;

  // INCR: every deletion of the property asks the owner for the next chunk; an empty chunk ends the transfer.
  Reply whole;
  while (true) {
    const bool more = events_.wait_for_event(
        [&](const XEvent& e) {
          return e.type == PropertyNotify && e.xproperty.window == window_ && e.xproperty.atom == property &&
                 e.xproperty.state == PropertyNewValue;
        },
        answer_deadline(read.deadline), event);
    if (!more) {
      read.hung = true;
      return std::nullopt;
    }
    auto chunk = take_reply_property(property, read);
    if (!chunk) return std::nullopt;
    if (chunk->bytes.empty()) return whole;
    // Type and format come from the first chunk that has data. A transfer that ends without one
    // gives an empty reply, not nullopt.
    if (whole.type == None) {
      whole.type = chunk->type;
      whole.format = chunk->format;
    }
    whole.bytes += chunk->bytes;
  }
}

std::optional<SelectionReader::Reply> SelectionReader::take_reply_property(Atom property, Read& read) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  XMemory<unsigned char> data;
  // The server deletes the property only when it handed all of it, that is when it fits the read's bytes.
  const auto length = static_cast<long>(read.bytes_left / 4);
  const int status = XGetWindowProperty(display_, window_, property, 0, length, True, AnyPropertyType, &type, &format,
                                        &count, &after, data.out());
  if (status != Success || type == None) return std::nullopt;
  // Part of the property did not fit. Marking the read hung stops it from converting anything
  // else.
  if (after > 0) {
    read.hung = true;
    return std::nullopt;
  }
  // Cannot go below zero, because the request was limited to bytes_left. Chunks and separate
  // conversions all draw on the same allowance.
  read.bytes_left -= count * static_cast<unsigned long>(format / 8);
  Reply reply;
  reply.type = type;
  reply.format = format;
  if (format == 8) {
    reply.bytes.assign(reinterpret_cast<const char*>(data.get()), count);
  } else if (format == 16) {
    // Xlib hands 16-bit items as shorts and 32-bit items as longs; keep them packed at their protocol size.
    for (unsigned long i = 0; i < count; ++i) {
      // The items go in as native-endian values, so targets() can copy atoms straight out of the
      // bytes.
      const auto value = static_cast<std::uint16_t>(reinterpret_cast<const short*>(data.get())[i]);
      reply.bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
  } else if (format == 32) {
    for (unsigned long i = 0; i < count; ++i) {
      const auto value = static_cast<std::uint32_t>(reinterpret_cast<const long*>(data.get())[i]);
      reply.bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
  }
  return reply;
}

// Three results: nullopt when no usable answer came, an unowned empty list when there is no owner,
// and otherwise the owner's names and atoms, matched by index.
const std::optional<SelectionReader::Targets>& SelectionReader::targets(Read& read) {
  if (read.targets_loaded) return read.targets;
  // Set before asking, so a failure is remembered too and not retried within this read.
  read.targets_loaded = true;
  // Without an owner there is nothing to wait for, and the result is an empty clipboard instead of
  // a failure.
  if (XGetSelectionOwner(display_, atoms_.clipboard) == None) {
    read.targets = Targets{};
    return read.targets;
  }
  auto reply = convert(atoms_.targets, read);
  if (!reply || reply->format != 32) return read.targets;
  std::vector<Atom> atoms;
  // Each atom takes 4 bytes, so a 12-byte reply gives three; zero atoms are dropped.
  for (std::size_t i = 0; i + 4 <= reply->bytes.size(); i += 4) {
    std::uint32_t value = 0;
    std::memcpy(&value, reply->bytes.data() + i, 4);
    if (value != None) atoms.push_back(value);
  }
  const auto names = cache_.names(atoms);
  Targets result;
  result.owned = true;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    // An atom without a name is skipped in both lists, which keeps their indexes in step.
    if (names[i].empty()) continue;
    result.names.push_back(names[i]);
    result.atoms.push_back(atoms[i]);
  }
  read.targets = std::move(result);
  return read.targets;
}

// False also when the target list could not be read; callers that must tell the two apart check
// targets() themselves.
bool SelectionReader::offers(Read& read, std::string_view target) {
  const auto& t = targets(read);
  return t && std::find(t->names.begin(), t->names.end(), target) != t->names.end();
}

void SelectionReader::begin_change(Clock::time_point deadline) {
  // Replaces any change still open, together with its cached answers.
  change_.emplace();
  change_->deadline = deadline;
}

void SelectionReader::end_change() { change_.reset(); }

std::optional<std::string> SelectionReader::fetch(Read& read, std::string_view target) {
  const auto& t = targets(read);
  if (!t) return std::nullopt;
  for (std::size_t i = 0; i < t->names.size(); ++i) {
    if (t->names[i] != target) continue;
    const Atom atom = t->atoms[i];
    for (const auto& [fetched, bytes] : read.fetched) {
      // The stored result may be nullopt: a target that gave nothing is not asked again during the
      // change.
      if (fetched == atom) return bytes;
    }
    auto reply = convert(atom, read);
    std::optional<std::string> bytes;
    if (reply) bytes = std::move(reply->bytes);
    // Kept only for the reads of one change; a lone read asks nothing twice anyway.
    if (change_ && &read == &*change_) read.fetched.emplace_back(atom, bytes);
    return bytes;
  }
  return std::nullopt;
}

// The first target that yields at least one URI wins, and an empty or unusable list falls through
// to the next.
std::vector<std::string> SelectionReader::file_uris(Read& read) {
  for (std::string_view target : {kUriListTarget, kGnomeFilesTarget}) {
    if (!offers(read, target)) continue;
    if (auto list = fetch(read, target)) {
      auto uris = file_uris_in_list(*list);
      if (!uris.empty()) return uris;
    }
    // Further conversions would fail at once, so the second target is not tried.
    if (read.hung) break;
  }
  return {};
}

// Tries the type's targets in the order given by targets_for_type() and decodes the first that
// answers. File URLs skip this and come from the file lists alone.
std::optional<std::string> SelectionReader::text_for_type(Read& read, std::string_view type) {
  if (type == kPngType || type == kTiffType) return std::nullopt;
  if (type != kFileUrlType) {
    for (std::string_view target : targets_for_type(type)) {
      if (!offers(read, target)) continue;
      if (auto bytes = fetch(read, target)) {
        return target == kLatin1StringTarget ? latin1_to_utf8(*bytes) : decode_selection_text(*bytes);
      }
      // Returns here instead of falling back to files, since the owner has stopped answering.
      if (read.hung) return std::nullopt;
    }
    if (type != kStringType) return std::nullopt;
  }
  // A file list also stands for the string of its first file.
  auto uris = file_uris(read);
  if (uris.empty()) return std::nullopt;
  return uris.front();
}

std::optional<std::vector<std::string>> SelectionReader::types(bool png_from_stand_in) {
  Read fresh;
  Read& read = read_for(fresh);
  const auto& t = targets(read);
  if (!t) return std::nullopt;
  bool secret = false;
  // A hint that is missing, refused or has any other content counts as not secret.
  if (offers(read, kPasswordHintTarget)) secret = fetch(read, kPasswordHintTarget) == "secret";
  return types_for_targets(t->names, secret, png_from_stand_in);
}

std::optional<std::vector<PasteboardItem>> SelectionReader::items() {
  Read fresh;
  Read& read = read_for(fresh);
  const auto& t = targets(read);
  if (!t) return std::nullopt;
  // No owner gives an empty list, while an owner with no readable text still gives one item
  // without strings.
  if (!t->owned) return std::vector<PasteboardItem>{};
  PasteboardItem item;
  const auto types = types_for_targets(t->names, false);
  for (std::string_view type : {kStringType, kHtmlType, kFileUrlType}) {
    if (std::find(types.begin(), types.end(), type) == types.end()) continue;
    auto text = text_for_type(read, type);
    // A hung owner fails the whole call, so a partly filled item is never returned. A type that
    // merely gave nothing is left out.
    if (read.hung) return std::nullopt;
    if (text) item.strings.emplace_back(std::string(type), std::move(*text));
  }
  return std::vector<PasteboardItem>{std::move(item)};
}

std::optional<std::string> SelectionReader::string_for_type(std::string_view type) {
  Read fresh;
  Read& read = read_for(fresh);
  return text_for_type(read, type);
}

std::optional<std::string> SelectionReader::data_for_type(std::string_view type) {
  Read fresh;
  Read& read = read_for(fresh);
  // Text types return decoded text here too; all other types return the owner's bytes unchanged.
  if (type == kStringType || type == kHtmlType || type == kFileUrlType) return text_for_type(read, type);
  for (std::string_view target : targets_for_type(type)) {
    if (!offers(read, target)) continue;
    if (auto bytes = fetch(read, target)) return bytes;
    if (read.hung) break;
  }
  return std::nullopt;
}

std::optional<SelectionReader::Image> SelectionReader::png_or_stand_in() {
  Read fresh;
  Read& read = read_for(fresh);
  const auto& t = targets(read);
  if (!t) return std::nullopt;
  const std::optional<std::string_view> target = offers(read, kPngTarget) ? kPngTarget : png_stand_in(t->names);
  if (!target) return std::nullopt;
  auto bytes = fetch(read, *target);
  if (!bytes) return std::nullopt;
  return Image{*target, std::move(*bytes)};
}

std::optional<PropertyList> SelectionReader::property_list_for_type(std::string_view type) {
  // Rejected before any request goes to the owner.
  if (type != kFilenamesType) return std::nullopt;
  Read fresh;
  Read& read = read_for(fresh);
  PropertyList list{PropertyList::Kind::Array, {}, {}};
  for (const auto& uri : file_uris(read)) {
    // URIs that give no path are left out. If none remains, the result is nullopt and not an empty
    // array.
    if (auto path = path_for_file_uri(uri)) list.array.push_back(PropertyList{PropertyList::Kind::String, *path, {}});
  }
  if (list.array.empty()) return std::nullopt;
  return list;
}

}  // namespace quorvane::platform::x11
