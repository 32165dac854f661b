// The few GTK 3 functions a desktop message box needs, resolved from the toolkit's library at
// the moment a box is to be shown. The program links no GTK library: a run that shows no box
// never loads it, and a machine without it falls back to the terminal. The signatures are our
// own, written from the toolkit's documented C interface; the numbers are its stable enum values.
#pragma once

namespace platform::posix::gtk {

struct Widget;
struct Window;
struct Dialog;
struct MessageDialog;

using Callback = int (*)(void* data);

inline constexpr int kMessageInformation = 0;
inline constexpr int kMessageWarning = 1;
inline constexpr int kMessageError = 3;
inline constexpr int kButtonsOk = 1;
inline constexpr int kDialogModal = 1;
inline constexpr int kPositionCenter = 1;
inline constexpr int kIconSizeDialog = 6;

struct Library {
  void (*disableSetlocale)();
  // Opens the display alone, without the toolkit's settings, modules or accessibility.
  int (*openDisplayCheck)(int* argc, char*** argv);
  int (*initCheck)(int* argc, char*** argv);
  Widget* (*newMessageDialog)(Window* parent, int flags, int type, int buttons, const char* format,
                              ...);
  Widget* (*newImageFromIconName)(const char* iconName, int size);
  void (*setImage)(MessageDialog* dialog, Widget* image);
  void (*show)(Widget* widget);
  void (*setTitle)(Window* window, const char* title);
  void (*setIconName)(Window* window, const char* iconName);
  void (*setPosition)(Window* window, int position);
  void (*setKeepAbove)(Window* window, int above);
  void (*present)(Window* window);
  int (*run)(Dialog* dialog);
  void (*hide)(Widget* widget);
  int (*eventsPending)();
  int (*mainIteration)();
  unsigned (*addUnixSignal)(int signal, Callback callback, void* data);
  int (*removeSource)(unsigned source);
};

// The library, loaded and resolved on the first call; nothing when it cannot be loaded or lacks
// any of the functions. It stays loaded for the rest of the process, as the toolkit requires.
const Library* Load();

}  // namespace platform::posix::gtk
