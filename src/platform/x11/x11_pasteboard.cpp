#include "platform/x11/x11_pasteboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>

#include "platform/x11/file_uri.h"
#include "platform/x11/selection_text.h"
#include "platform/x11/target_mapping.h"
#include "platform/x11/x11_errors.h"

namespace quorvane::platform::x11 {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kConversionTimeout = std::chrono::milliseconds(1000);
// How long callers wait for the service thread; its own time-outs end every request well before.
constexpr auto kReadWait = std::chrono::seconds(30);
constexpr auto kWriteWait = std::chrono::seconds(5);
constexpr auto kCountWait = std::chrono::seconds(2);
// An outgoing INCR transfer whose requestor stops asking is dropped after this long.
constexpr auto kTransferIdle = std::chrono::seconds(10);
constexpr std::size_t kIncrThreshold = 256 * 1024;
constexpr std::string_view kFilenamesType = "NSFilenamesPboardType";

struct Offer {
  Atom target = None;
  std::shared_ptr<const std::string> bytes;
};

// What one write serves: each target with its bytes; targets with the same bytes share one buffer.
using Contents = std::vector<std::pair<std::string_view, std::shared_ptr<const std::string>>>;

struct Reply {
  std::string bytes;
  Atom type = None;
  int format = 8;
};

// The owner's targets, by name and atom; `owned` is false when the selection has no owner.
struct Targets {
  bool owned = false;
  std::vector<std::string> names;
  std::vector<Atom> atoms;
};

// State of one public read: the targets are asked once, and after one conversion timed out the owner is taken
// for hung and the rest of the read gives up at once.
struct ReadContext {
  bool hung = false;
  bool targets_loaded = false;
  std::optional<Targets> targets;
};

struct Transfer {
  Window requestor = None;
  Atom property = None;
  Atom type = None;
  std::shared_ptr<const std::string> bytes;
  std::size_t offset = 0;
  Clock::time_point last_activity;
};

struct Task {
  std::function<void()> run;
  std::atomic<bool> abandoned{false};
};

}  // namespace

class X11Pasteboard::Service {
 public:
  static Result<std::unique_ptr<Service>> open(const std::string& name);
  ~Service();

  // Runs `fn` on the service thread and waits up to `wait` for its result; nullopt when it did not come.
  template <class F>
  auto call(F fn, Clock::duration wait) -> std::optional<std::invoke_result_t<F&>>;
  std::int64_t cached_change_count() const { return change_count_.load(); }

  // Service-thread operations.
  std::int64_t sync_change_count();
  std::optional<std::vector<std::string>> read_types();
  std::optional<std::vector<PasteboardItem>> read_items();
  std::optional<std::string> read_string(const std::string& type);
  std::optional<std::string> read_data(const std::string& type);
  std::optional<PropertyList> read_property_list(const std::string& type);
  bool take_ownership(const Contents& contents, bool is_clear);

 private:
  Service(Display* display, int xfixes_event_base, int wake_fd);

  void run();
  bool enqueue(std::shared_ptr<Task> task);
  void wait_for_io();
  void drain();
  template <class Pred>
  bool wait_for_event(Pred pred, Clock::time_point deadline, XEvent& out);
  void dispatch(XEvent& event);
  void on_owner_change(const XFixesSelectionNotifyEvent& event);

  // Serving what the program wrote.
  void serve(const XSelectionRequestEvent& request);
  void start_transfer(Window requestor, Atom property, const Offer& offer);
  void continue_transfer(Window window, Atom property);
  void expire_transfers();
  void forget_transfer(std::vector<Transfer>::iterator it);
  std::optional<Time> server_time();

  // Reading the current owner.
  std::optional<Reply> convert(Atom target, ReadContext& ctx);
  std::optional<Reply> read_reply_property(Atom property);
  const std::optional<Targets>& targets(ReadContext& ctx);
  bool offers(ReadContext& ctx, std::string_view target);
  std::optional<std::string> fetch(ReadContext& ctx, std::string_view target);
  std::optional<std::string> text_for_type(ReadContext& ctx, std::string_view type);
  std::vector<std::string> file_uris(ReadContext& ctx);
  std::vector<std::string> atom_names(const std::vector<Atom>& atoms);
  Atom intern(std::string_view name);

