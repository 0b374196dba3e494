// The two URL schemes: the embedded assets at the pages' origin and local files through `asset`.

#include "shell/detail/schemes.h"

#include <gio/gio.h>

#include <optional>

#include "core/file_identity.h"
#include "shell/detail/app_origin.h"
#include "shell/detail/brotli_stream.h"
#include "shell/detail/content_type.h"
#include "shell/detail/gobject_ref.h"
#include "shell/detail/gtk_runtime.h"

namespace quorvane::shell::detail {

namespace {

// The largest local file the asset scheme serves: the pictures it is for are far smaller.
constexpr goffset kMaxAssetFileBytes = 256 * 1024 * 1024;

// Answers a request from memory. The bytes back the stream and the stream backs the response, each
// holding its own reference, so the local owners can let go on return while WebKit is still
// reading.
void finish_bytes(WebKitURISchemeRequest* request, std::vector<std::uint8_t> bytes, std::string_view content_type,
                  int status, const char* reason, const std::optional<std::string>& policy = std::nullopt) {
  auto* heap = new std::vector<std::uint8_t>(std::move(bytes));
  // The buffer is used without a copy. The free function receives the last argument, the vector
  // itself and not its data pointer, and so deletes the whole vector once the last reader is done.
  const GlibOwned<GBytes, g_bytes_unref> data(g_bytes_new_with_free_func(
      heap->data(), heap->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, heap));
  const GObjectRef<GInputStream> stream(g_memory_input_stream_new_from_bytes(data.get()));
  const GObjectRef<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(g_bytes_get_size(data.get()))));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(status), reason);
  webkit_uri_scheme_response_set_content_type(response.get(), std::string(content_type).c_str());
  // Without a policy no header is added; of the callers here, only a successfully served app asset
  // passes one.
  if (policy) {
    // The response takes the headers over.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy", policy->c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
  }
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

// Error answers have an empty body; the page can tell them apart by status alone.
void finish_status(WebKitURISchemeRequest* request, int status, const char* reason) {
  finish_bytes(request, {}, "text/plain", status, reason);
}

// True when the request's URI names the host "localhost" under `scheme`, with or without a path
// after it.
bool from_localhost(WebKitURISchemeRequest* request, std::string_view scheme) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const std::string prefix = std::string(scheme) + "://localhost";
  if (uri == nullptr) return false;
  const std::string_view text(uri);
  // The character after the prefix is checked too, because a bare prefix test would also accept
  // hosts such as "localhost2". A port, as in "localhost:80", is refused as well.
  return text.starts_with(prefix) && (text.size() == prefix.size() || text[prefix.size()] == '/');
}

// Serves a page's file from the executable: the request path is turned into an asset path, looked
// up in the table, decompressed and sent with its type and the configured policy.
void serve_app_asset(WebKitURISchemeRequest* request, gpointer data) {
  // The lock keeps the runtime alive for the whole call; if it has already gone, the request is
  // answered with 404 and nothing of it is touched.
  const auto runtime = static_cast<std::weak_ptr<Runtime>*>(data)->lock();
  if (!runtime || !from_localhost(request, kAppScheme)) return finish_status(request, 404, "Not Found");
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  const std::string_view path = asset_request_path(raw_path != nullptr ? raw_path : "");
  const EmbeddedAsset* asset = runtime->context.assets.find(path);
  if (asset == nullptr) return finish_status(request, 404, "Not Found");
  // Each request decompresses the asset afresh, as nothing is cached here. A failure means that
  // the stored stream itself is bad, hence 500 and not 404.
  auto bytes = brotli_decompress(asset->brotli);
  if (!bytes) return finish_status(request, 500, "Internal Server Error");
  // The pages show copied content beside the bridge: they load nothing but the app's own files and assets.
  finish_bytes(request, std::move(*bytes), content_type_for_path(path), 200, "OK",
               runtime->context.config.content_security_policy);
}

