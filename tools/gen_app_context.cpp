// Build-time generator of the application context: reads config/app.json, config/capabilities/*.json, the
// built web interface, the icons and the built page script of the shell's bridge, and writes one C++ source
// defining quorvane::shell::generate_context().
//
//   gen_app_context <config dir> <web dist dir> <icons dir> <bridge script .js> <output .cpp>
//
// Every web file is stored as a brotli stream (quality 11, 22-bit window); the path table is an open-addressing
// hash table laid out here. The output is rewritten only when an input changed (a stamp line records them).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <brotli/encode.h>
#include <png.h>
#include <nlohmann/json.hpp>

#include "shell/detail/embedded_assets.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

[[noreturn]] void die(const std::string& message) {
  std::fprintf(stderr, "gen_app_context: %s\n", message.c_str());
  std::exit(1);
}

Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) die("cannot read " + path.string());
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

nlohmann::json read_json(const fs::path& path) {
  const Bytes bytes = read_file(path);
  auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (json.is_discarded()) die("invalid JSON in " + path.string());
  return json;
}

std::string cpp_literal(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != '?') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

void write_array(std::ostream& out, const std::string& name, const Bytes& bytes) {
  out << "alignas(16) const std::uint8_t " << name << "[] = {";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i % 24 == 0) out << "\n ";
    out << static_cast<unsigned>(bytes[i]) << ',';
  }
  if (bytes.empty()) out << "0";
  out << "\n};\n";
}

bool is_text(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".html" || ext == ".js" || ext == ".css" || ext == ".json" || ext == ".svg" || ext == ".txt" ||
         ext == ".map" || ext == ".mjs";
}

Bytes compress(const Bytes& input, bool text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(input.size());
  if (size == 0) size = input.size() + 1024;
  Bytes out(size);
  if (!BrotliEncoderCompress(11, 22, text ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC, input.size(), input.data(), &size,
                             out.data())) {
    die("brotli compression failed");
  }
  out.resize(size);
  return out;
}

// Decodes a PNG into 8-bit RGBA.
Bytes decode_png_rgba(const Bytes& png, std::uint32_t& width, std::uint32_t& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) die("icon is not a PNG");
  image.format = PNG_FORMAT_RGBA;
  Bytes rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) die("icon PNG does not decode");
  width = image.width;
  height = image.height;
  return rgba;
}