  Display* display_;
  Window root_;
  Window window_;
  int xfixes_event_base_;
  int wake_fd_;
  std::size_t max_chunk_;
  Atom clipboard_, targets_atom_, timestamp_atom_, incr_atom_, reply_atom_, time_probe_atom_;

  std::atomic<std::int64_t> change_count_{0};
  std::mutex mutex_;
  std::deque<std::shared_ptr<Task>> queue_;
  bool stopping_ = false;
  std::thread thread_;

  // Service-thread state.
  bool owning_ = false;
  Time owned_time_ = CurrentTime;
  std::vector<Offer> offers_;
  bool coalesce_next_own_ = false;
  std::vector<Transfer> transfers_;
  std::unordered_map<Atom, std::string> atom_names_;
  std::unordered_map<std::string, Atom> atoms_by_name_;
};

Result<std::unique_ptr<X11Pasteboard::Service>> X11Pasteboard::Service::open(const std::string& name) {
  auto opened = open_display(name);
  if (!opened) return fail(std::move(opened.error()));
  Display* display = *opened;
  int event_base = 0;
  int error_base = 0;
  int major = 5;
  int minor = 0;
  if (!XFixesQueryExtension(display, &event_base, &error_base) || !XFixesQueryVersion(display, &major, &minor)) {
    close_display(display);
    return fail(AppError::internal("the X display has no XFixes extension"));
  }
  const int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake_fd < 0) {
    close_display(display);
    return fail(AppError::internal("eventfd failed"));
  }
  // The connection is set up here and handed over whole to the service thread, which alone uses it from then on.
  std::unique_ptr<Service> service(new Service(display, event_base, wake_fd));
  service->thread_ = std::thread([s = service.get()] { s->run(); });
  return service;
}

X11Pasteboard::Service::Service(Display* display, int xfixes_event_base, int wake_fd)
    : display_(display), root_(DefaultRootWindow(display)), xfixes_event_base_(xfixes_event_base), wake_fd_(wake_fd) {
  window_ = XCreateSimpleWindow(display_, root_, -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(display_, window_, PropertyChangeMask);
  char* names[] = {const_cast<char*>("CLIPBOARD"),          const_cast<char*>("TARGETS"),
                   const_cast<char*>("TIMESTAMP"),          const_cast<char*>("INCR"),
                   const_cast<char*>("QUORVANE_SELECTION"), const_cast<char*>("QUORVANE_TIME_PROBE")};
  Atom atoms[6] = {};
  XInternAtoms(display_, names, 6, False, atoms);
  clipboard_ = atoms[0];
  targets_atom_ = atoms[1];
  timestamp_atom_ = atoms[2];
  incr_atom_ = atoms[3];
  reply_atom_ = atoms[4];
  time_probe_atom_ = atoms[5];
  // Stay below the core request limit so that no property write depends on BIG-REQUESTS.
  const std::size_t request_bytes = static_cast<std::size_t>(XMaxRequestSize(display_)) * 4;
  max_chunk_ = std::min(kIncrThreshold, request_bytes - 256);
  XFixesSelectSelectionInput(display_, root_, clipboard_,
                             XFixesSetSelectionOwnerNotifyMask | XFixesSelectionWindowDestroyNotifyMask |
                                 XFixesSelectionClientCloseNotifyMask);
  XSync(display_, False);
}

X11Pasteboard::Service::~Service() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] auto n = write(wake_fd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
  XDestroyWindow(display_, window_);
  XSync(display_, False);
  close_display(display_);
  close(wake_fd_);
}

template <class F>
auto X11Pasteboard::Service::call(F fn, Clock::duration wait) -> std::optional<std::invoke_result_t<F&>> {
  using R = std::invoke_result_t<F&>;
  struct State {
    std::mutex mutex;
    std::condition_variable done_cv;
    std::optional<R> result;
  };
  auto state = std::make_shared<State>();
  auto task = std::make_shared<Task>();
  task->run = [state, fn = std::move(fn)]() mutable {
    R result = fn();
    std::lock_guard lock(state->mutex);
    state->result.emplace(std::move(result));
    state->done_cv.notify_all();
  };
  if (!enqueue(task)) return std::nullopt;
  std::unique_lock lock(state->mutex);
  if (!state->done_cv.wait_for(lock, wait, [&] { return state->result.has_value(); })) {
    task->abandoned = true;
    return std::nullopt;
  }
  return std::move(state->result);
}

