#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pasteboard.h"
#include "platform/x11/atom_cache.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/selection_owner.h"
#include "platform/x11/x11_forward.h"

namespace quorvane::platform::x11 {

// What one read takes in at most, over all its conversions: room for an image at the decoders' budget of 512 MiB
// of RGBA pixels offered uncompressed, with its headers and row padding; texts are far smaller.
inline constexpr std::size_t kMaxReadBytes = std::size_t{640} << 20;
// How long one read may take in all; a legitimate transfer of kMaxReadBytes takes a second or two.
inline constexpr std::chrono::seconds kReadDeadline{10};

// Reads CLIPBOARD from its current owner, the program itself included: asks TARGETS, converts targets into the
// program's reply property and takes large answers in through INCR. Every conversion is limited to one second,
// and a whole read to kReadDeadline and kMaxReadBytes; once a conversion timed out or went past either bound,
// the owner is taken for hung, what that conversion took in is dropped and the rest of that read gives up at
// once. Nothing is cached between reads, except while one change's reads are open (begin_change): they share
// one deadline and the bytes limit, TARGETS is asked once and each target converted at most once. Used by the
// service thread only.
class SelectionReader {
 public:
  SelectionReader(Display* display, Window window, const SelectionAtoms& atoms, AtomCache& cache, EventLoop& events,
                  SelectionOwner& owner);

  // Until end_change(), every read below is part of one change's: they end by `deadline` together and answer
  // from what the change already read.
  void begin_change(EventLoop::Clock::time_point deadline);
  void end_change();

  // nullopt when the owner does not answer TARGETS; an empty list when the selection has no owner. With
  // `png_from_stand_in`, an image offered only in a transcodable format gives the PNG type too.
  std::optional<std::vector<std::string>> types(bool png_from_stand_in);
  // One item holding the string, HTML and first file URL that the owner offers; none when there is no owner.
  std::optional<std::vector<PasteboardItem>> items();
  std::optional<std::string> string_for_type(std::string_view type);
  std::optional<std::string> data_for_type(std::string_view type);
  // "NSFilenamesPboardType": the offered files as an array of path strings. Other types: nullopt.
  std::optional<PropertyList> property_list_for_type(std::string_view type);

  // An offered image: the target it came as and its bytes.
  struct Image {
    std::string_view target;
    std::string bytes;
  };
  // The owner's image/png; without one, its png_stand_in target (see target_mapping.h) for a transcoder to turn
  // into PNG. nullopt when it offers neither.
  std::optional<Image> png_or_stand_in();

 private:
  struct Reply {
    std::string bytes;
    Atom type = 0;
    int format = 8;
  };
  // The owner's targets, by name and atom; `owned` is false when the selection has no owner.
  struct Targets {
    bool owned = false;
    std::vector<std::string> names;
    std::vector<Atom> atoms;
  };
  // One public read: the targets are asked once; `hung` once a conversion timed out or went past the read's
  // bounds.
  struct Read {
    EventLoop::Clock::time_point deadline = EventLoop::Clock::now() + kReadDeadline;
    std::size_t bytes_left = kMaxReadBytes;
    bool hung = false;
    bool targets_loaded = false;
    std::optional<Targets> targets;
    // What each target converted so far gave (nullopt: nothing), so that none is asked twice.
    std::vector<std::pair<Atom, std::optional<std::string>>> fetched;
  };

  // The change's read while one is open, else `fresh`.
  Read& read_for(Read& fresh) { return change_ ? *change_ : fresh; }

  std::optional<Reply> convert(Atom target, Read& read);
  // Takes the property off the window, counted against the read's bytes; one longer than the read may still take
  // in stays where it is and marks the read hung.
  std::optional<Reply> take_reply_property(Atom property, Read& read);
  const std::optional<Targets>& targets(Read& read);
  bool offers(Read& read, std::string_view target);
  std::optional<std::string> fetch(Read& read, std::string_view target);
  std::optional<std::string> text_for_type(Read& read, std::string_view type);
  std::vector<std::string> file_uris(Read& read);

  Display* display_;
  Window window_;
  SelectionAtoms atoms_;
  AtomCache& cache_;
  EventLoop& events_;
  SelectionOwner& owner_;
  std::optional<Read> change_;
};

}  // namespace quorvane::platform::x11
