#include "platform/posix/gtk_message_box.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/message_box.h"
#include "platform/posix/gtk_display_probe.h"
#include "platform/posix/gtk_library.h"
#include "platform/posix/message_box_icon.h"
#include "platform/posix/text_encoding.h"

namespace platform::posix {
namespace {

// Opening a display takes the toolkit some dozens of round trips to the server: well under a
// second on a desktop, up to three on a heavily loaded machine, seconds more over a slow remote
// link. A server that has not answered in this time is taken for dead.
constexpr std::chrono::seconds kDisplayOpeningBound{10};

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Opened once: the toolkit cannot be initialised twice, and a display that could not be opened
// is not tried again for the second box of a run.
const gtk::Library* OpenToolkit() {
  static std::once_flag opening;
  static const gtk::Library* opened = nullptr;
  std::call_once(opening, [] {
    const gtk::Library* toolkit = gtk::Load();
    if (toolkit == nullptr) {
      return;
    }
    // The rest of the run formats and parses in the locale it started with.
    toolkit->disableSetlocale();
    if (DisplayOpensWithin(*toolkit, kDisplayOpeningBound) &&
        toolkit->initCheck(nullptr, nullptr) != 0) {
      opened = toolkit;
    }
  });
  return opened;
}

struct DialogKind {
  int messageType;
  const char* iconName;
};

DialogKind DialogKindFor(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::kWarning:
      return {gtk::kMessageWarning, "dialog-warning"};
    case MessageBoxIcon::kError:
      return {gtk::kMessageError, "dialog-error"};
    case MessageBoxIcon::kInformation:
      break;
  }
  return {gtk::kMessageInformation, "dialog-information"};
}

struct ShownDialog {
  const gtk::Library* toolkit;
  gtk::Window* window;
};

int RaiseDialog(void* data) {
  const auto* shown = static_cast<const ShownDialog*>(data);
  shown->toolkit->present(shown->window);
  return 1;  // keeps the signal source for the next request
}

}  // namespace

std::optional<int32_t> PresentInGtkDialog(const MessageBoxRequest& request) {
  if (!Named("WAYLAND_DISPLAY") && !Named("DISPLAY")) {
    return std::nullopt;
  }
  const gtk::Library* toolkit = OpenToolkit();
  if (toolkit == nullptr) {
    return std::nullopt;
  }
  const DialogKind kind = DialogKindFor(IconForFlags(request.flags));
  // The text goes in as an argument of the format, so that a "%" in it is only a character.
  gtk::Widget* dialog =
      toolkit->newMessageDialog(nullptr, gtk::kDialogModal, kind.messageType, gtk::kButtonsOk, "%s",
                                DisplayUtf8FromUtf16(request.text).c_str());
  if (dialog == nullptr) {
    return std::nullopt;
  }
  // The message type alone names the kind to accessibility; the picture beside the text, as on
  // the device, takes an image of its own.
  gtk::Widget* image = toolkit->newImageFromIconName(kind.iconName, gtk::kIconSizeDialog);
  toolkit->setImage(reinterpret_cast<gtk::MessageDialog*>(dialog), image);
  toolkit->show(image);
  auto* window = reinterpret_cast<gtk::Window*>(dialog);
  toolkit->setTitle(window, DisplayUtf8FromUtf16(request.caption).c_str());
  toolkit->setIconName(window, kind.iconName);
  toolkit->setPosition(window, gtk::kPositionCenter);
  toolkit->setKeepAbove(window, 1);
  ShownDialog shown{toolkit, window};
  const unsigned forwardRequests = toolkit->addUnixSignal(SIGWINCH, RaiseDialog, &shown);
  // Presenting also gives the dialog the keyboard, with or without a window manager.
  toolkit->present(window);
  toolkit->run(reinterpret_cast<gtk::Dialog*>(dialog));
  toolkit->removeSource(forwardRequests);
  // Hidden, not destroyed: the accessibility bridge still sends events about a destroyed
  // dialog's parts once a screen reader has looked at them, and complains on standard error. A
  // run shows two boxes at most, and ends soon after.
  toolkit->hide(dialog);
  // Lets the window disappear now rather than when the process ends.
  while (toolkit->eventsPending() != 0) {
    toolkit->mainIteration();
  }
  return message_box::kIdOk;
}

}  // namespace platform::posix