bool X11Pasteboard::Service::enqueue(std::shared_ptr<Task> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    queue_.push_back(std::move(task));
  }
  const std::uint64_t one = 1;
  [[maybe_unused]] auto n = write(wake_fd_, &one, sizeof one);
  return true;
}

void X11Pasteboard::Service::run() {
  while (true) {
    install_error_handler();
    drain();
    std::shared_ptr<Task> task;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      if (!queue_.empty()) {
        task = std::move(queue_.front());
        queue_.pop_front();
      }
    }
    if (task) {
      if (!task->abandoned) task->run();
      continue;
    }
    wait_for_io();
    expire_transfers();
  }
}

void X11Pasteboard::Service::wait_for_io() {
  int timeout_ms = -1;
  if (!transfers_.empty()) {
    auto earliest = transfers_.front().last_activity;
    for (const auto& t : transfers_) earliest = std::min(earliest, t.last_activity);
    const auto left = earliest + kTransferIdle - Clock::now();
    timeout_ms =
        static_cast<int>(std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }
  XFlush(display_);
  pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
  if (poll(fds, 2, timeout_ms) > 0 && (fds[1].revents & POLLIN) != 0) {
    std::uint64_t value = 0;
    [[maybe_unused]] auto n = read(wake_fd_, &value, sizeof value);
  }
}

void X11Pasteboard::Service::drain() {
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    dispatch(event);
  }
}

template <class Pred>
bool X11Pasteboard::Service::wait_for_event(Pred pred, Clock::time_point deadline, XEvent& out) {
  while (true) {
    while (XPending(display_) > 0) {
      XNextEvent(display_, &out);
      if (pred(out)) return true;
      dispatch(out);
    }
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return false;
    pollfd fd = {ConnectionNumber(display_), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  }
}

void X11Pasteboard::Service::dispatch(XEvent& event) {
  if (event.type == xfixes_event_base_ + XFixesSelectionNotify) {
    const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    if (notify.selection == clipboard_) on_owner_change(notify);
    return;
  }
  switch (event.type) {
    case SelectionRequest:
      serve(event.xselectionrequest);
      break;
    case SelectionClear:
      if (event.xselectionclear.selection == clipboard_ && event.xselectionclear.window == window_) {
        owning_ = false;
        offers_.clear();
      }
      break;
    case PropertyNotify:
      if (event.xproperty.state == PropertyDelete) continue_transfer(event.xproperty.window, event.xproperty.atom);
      break;
    default:
      break;
  }
}

void X11Pasteboard::Service::on_owner_change(const XFixesSelectionNotifyEvent& event) {
  const bool own_take = event.subtype == XFixesSetSelectionOwnerNotify && event.owner == window_;
  const bool coalesce = own_take && coalesce_next_own_;
  coalesce_next_own_ = false;
  if (!coalesce) change_count_.fetch_add(1);
}

std::int64_t X11Pasteboard::Service::sync_change_count() {
  XSync(display_, False);
  drain();
  return change_count_.load();
}

// ---- Serving ----

void X11Pasteboard::Service::serve(const XSelectionRequestEvent& request) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = display_;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.property = None;
  reply.time = request.time;
  // Requestors that name no property are obsolete clients; the target then serves as the property.
  const Atom property = request.property != None ? request.property : request.target;
  const bool current = request.time == CurrentTime || request.time >= owned_time_;
  if (request.selection == clipboard_ && owning_ && current) {
    if (request.target == targets_atom_) {
      std::vector<long> atoms = {static_cast<long>(targets_atom_), static_cast<long>(timestamp_atom_)};
      for (const auto& offer : offers_) atoms.push_back(static_cast<long>(offer.target));
      XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
      reply.property = property;
    } else if (request.target == timestamp_atom_) {
      const long time = static_cast<long>(owned_time_);
      XChangeProperty(display_, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&time), 1);
      reply.property = property;
    } else {
      auto it =
          std::find_if(offers_.begin(), offers_.end(), [&](const Offer& o) { return o.target == request.target; });
      if (it != offers_.end()) {
        if (it->bytes->size() > max_chunk_) {
          start_transfer(request.requestor, property, *it);
        } else {
          XChangeProperty(display_, request.requestor, property, it->target, 8, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(it->bytes->data()),
                          static_cast<int>(it->bytes->size()));
        }
        reply.property = property;
      }
    }
  }
  XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}

