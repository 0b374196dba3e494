#include "core/named_thread.h"

#include <pthread.h>

#include <memory>

#include "core/os_error.h"

namespace quorvane {

namespace {

struct ThreadStart {
  std::string name;
  std::function<void()> body;
};

void* run_thread(void* raw) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
  // Linux limits thread names to 15 bytes; a longer name is cut rather than refused.
  pthread_setname_np(pthread_self(), start->name.substr(0, 15).c_str());
  start->body();
  return nullptr;
}

}  // namespace

Result<void> spawn_detached_thread(const std::string& name, std::size_t stack_bytes, std::function<void()> body) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stack_bytes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  auto start = std::make_unique<ThreadStart>(ThreadStart{name, std::move(body)});
  pthread_t thread;
  const int error = pthread_create(&thread, &attributes, run_thread, start.get());
  pthread_attr_destroy(&attributes);
  if (error != 0) return fail(AppError::internal(os_error_text(error)));
  start.release();
  return {};
}

}  // namespace quorvane