std::uint64_t fnv(std::uint64_t hash, std::string_view data) {
  for (unsigned char c : data) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string text_or_empty(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void write_window(std::ostream& out, const nlohmann::json& w) {
  out << "  {\n    WindowConfig w;\n";
  out << "    w.label = " << cpp_literal(text_or_empty(w, "label")) << ";\n";
  if (w.contains("url")) out << "    w.url = " << cpp_literal(text_or_empty(w, "url")) << ";\n";
  out << "    w.title = " << cpp_literal(text_or_empty(w, "title")) << ";\n";
  const std::pair<const char*, const char*> numbers[] = {
      {"width", "width"}, {"height", "height"}, {"minWidth", "min_width"}, {"minHeight", "min_height"}};
  for (const auto& [key, field] : numbers) {
    if (w.contains(key)) out << "    w." << field << " = " << w[key].get<double>() << ";\n";
  }
  const std::pair<const char*, const char*> flags[] = {{"resizable", "resizable"},
                                                       {"focus", "focus"},
                                                       {"transparent", "transparent"},
                                                       {"visible", "visible"},
                                                       {"decorations", "decorations"},
                                                       {"alwaysOnTop", "always_on_top"},
                                                       {"shadow", "shadow"},
                                                       {"center", "center"},
                                                       {"skipTaskbar", "skip_taskbar"},
                                                       {"maximizable", "maximizable"},
                                                       {"minimizable", "minimizable"},
                                                       {"closable", "closable"},
                                                       {"fullscreen", "fullscreen"},
                                                       {"focusable", "focusable"},
                                                       {"maximized", "maximized"},
                                                       {"visibleOnAllWorkspaces", "visible_on_all_workspaces"},
                                                       {"contentProtected", "content_protection"},
                                                       {"dragDropEnabled", "drag_drop"},
                                                       {"create", "create"}};
  std::size_t known = 2 + (w.contains("url") ? 1 : 0);
  for (const auto& [key, field] : numbers) known += w.contains(key) ? 1 : 0;
  for (const auto& [key, field] : flags) {
    if (!w.contains(key)) continue;
    if (!w[key].is_boolean()) die(std::string("window setting ") + key + " must be true or false");
    out << "    w." << field << " = " << (w[key].get<bool>() ? "true" : "false") << ";\n";
    ++known;
  }
  if (known != w.size()) die("unknown window setting in " + w.dump());
  out << "    c.config.windows.push_back(std::move(w));\n  }\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    die("usage: gen_app_context <config dir> <web dist dir> <icons dir> <bridge script .js> <output .cpp>");
  }
  const fs::path config_dir = argv[1], dist_dir = argv[2], icons_dir = argv[3], bridge_script = argv[4],
                 out_path = argv[5];

  // Inputs, in a fixed order.
  std::vector<fs::path> capability_files;
  for (const auto& entry : fs::directory_iterator(config_dir / "capabilities")) {
    if (entry.path().extension() == ".json") capability_files.push_back(entry.path());
  }
  std::sort(capability_files.begin(), capability_files.end());
  std::vector<fs::path> web_files;
  if (!fs::is_directory(dist_dir)) die("no built web interface in " + dist_dir.string());
  for (const auto& entry : fs::recursive_directory_iterator(dist_dir)) {
    if (entry.is_regular_file()) web_files.push_back(entry.path());
  }
  std::sort(web_files.begin(), web_files.end());
  const fs::path app_icon = icons_dir / "icon-512.png", window_icon = icons_dir / "icon-32.png";

  std::uint64_t stamp = fnv(0xcbf29ce484222325ull, "generator 2");
  std::vector<fs::path> all_inputs = {config_dir / "app.json", app_icon, window_icon, bridge_script};
  all_inputs.insert(all_inputs.end(), capability_files.begin(), capability_files.end());
  all_inputs.insert(all_inputs.end(), web_files.begin(), web_files.end());
  for (const fs::path& input : all_inputs) {
    const Bytes bytes = read_file(input);
    stamp = fnv(stamp, input.lexically_relative(input.parent_path().parent_path()).generic_string());
    stamp = fnv(stamp, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  char stamp_line[64];
  std::snprintf(stamp_line, sizeof stamp_line, "// inputs %016llx", static_cast<unsigned long long>(stamp));
  {
    std::ifstream existing(out_path);
    std::string first;
    if (existing && std::getline(existing, first) && first == stamp_line) return 0;
  }

  const nlohmann::json app = read_json(config_dir / "app.json");
  std::ostringstream out;
  out << stamp_line << "\n// Generated by tools/gen_app_context from config/ and web/dist; do not edit.\n\n";
  out << "#include <cstdint>\n#include <string_view>\n#include <utility>\n\n#include \"shell/generate_context.h\"\n\n";
  out << "namespace quorvane::shell {\n\nnamespace {\n\n";

  std::vector<std::string> paths;
  for (std::size_t i = 0; i < web_files.size(); ++i) {
    const fs::path& file = web_files[i];
    paths.push_back("/" + file.lexically_relative(dist_dir).generic_string());
    write_array(out, "kAsset" + std::to_string(i), compress(read_file(file), is_text(file)));
  }
  out << "const EmbeddedAsset kAssets[] = {\n";
  for (std::size_t i = 0; i < paths.size(); ++i) {
    out << "  {" << cpp_literal(paths[i]) << ", {kAsset" << i << ", sizeof kAsset" << i << "}},\n";
  }
  if (paths.empty()) out << "  {\"\", {}},\n";
  out << "};\n";
  std::vector<std::string_view> views(paths.begin(), paths.end());
  out << "const std::int32_t kSlots[] = {";
  for (std::int32_t slot : quorvane::shell::layout_asset_slots(views)) out << slot << ',';
  out << "};\n";

  write_array(out, "kAppIcon", read_file(app_icon));
  std::uint32_t icon_width = 0, icon_height = 0;
  const Bytes icon_rgba = decode_png_rgba(read_file(window_icon), icon_width, icon_height);
  if (icon_width != 32 || icon_height != 32) die("icon-32.png must be 32 x 32 pixels");
  write_array(out, "kWindowIcon", icon_rgba);
  const Bytes script = read_file(bridge_script);
  if (script.empty()) die("the bridge script " + bridge_script.string() + " is empty");
  out << "constexpr char kBridgeScript[] = "
      << cpp_literal(std::string_view(reinterpret_cast<const char*>(script.data()), script.size())) << ";\n";

  out << "\n}  // namespace\n\nAppContext generate_context() {\n  AppContext c;\n";
  out << "  c.config.product_name = " << cpp_literal(text_or_empty(app, "productName")) << ";\n";
  out << "  c.config.version = " << cpp_literal(text_or_empty(app, "version")) << ";\n";
  out << "  c.config.identifier = " << cpp_literal(text_or_empty(app, "identifier")) << ";\n";
  const nlohmann::json& package = app.at("package");
  out << "  c.package_info = PackageInfo{" << cpp_literal(text_or_empty(package, "name")) << ", "
      << cpp_literal(text_or_empty(package, "version")) << ", " << cpp_literal(text_or_empty(package, "packageName"))
      << ", " << cpp_literal(text_or_empty(package, "description")) << "};\n";
  const nlohmann::json& security = app.at("security");
  if (security.contains("csp") && security["csp"].is_string()) {
    out << "  c.config.content_security_policy = " << cpp_literal(security["csp"].get<std::string>()) << ";\n";
  }
  const nlohmann::json& asset_protocol = security.at("assetProtocol");
  out << "  c.config.asset_protocol_enabled = " << (asset_protocol.value("enable", false) ? "true" : "false") << ";\n";
  for (const auto& pattern : asset_protocol.at("scope")) {
    out << "  c.config.asset_scope.push_back(" << cpp_literal(pattern.get<std::string>()) << ");\n";
  }
  for (const auto& window : app.at("windows")) write_window(out, window);

  // One capability: the windows and operations of every capability file together.
  std::vector<std::string> windows, operations, identifiers;
  for (const fs::path& file : capability_files) {
    const nlohmann::json capability = read_json(file);
    identifiers.push_back(text_or_empty(capability, "identifier"));
    for (const auto& label : capability.at("windows")) windows.push_back(label.get<std::string>());
    for (const auto& [set, groups] : capability.at("operations").items()) {
      for (const auto& [group, names] : groups.items()) {
        for (const auto& name : names) operations.push_back(group + ":" + name.get<std::string>());
      }
    }
  }
  std::sort(windows.begin(), windows.end());
  windows.erase(std::unique(windows.begin(), windows.end()), windows.end());
  std::sort(operations.begin(), operations.end());
  if (std::adjacent_find(operations.begin(), operations.end()) != operations.end()) die("operation listed twice");
  std::string identifier;
  for (const auto& id : identifiers) identifier += (identifier.empty() ? "" : "+") + id;
  out << "  c.capability.identifier = " << cpp_literal(identifier) << ";\n";
  out << "  c.capability.windows = {";
  for (const auto& w : windows) out << cpp_literal(w) << ", ";
  out << "};\n  c.capability.operations = {";
  for (std::size_t i = 0; i < operations.size(); ++i)
    out << (i % 4 == 0 ? "\n    " : " ") << cpp_literal(operations[i]) << ",";
  out << "\n  };\n";
  out << "  c.default_window_icon = IconRgba{32, 32, kWindowIcon};\n";
  out << "  c.app_icon_png = kAppIcon;\n";
  out << "  c.assets = EmbeddedAssetTable(kAssets, kSlots);\n";
  out << "  c.bridge_script = std::string_view(kBridgeScript, sizeof kBridgeScript - 1);\n";
  out << "  return c;\n}\n\n}  // namespace quorvane::shell\n";

  fs::create_directories(out_path.parent_path());
  const fs::path temp = out_path.string() + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file) die("cannot write " + temp.string());
  }
  fs::rename(temp, out_path);
  return 0;
}