void X11Pasteboard::Service::start_transfer(Window requestor, Atom property, const Offer& offer) {
  auto same = std::find_if(transfers_.begin(), transfers_.end(),
                           [&](const Transfer& t) { return t.requestor == requestor && t.property == property; });
  if (same != transfers_.end()) transfers_.erase(same);
  if (requestor != window_) XSelectInput(display_, requestor, PropertyChangeMask);
  const long size = static_cast<long>(offer.bytes->size());
  XChangeProperty(display_, requestor, property, incr_atom_, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  transfers_.push_back(Transfer{requestor, property, offer.target, offer.bytes, 0, Clock::now()});
}

void X11Pasteboard::Service::continue_transfer(Window window, Atom property) {
  auto it = std::find_if(transfers_.begin(), transfers_.end(),
                         [&](const Transfer& t) { return t.requestor == window && t.property == property; });
  if (it == transfers_.end()) return;
  const std::size_t n = std::min(max_chunk_, it->bytes->size() - it->offset);
  // The last chunk is the empty one that tells the requestor the transfer is complete.
  XChangeProperty(display_, it->requestor, it->property, it->type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(it->bytes->data() + it->offset), static_cast<int>(n));
  it->offset += n;
  it->last_activity = Clock::now();
  if (n == 0) forget_transfer(it);
}

void X11Pasteboard::Service::expire_transfers() {
  const auto now = Clock::now();
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    if (now - it->last_activity >= kTransferIdle) {
      forget_transfer(it);
      it = transfers_.begin();
    } else {
      ++it;
    }
  }
}

void X11Pasteboard::Service::forget_transfer(std::vector<Transfer>::iterator it) {
  const Window requestor = it->requestor;
  transfers_.erase(it);
  const bool still_used =
      std::any_of(transfers_.begin(), transfers_.end(), [&](const Transfer& t) { return t.requestor == requestor; });
  if (requestor != window_ && !still_used) XSelectInput(display_, requestor, NoEventMask);
}

std::optional<Time> X11Pasteboard::Service::server_time() {
  // Appending nothing to a property still makes the server report the change, with its current time.
  const unsigned char nothing = 0;
  XChangeProperty(display_, window_, time_probe_atom_, XA_INTEGER, 8, PropModeAppend, &nothing, 0);
  XEvent event;
  const bool got = wait_for_event(
      [&](const XEvent& e) {
        return e.type == PropertyNotify && e.xproperty.window == window_ && e.xproperty.atom == time_probe_atom_;
      },
      Clock::now() + kConversionTimeout, event);
  if (!got) return std::nullopt;
  return event.xproperty.time;
}

bool X11Pasteboard::Service::take_ownership(const Contents& contents, bool is_clear) {
  std::vector<Offer> offers;
  for (const auto& [name, bytes] : contents) offers.push_back(Offer{intern(name), bytes});
  const auto time = server_time();
  if (!time) return false;
  XSetSelectionOwner(display_, clipboard_, window_, *time);
  if (XGetSelectionOwner(display_, clipboard_) != window_) return false;
  offers_ = std::move(offers);
  owning_ = true;
  owned_time_ = *time;
  // The owner-change notice of this take is queued by now (the owner query was a round trip): count it here.
  drain();
  coalesce_next_own_ = is_clear;
  return true;
}

// ---- Reading ----

