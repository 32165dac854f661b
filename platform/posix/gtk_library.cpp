#include "platform/posix/gtk_library.h"

#include <dlfcn.h>

#include <mutex>

namespace platform::posix::gtk {
namespace {

template <typename Function>
bool Resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// The display's own functions and the main loop's come from GDK and GLib, which the toolkit's
// library brings with it: a lookup through its handle also searches the libraries it depends on.
bool ResolveAll(void* library, Library& functions) {
  return Resolve(library, "gtk_disable_setlocale", functions.disableSetlocale) &&
         Resolve(library, "gdk_init_check", functions.openDisplayCheck) &&
         Resolve(library, "gtk_init_check", functions.initCheck) &&
         Resolve(library, "gtk_message_dialog_new", functions.newMessageDialog) &&
         Resolve(library, "gtk_image_new_from_icon_name", functions.newImageFromIconName) &&
         Resolve(library, "gtk_message_dialog_set_image", functions.setImage) &&
         Resolve(library, "gtk_widget_show", functions.show) &&
         Resolve(library, "gtk_window_set_title", functions.setTitle) &&
         Resolve(library, "gtk_window_set_icon_name", functions.setIconName) &&
         Resolve(library, "gtk_window_set_position", functions.setPosition) &&
         Resolve(library, "gtk_window_set_keep_above", functions.setKeepAbove) &&
         Resolve(library, "gtk_window_present", functions.present) &&
         Resolve(library, "gtk_dialog_run", functions.run) &&
         Resolve(library, "gtk_widget_hide", functions.hide) &&
         Resolve(library, "gtk_events_pending", functions.eventsPending) &&
         Resolve(library, "gtk_main_iteration", functions.mainIteration) &&
         Resolve(library, "g_unix_signal_add", functions.addUnixSignal) &&
         Resolve(library, "g_source_remove", functions.removeSource);
}

const Library* LoadAndResolve() {
  void* library = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    return nullptr;
  }
  static Library functions{};
  if (!ResolveAll(library, functions)) {
    dlclose(library);
    return nullptr;
  }
  return &functions;
}

}  // namespace

const Library* Load() {
  static std::once_flag loaded;
  static const Library* library = nullptr;
  std::call_once(loaded, [] { library = LoadAndResolve(); });
  return library;
}

}  // namespace platform::posix::gtk
