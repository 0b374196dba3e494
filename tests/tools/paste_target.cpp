// The front application of the paste tests: a GTK window with one text view that a paste lands in. Every change
// of its text is written to the file named on the command line (replaced whole, by rename), so a test reads
// exactly what arrived; SIGUSR1 empties the text. Prints "ready" once its window is mapped.
// Usage: paste_target TEXT_FILE [WM_CLASS_INSTANCE]
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct Target {
  std::string file;
  GtkTextBuffer* buffer = nullptr;
};

void write_text(GtkTextBuffer* buffer, gpointer data) {
  const auto* target = static_cast<const Target*>(data);
  GtkTextIter start;
  GtkTextIter end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  const std::string temporary = target->file + ".tmp";
  std::ofstream(temporary, std::ios::binary | std::ios::trunc) << text;
  std::rename(temporary.c_str(), target->file.c_str());
  g_free(text);
}

gboolean clear_text(gpointer data) {
  gtk_text_buffer_set_text(static_cast<Target*>(data)->buffer, "", 0);
  return G_SOURCE_CONTINUE;
}

void announce(GtkWidget*, GdkEvent*, gpointer) {
  std::printf("ready\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: paste_target TEXT_FILE [WM_CLASS_INSTANCE]\n");
    return 2;
  }
  // The program name is the WM_CLASS instance (and, capitalised, its class).
  g_set_prgname(argc > 2 ? argv[2] : "paste-target");
  gtk_init(nullptr, nullptr);
  Target target{argv[1]};
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Quorvane paste target");
  gtk_window_set_default_size(GTK_WINDOW(window), 400, 200);
  GtkWidget* view = gtk_text_view_new();
  target.buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(target.buffer, "changed", G_CALLBACK(write_text), &target);
  g_signal_connect(window, "map-event", G_CALLBACK(announce), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_unix_signal_add(SIGUSR1, clear_text, &target);
  write_text(target.buffer, &target);
  gtk_widget_show_all(window);
  gtk_widget_grab_focus(view);
  gtk_main();
  return 0;
}