std::optional<Reply> X11Pasteboard::Service::convert(Atom target, ReadContext& ctx) {
  if (ctx.hung) return std::nullopt;
  std::erase_if(transfers_, [&](const Transfer& t) { return t.requestor == window_ && t.property == reply_atom_; });
  XDeleteProperty(display_, window_, reply_atom_);
  XConvertSelection(display_, clipboard_, target, reply_atom_, window_, CurrentTime);
  XEvent event;
  const bool answered = wait_for_event(
      [&](const XEvent& e) {
        return e.type == SelectionNotify && e.xselection.requestor == window_ && e.xselection.selection == clipboard_ &&
               e.xselection.target == target;
      },
      Clock::now() + kConversionTimeout, event);
  if (!answered) {
    ctx.hung = true;
    return std::nullopt;
  }
  const Atom property = event.xselection.property;
  if (property == None) return std::nullopt;
  auto first = read_reply_property(property);
  if (!first || first->type != incr_atom_) return first;

  // INCR: every deletion of the property asks the owner for the next chunk; an empty chunk ends the transfer.
  Reply whole;
  while (true) {
    const bool more = wait_for_event(
        [&](const XEvent& e) {
          return e.type == PropertyNotify && e.xproperty.window == window_ && e.xproperty.atom == property &&
                 e.xproperty.state == PropertyNewValue;
        },
        Clock::now() + kConversionTimeout, event);
    if (!more) {
      ctx.hung = true;
      return std::nullopt;
    }
    auto chunk = read_reply_property(property);
    if (!chunk) return std::nullopt;
    if (chunk->bytes.empty()) return whole;
    if (whole.type == None) {
      whole.type = chunk->type;
      whole.format = chunk->format;
    }
    whole.bytes += chunk->bytes;
  }
}

std::optional<Reply> X11Pasteboard::Service::read_reply_property(Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display_, window_, property, 0, 0x1FFFFFFF, True, AnyPropertyType, &type,
                                        &format, &count, &after, &data);
  if (status != Success || type == None) {
    if (data != nullptr) XFree(data);
    return std::nullopt;
  }
  Reply reply;
  reply.type = type;
  reply.format = format;
  if (format == 8) {
    reply.bytes.assign(reinterpret_cast<const char*>(data), count);
  } else if (format == 16) {
    // Xlib hands 16-bit items as shorts and 32-bit items as longs; keep them packed at their protocol size.
    for (unsigned long i = 0; i < count; ++i) {
      const auto value = static_cast<std::uint16_t>(reinterpret_cast<const short*>(data)[i]);
      reply.bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
  } else if (format == 32) {
    for (unsigned long i = 0; i < count; ++i) {
      const auto value = static_cast<std::uint32_t>(reinterpret_cast<const long*>(data)[i]);
      reply.bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
  }
  if (data != nullptr) XFree(data);
  return reply;
}

const std::optional<Targets>& X11Pasteboard::Service::targets(ReadContext& ctx) {
  if (ctx.targets_loaded) return ctx.targets;
  ctx.targets_loaded = true;
  if (XGetSelectionOwner(display_, clipboard_) == None) {
    ctx.targets = Targets{};
    return ctx.targets;
  }
  auto reply = convert(targets_atom_, ctx);
  if (!reply || reply->format != 32) return ctx.targets;
  std::vector<Atom> atoms;
  for (std::size_t i = 0; i + 4 <= reply->bytes.size(); i += 4) {
    std::uint32_t value = 0;
    std::memcpy(&value, reply->bytes.data() + i, 4);
    if (value != None) atoms.push_back(value);
  }
  const auto names = atom_names(atoms);
  Targets result;
  result.owned = true;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    if (names[i].empty()) continue;
    result.names.push_back(names[i]);
    result.atoms.push_back(atoms[i]);
  }
  ctx.targets = std::move(result);
  return ctx.targets;
}

bool X11Pasteboard::Service::offers(ReadContext& ctx, std::string_view target) {
  const auto& t = targets(ctx);
  return t && std::find(t->names.begin(), t->names.end(), target) != t->names.end();
}

std::optional<std::string> X11Pasteboard::Service::fetch(ReadContext& ctx, std::string_view target) {
  const auto& t = targets(ctx);
  if (!t) return std::nullopt;
  for (std::size_t i = 0; i < t->names.size(); ++i) {
    if (t->names[i] != target) continue;
    auto reply = convert(t->atoms[i], ctx);
    if (!reply) return std::nullopt;
    return std::move(reply->bytes);
  }
  return std::nullopt;
}

std::vector<std::string> X11Pasteboard::Service::file_uris(ReadContext& ctx) {
  for (std::string_view target : {kUriListTarget, kGnomeFilesTarget}) {
    if (!offers(ctx, target)) continue;
    if (auto list = fetch(ctx, target)) {
      auto uris = file_uris_in_list(*list);
      if (!uris.empty()) return uris;
    }
    if (ctx.hung) break;
  }
  return {};
}