// Serves a file from disk if the asset scope allows it. The checks run from cheap to costly:
// switches and host first, then the scope, the refused files, opening, and size; each failure ends
// with its own status.
void serve_local_file(WebKitURISchemeRequest* request, gpointer data) {
  const auto runtime = static_cast<std::weak_ptr<Runtime>*>(data)->lock();
  // A missing scope counts as a refusal, so the scheme serves nothing until both the scope and the
  // configuration switch are present.
  if (!runtime || !from_localhost(request, kAssetScheme) || !runtime->asset_scope ||
      !runtime->context.config.asset_protocol_enabled) {
    return finish_status(request, 403, "Forbidden");
  }
  const char* raw_path = webkit_uri_scheme_request_get_path(request);
  auto file = runtime->asset_scope->resolve(raw_path != nullptr ? raw_path : "");
  if (!file) {
    switch (file.error()) {
      case AssetRefusal::BadPath:
        return finish_status(request, 400, "Bad Request");
      case AssetRefusal::OutOfScope:
        return finish_status(request, 403, "Forbidden");
      case AssetRefusal::NotFound:
        return finish_status(request, 404, "Not Found");
    }
  }
  // Tested on the resolved file and after the scope has agreed, so that a scope which covers a
  // refused file cannot open it up.
  if (names_one_of(file->string(), runtime->refused_asset_files)) return finish_status(request, 403, "Forbidden");
  // Streamed: WebKit reads the file as the page needs it, so a large one neither stops the main thread nor sits
  // in memory whole.
  const GObjectRef<GFile> source(g_file_new_for_path(file->c_str()));
  const GObjectRef<GFileInputStream> stream(g_file_read(source.get(), nullptr, nullptr));
  // The file can vanish or prove unreadable between resolving and opening, so a failed open is an
  // ordinary 404.
  if (!stream) return finish_status(request, 404, "Not Found");
  // The size is asked of the open stream and not of the path, so it belongs to the file being read
  // even if another has since taken its name.
  const GObjectRef<GFileInfo> info(
      g_file_input_stream_query_info(stream.get(), G_FILE_ATTRIBUTE_STANDARD_SIZE, nullptr, nullptr));
  if (!info) return finish_status(request, 404, "Not Found");
  const goffset size = g_file_info_get_size(info.get());
  // The limit itself still passes: 268435456 bytes are served, one more gives 413. The test comes
  // before any content is read.
  if (size > kMaxAssetFileBytes) return finish_status(request, 413, "Payload Too Large");
  // The response holds its own reference to the stream, so reading goes on after the local owners
  // are gone.
  const GObjectRef<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(G_INPUT_STREAM(stream.get()), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), std::string(content_type_for_path(file->string())).c_str());
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace

// Needs `web_context` to be set and the runtime to be owned by a shared_ptr; otherwise
// weak_from_this is empty and the handlers refuse every request.
void register_schemes(Runtime& runtime) {
  WebKitWebContext* web_context = runtime.web_context.get();
  // The web context may outlive the runtime (web views keep it), so the handlers hold the runtime weakly.
  const auto forget = [](gpointer data) { delete static_cast<std::weak_ptr<Runtime>*>(data); };
  // Each registration gets a weak_ptr of its own, because `forget` runs once for each and a shared
  // one would be deleted twice.
  webkit_web_context_register_uri_scheme(web_context, std::string(kAppScheme).c_str(), serve_app_asset,
                                         new std::weak_ptr<Runtime>(runtime.weak_from_this()), forget);
  webkit_web_context_register_uri_scheme(web_context, std::string(kAssetScheme).c_str(), serve_local_file,
                                         new std::weak_ptr<Runtime>(runtime.weak_from_this()), forget);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context);
  for (std::string_view scheme : {kAppScheme, kAssetScheme}) {
    const std::string name(scheme);
    // Secure schemes are not treated as mixed content when a secure page loads from them.
    webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
    // Lets cross-origin requests to the scheme go through the CORS rules instead of being refused
    // for the scheme alone; pages and local files have different origins.
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
  }
}

}  // namespace quorvane::shell::detail