std::optional<std::string> X11Pasteboard::Service::text_for_type(ReadContext& ctx, std::string_view type) {
  if (type == kPngType || type == kTiffType) return std::nullopt;
  if (type != kFileUrlType) {
    for (std::string_view target : targets_for_type(type)) {
      if (!offers(ctx, target)) continue;
      if (auto bytes = fetch(ctx, target)) {
        return target == kLatin1StringTarget ? latin1_to_utf8(*bytes) : decode_selection_text(*bytes);
      }
      if (ctx.hung) return std::nullopt;
    }
    if (type != kStringType) return std::nullopt;
  }
  // A file list also stands for the string of its first file.
  auto uris = file_uris(ctx);
  if (uris.empty()) return std::nullopt;
  return uris.front();
}

std::optional<std::vector<std::string>> X11Pasteboard::Service::read_types() {
  ReadContext ctx;
  const auto& t = targets(ctx);
  if (!t) return std::nullopt;
  bool secret = false;
  if (offers(ctx, kPasswordHintTarget)) secret = fetch(ctx, kPasswordHintTarget) == "secret";
  return types_for_targets(t->names, secret);
}

std::optional<std::vector<PasteboardItem>> X11Pasteboard::Service::read_items() {
  ReadContext ctx;
  const auto& t = targets(ctx);
  if (!t) return std::nullopt;
  if (!t->owned) return std::vector<PasteboardItem>{};
  PasteboardItem item;
  const auto types = types_for_targets(t->names, false);
  for (std::string_view type : {kStringType, kHtmlType, kFileUrlType}) {
    if (std::find(types.begin(), types.end(), type) == types.end()) continue;
    auto text = text_for_type(ctx, type);
    if (ctx.hung) return std::nullopt;
    if (text) item.strings.emplace_back(std::string(type), std::move(*text));
  }
  return std::vector<PasteboardItem>{std::move(item)};
}

std::optional<std::string> X11Pasteboard::Service::read_string(const std::string& type) {
  ReadContext ctx;
  return text_for_type(ctx, type);
}

std::optional<std::string> X11Pasteboard::Service::read_data(const std::string& type) {
  ReadContext ctx;
  if (type == kStringType || type == kHtmlType || type == kFileUrlType) return text_for_type(ctx, type);
  for (std::string_view target : targets_for_type(type)) {
    if (!offers(ctx, target)) continue;
    if (auto bytes = fetch(ctx, target)) return bytes;
    if (ctx.hung) break;
  }
  return std::nullopt;
}

std::optional<PropertyList> X11Pasteboard::Service::read_property_list(const std::string& type) {
  if (type != kFilenamesType) return std::nullopt;
  ReadContext ctx;
  PropertyList list{PropertyList::Kind::Array, {}, {}};
  for (const auto& uri : file_uris(ctx)) {
    if (auto path = path_for_file_uri(uri)) list.array.push_back(PropertyList{PropertyList::Kind::String, *path, {}});
  }
  if (list.array.empty()) return std::nullopt;
  return list;
}

std::vector<std::string> X11Pasteboard::Service::atom_names(const std::vector<Atom>& atoms) {
  std::vector<Atom> unknown;
  for (Atom atom : atoms) {
    if (!atom_names_.contains(atom) && std::find(unknown.begin(), unknown.end(), atom) == unknown.end()) {
      unknown.push_back(atom);
    }
  }
  if (!unknown.empty()) {
    std::vector<char*> names(unknown.size(), nullptr);
    if (XGetAtomNames(display_, unknown.data(), static_cast<int>(unknown.size()), names.data()) == 0) {
      // One bad atom fails the batch: ask one by one, so only that one is left out.
      for (std::size_t i = 0; i < unknown.size(); ++i) {
        if (names[i] == nullptr) names[i] = XGetAtomName(display_, unknown[i]);
      }
    }
    for (std::size_t i = 0; i < unknown.size(); ++i) {
      if (names[i] == nullptr) continue;
      atom_names_.emplace(unknown[i], names[i]);
      atoms_by_name_.emplace(names[i], unknown[i]);
      XFree(names[i]);
    }
  }
  std::vector<std::string> result;
  result.reserve(atoms.size());
  for (Atom atom : atoms) {
    auto it = atom_names_.find(atom);
    result.push_back(it == atom_names_.end() ? std::string() : it->second);
  }
  return result;
}

Atom X11Pasteboard::Service::intern(std::string_view name) {
  std::string key(name);
  if (auto it = atoms_by_name_.find(key); it != atoms_by_name_.end()) return it->second;
  const Atom atom = XInternAtom(display_, key.c_str(), False);
  atoms_by_name_.emplace(key, atom);
  atom_names_.emplace(atom, key);
  return atom;
}

// ---- The public face ----

Result<std::unique_ptr<X11Pasteboard>> X11Pasteboard::open(const std::string& display_name) {
  auto service = Service::open(display_name);
  if (!service) return fail(service.error());
  return std::unique_ptr<X11Pasteboard>(new X11Pasteboard(std::move(*service)));
}

X11Pasteboard::X11Pasteboard(std::unique_ptr<Service> service) : service_(std::move(service)) {}
X11Pasteboard::~X11Pasteboard() = default;

std::int64_t X11Pasteboard::change_count() {
  auto* s = service_.get();
  return s->call([s] { return s->sync_change_count(); }, kCountWait).value_or(s->cached_change_count());
}

std::optional<std::vector<std::string>> X11Pasteboard::types() {
  auto* s = service_.get();
  return s->call([s] { return s->read_types(); }, kReadWait).value_or(std::nullopt);
}

std::optional<std::vector<PasteboardItem>> X11Pasteboard::items() {
  auto* s = service_.get();
  return s->call([s] { return s->read_items(); }, kReadWait).value_or(std::nullopt);
}

std::optional<std::string> X11Pasteboard::string_for_type(std::string_view type) {
  auto* s = service_.get();
  return s->call([s, t = std::string(type)] { return s->read_string(t); }, kReadWait).value_or(std::nullopt);
}

std::optional<std::string> X11Pasteboard::data_for_type(std::string_view type) {
  auto* s = service_.get();
  return s->call([s, t = std::string(type)] { return s->read_data(t); }, kReadWait).value_or(std::nullopt);
}

std::optional<PropertyList> X11Pasteboard::property_list_for_type(std::string_view type) {
  auto* s = service_.get();
  return s->call([s, t = std::string(type)] { return s->read_property_list(t); }, kReadWait).value_or(std::nullopt);
}

void X11Pasteboard::clear_contents() {
  auto* s = service_.get();
  s->call([s] { return s->take_ownership({}, true); }, kWriteWait);
}

namespace {

bool own(X11Pasteboard::Service* service, Contents contents) {
  return service->call([service, c = std::move(contents)] { return service->take_ownership(c, false); }, kWriteWait)
      .value_or(false);
}

std::shared_ptr<const std::string> shared_bytes(std::string bytes) {
  return std::make_shared<const std::string>(std::move(bytes));
}

}  // namespace

bool X11Pasteboard::write_string(std::string_view text) {
  auto utf8 = shared_bytes(std::string(text));
  auto latin1 = utf8_to_latin1(*utf8);
  return own(service_.get(), {{kUtf8StringTarget, utf8},
                              {kTextPlainUtf8Target, utf8},
                              {kTextPlainTarget, utf8},
                              {kLatin1StringTarget, latin1 ? shared_bytes(std::move(*latin1)) : utf8}});
}

bool X11Pasteboard::write_png(std::string_view png_bytes) {
  return own(service_.get(), {{kPngTarget, shared_bytes(std::string(png_bytes))}});
}

bool X11Pasteboard::write_file_urls(const std::vector<std::string>& absolute_paths) {
  if (absolute_paths.empty()) return false;
  std::string uri_list;
  std::string gnome = "copy";
  for (const auto& path : absolute_paths) {
    if (!path.starts_with('/')) return false;
    const std::string uri = file_uri_for_path(path);
    uri_list += uri + "\r\n";
    gnome += "\n" + uri;
  }
  return own(service_.get(), {{kUriListTarget, shared_bytes(std::move(uri_list))},
                              {kGnomeFilesTarget, shared_bytes(std::move(gnome))}});
}

}  // namespace quorvane::platform::x11
