// Runs against both platform layers: classes, windows, their messages, the thread's queue and the
// modal dialogs that the program's frame and update dialog are made of.
#include "platform/windows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/tests/per_platform.h"
#include "tests/support/environment.h"
#include "tests/support/scratch_folder.h"

namespace platform {
namespace {

using tests::PerPlatform;

constexpr uint32_t kVisible = 0x10000000;
constexpr uint32_t kChild = 0x40000000;
constexpr MessageId kUserMessage = 0x0400;
constexpr uint32_t kUpdateDialogTemplate = 101;

// What the handlers saw, in order; handlers are plain functions, so they write here.
std::vector<std::string> journal;
// More entries than any test expects: a handler that would go on beyond it is in a loop, and the
// test fails instead of hanging.
constexpr size_t kRepeatLimit = 20;

void Note(WindowHandle window, const std::string& what) {
  const char* name = static_cast<const char*>(WindowUserData(window));
  journal.push_back(std::string(name == nullptr ? "?" : name) + " " + what);
}

void EnsureClass(const char16_t* name, MessageHandler handler) {
  WindowClass windowClass;
  windowClass.handler = handler;
  windowClass.className = name;
  if (!RegisterWindowClass(windowClass)) {
    ASSERT_EQ(LastError(), error_code::kClassAlreadyExists);
  }
}

// Each test sees no window of another instance of the program: POSIX finds those through the
// lock files beside the registry hive, here one in an empty folder of the test's own.
class WindowManager : public testing::Test {
 protected:
  void SetUp() override {
    pelmorand::test::SetEnvironmentVariable("PELMORAND_REGISTRY",
                                            hiveFolder.PathOf("registry.db").string().c_str());
    journal.clear();
  }

  pelmorand::test::ScratchFolder hiveFolder;
};

// Takes the queue's messages up to the quit message, dispatching them; answers the ids of those
// that came before it.
std::vector<MessageId> RunMessageLoop(QueuedMessage* quit) {
  std::vector<MessageId> before;
  while (NextMessage(quit)) {
    DispatchQueuedMessage(*quit);
    before.push_back(quit->id);
  }
  return before;
}

// The program's stop chain: the frame runs the dialog while it is created, the dialog's
// initialisation destroys the dialog, the dialog's destruction destroys the frame, and the
// frame's destruction posts the quit message.
struct StopChain {
  bool dialogOwnedByFrame = false;
  WindowHandle frame = nullptr;
  WindowHandle dialog = nullptr;
  int32_t dialogResult = 99;
};
StopChain chain;

MessageResult ChainDialog(WindowHandle window, MessageId id, WParam, LParam) {
  if (id == message::kInitDialog) {
    journal.push_back("dialog init");
    chain.dialog = window;
    DestroyWindowHandle(window);
    return {true, 0};
  }
  if (id == message::kDestroy) {
    journal.push_back("dialog destroy");
    if (journal.size() < kRepeatLimit) {
      DestroyWindowHandle(chain.frame);
    }
    return {true, 0};
  }
  return {};
}

MessageResult ChainFrame(WindowHandle window, MessageId id, WParam, LParam) {
  if (id == message::kCreate) {
    journal.push_back("frame create");
    chain.frame = window;
    const WindowHandle owner = chain.dialogOwnedByFrame ? window : ActiveWindow();
    chain.dialogResult =
        RunModalDialog(ProgramModule(), kUpdateDialogTemplate, owner, ChainDialog, 0);
    journal.push_back("dialog over");
    return {true, 0};
  }
  if (id == message::kDestroy) {
    journal.push_back("frame destroy");
    PostQuit(0);
    return {true, 0};
  }
  return {};
}

class StopChainTest : public WindowManager, public testing::WithParamInterface<bool> {};

// The system answers null for the frame and -1 for the dialog; the layer reports the frame and 0.
TEST_P(StopChainTest, FrameIsReportedAndTheMessageLoopEndsWithZero) {
  EnsureClass(u"ChainFrame", ChainFrame);
  chain = StopChain{};
  chain.dialogOwnedByFrame = GetParam();

  const WindowHandle frame =
      CreateWindowOfClass(u"ChainFrame", u"PelmorandUpdater", kVisible, 0, Rect{0, 26, 240, 294},
                          nullptr, ProgramModule(), nullptr);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame, chain.frame);
  EXPECT_FALSE(IsWindowHandle(frame));
  EXPECT_FALSE(IsWindowHandle(chain.dialog));
  EXPECT_EQ(chain.dialogResult, 0);
  EXPECT_EQ(journal, (std::vector<std::string>{"frame create", "dialog init", "dialog destroy",
                                               "frame destroy", "dialog over"}));

  QueuedMessage quit;
  EXPECT_EQ(RunMessageLoop(&quit), std::vector<MessageId>{});
  EXPECT_EQ(quit.id, message::kQuit);
  EXPECT_EQ(static_cast<int32_t>(quit.first), 0);
}

INSTANTIATE_TEST_SUITE_P(DialogOwner, StopChainTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& owner) {
                           return owner.param ? "OwnedByFrame" : "OwnedByActiveWindow";
                         });

// A window that notes every creation and destruction under the name passed at its creation.
MessageResult NotingWindow(WindowHandle window, MessageId id, WParam first, LParam second) {
  switch (id) {
    case message::kCreate: {
      const auto* creation = reinterpret_cast<const CreationInfo*>(second);
      SetWindowUserData(window, creation->creationParameter);
      Note(window, "create " + std::to_string(creation->rect.left) + "," +
                       std::to_string(creation->rect.top) + "," +
                       std::to_string(creation->rect.right) + "," +
                       std::to_string(creation->rect.bottom));
      return {true, 0};
    }
    case message::kDestroy:
      Note(window, "destroy");
      return {true, 0};
    case kUserMessage:
      Note(window, "user " + std::to_string(first) + " " + std::to_string(second));
      return {true, static_cast<LResult>(first + 1)};
    default:
      return {};
  }
}

WindowHandle MakeWindow(const char* name, WindowHandle owner = nullptr, uint32_t style = 0,
                        const Rect& rect = Rect{}) {
  EnsureClass(u"Noting", NotingWindow);
  return CreateWindowOfClass(u"Noting", u"", style, 0, rect, owner, ProgramModule(),
                             const_cast<char*>(name));
}

TEST_F(WindowManager, CreationHandlerReceivesTheParameterAndRectangle) {
  const WindowHandle window = MakeWindow("w", nullptr, 0, Rect{10, 20, 250, 320});
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowHandle(window));
  EXPECT_EQ(journal, std::vector<std::string>{"w create 10,20,250,320"});
  DestroyWindowHandle(window);
}

TEST_F(WindowManager, DestructionReachesOwnedWindowsFirst) {
  const WindowHandle owner = MakeWindow("owner");
  const WindowHandle owned = MakeWindow("owned", owner);
  const WindowHandle ownedByOwned = MakeWindow("inner", owned);
  const WindowHandle unrelated = MakeWindow("unrelated");
  journal.clear();

  EXPECT_TRUE(DestroyWindowHandle(owner));
  EXPECT_EQ(journal, (std::vector<std::string>{"inner destroy", "owned destroy", "owner destroy"}));
  for (WindowHandle gone : {owner, owned, ownedByOwned}) {
    EXPECT_FALSE(IsWindowHandle(gone));
  }
  EXPECT_TRUE(IsWindowHandle(unrelated));
  EXPECT_FALSE(DestroyWindowHandle(owner));
  EXPECT_EQ(LastError(), error_code::kInvalidWindowHandle);
  DestroyWindowHandle(unrelated);
}

// Two windows whose destruction handlers destroy each other.
WindowHandle pair[2];
MessageResult PairedWindow(WindowHandle window, MessageId id, WParam, LParam) {
  if (id != message::kDestroy) {
    return {};
  }
  const int self = window == pair[0] ? 0 : 1;
  journal.push_back("destroy " + std::to_string(self));
  if (journal.size() < kRepeatLimit) {
    EXPECT_TRUE(DestroyWindowHandle(pair[1 - self]));
  }
  EXPECT_TRUE(IsWindowHandle(window));
  return {true, 0};
}

TEST_F(WindowManager, DestructionThatComesBackToItsWindowIsSafe) {
  EnsureClass(u"Paired", PairedWindow);
  for (WindowHandle& window : pair) {
    window = CreateWindowOfClass(u"Paired", u"", 0, 0, Rect{}, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
  }
  EXPECT_TRUE(DestroyWindowHandle(pair[0]));
  EXPECT_EQ(journal, (std::vector<std::string>{"destroy 0", "destroy 1"}));
  EXPECT_FALSE(IsWindowHandle(pair[0]));
  EXPECT_FALSE(IsWindowHandle(pair[1]));
}

TEST_F(WindowManager, HandlesOfDestroyedWindowsNameNoLaterWindow) {
  std::set<WindowHandle> seen;
  for (int i = 0; i < 200; ++i) {
    const WindowHandle window = MakeWindow("w");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(seen.insert(window).second);
    DestroyWindowHandle(window);
  }
  for (WindowHandle window : seen) {
    EXPECT_FALSE(IsWindowHandle(window));
  }
}

WindowHandle refusedWindow = nullptr;
MessageResult RefusingWindow(WindowHandle window, MessageId id, WParam, LParam) {
  if (id == message::kCreate) {
    refusedWindow = window;
    return {true, -1};
  }
  if (id == message::kDestroy) {
    journal.push_back("destroy");
  }
  return {};
}

// Windows destroys the refused window as any other, telling its handler; Wine drops it untold.
TEST_F(WindowManager, CreationRefusedByTheHandlerGivesNoWindow) {
  const PerPlatform<std::vector<std::string>> heard{{"destroy"}, {}};
  EnsureClass(u"Refusing", RefusingWindow);
  refusedWindow = nullptr;
  EXPECT_EQ(CreateWindowOfClass(u"Refusing", u"", kVisible, 0, Rect{}, nullptr, nullptr, nullptr),
            nullptr);
  ASSERT_NE(refusedWindow, nullptr);
  EXPECT_FALSE(IsWindowHandle(refusedWindow));
  EXPECT_EQ(journal, heard.here());
  EXPECT_EQ(ActiveWindow(), nullptr);
  EXPECT_EQ(FindTopLevelWindow(u"Refusing"), nullptr);
}

// A window created inside another's creation handler and destroyed by its own: each creator
// learns of its own window.
WindowHandle innerWindow = nullptr;
MessageResult SelfDestroying(WindowHandle window, MessageId id, WParam, LParam) {
  if (id == message::kCreate) {
    DestroyWindowHandle(window);
    return {true, 0};
  }
  return {};
}

MessageResult CreatingInner(WindowHandle window, MessageId id, WParam, LParam) {
  if (id == message::kCreate) {
    SetWindowUserData(window, const_cast<char*>("outer"));
    innerWindow =
        CreateWindowOfClass(u"SelfDestroying", u"", 0, 0, Rect{}, nullptr, nullptr, nullptr);
    return {true, 0};
  }
  return {};
}

TEST_F(WindowManager, NestedCreationsEachReportTheirOwnWindow) {
  EnsureClass(u"SelfDestroying", SelfDestroying);
  EnsureClass(u"CreatingInner", CreatingInner);
  innerWindow = nullptr;
  const WindowHandle outer =
      CreateWindowOfClass(u"CreatingInner", u"", 0, 0, Rect{}, nullptr, nullptr, nullptr);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(innerWindow, nullptr);
  EXPECT_NE(innerWindow, outer);
  EXPECT_FALSE(IsWindowHandle(innerWindow));
  EXPECT_TRUE(IsWindowHandle(outer));
  EXPECT_STREQ(static_cast<const char*>(WindowUserData(outer)), "outer");
  DestroyWindowHandle(outer);
}

// An unknown class: 1407 on POSIX, as Windows answers; Wine answers 1411.
const PerPlatform<uint32_t> kUnknownClassError{error_code::kCannotFindWindowClass, 1411};

TEST_F(WindowManager, ClassesAreFoundByNameWhateverTheCase) {
  EnsureClass(u"CaseClass", NotingWindow);
  WindowClass again;
  again.handler = NotingWindow;
  again.className = u"CASECLASS";
  EXPECT_FALSE(RegisterWindowClass(again));
  EXPECT_EQ(LastError(), error_code::kClassAlreadyExists);

  const WindowHandle window = CreateWindowOfClass(u"caseclass", u"", 0, 0, Rect{}, nullptr, nullptr,
                                                  const_cast<char*>("w"));
  EXPECT_NE(window, nullptr);
  EXPECT_EQ(FindTopLevelWindow(u"CaseCLASS"), window);
  DestroyWindowHandle(window);

  EXPECT_EQ(CreateWindowOfClass(u"NoSuchClass", u"", 0, 0, Rect{}, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(LastError(), kUnknownClassError.here());
}

// Finding none, POSIX tells why: no such window (1400) or no such class (1407); Wine leaves the
// last error as it was.
struct LookupErrors {
  uint32_t noWindow;
  uint32_t noClass;
};
constexpr uint32_t kEarlierError = error_code::kAccessDenied;
const PerPlatform<LookupErrors> kLookupErrors{
    {error_code::kInvalidWindowHandle, error_code::kCannotFindWindowClass},
    {kEarlierError, kEarlierError}};

TEST_F(WindowManager, TopLevelLookupSkipsChildAndDestroyedWindows) {
  EnsureClass(u"Lookup", NotingWindow);
  const WindowHandle parent = MakeWindow("parent");
  const WindowHandle child = CreateWindowOfClass(u"Lookup", u"", kChild, 0, Rect{}, parent, nullptr,
                                                 const_cast<char*>("child"));
  ASSERT_NE(child, nullptr);
  SetLastError(kEarlierError);
  EXPECT_EQ(FindTopLevelWindow(u"Lookup"), nullptr);
  EXPECT_EQ(LastError(), kLookupErrors.here().noWindow);

  const WindowHandle top =
      CreateWindowOfClass(u"Lookup", u"", 0, 0, Rect{}, nullptr, nullptr, const_cast<char*>("top"));
  EXPECT_EQ(FindTopLevelWindow(u"Lookup"), top);
  DestroyWindowHandle(top);
  EXPECT_EQ(FindTopLevelWindow(u"Lookup"), nullptr);
  SetLastError(kEarlierError);
  EXPECT_EQ(FindTopLevelWindow(u"NeverRegistered"), nullptr);
  EXPECT_EQ(LastError(), kLookupErrors.here().noClass);
  DestroyWindowHandle(parent);
}

TEST_F(WindowManager, SentMessagesAnswerAtOncePostedOnesComeBeforeTheQuit) {
  const WindowHandle window = MakeWindow("w");
  journal.clear();
  EXPECT_EQ(SendWindowMessage(window, kUserMessage, 41, -2), 42);
  EXPECT_EQ(SendWindowMessage(window, kUserMessage + 1, 0, 0), 0);

  EXPECT_TRUE(PostWindowMessage(window, kUserMessage, 1, 10));
  PostQuit(3);
  EXPECT_TRUE(PostWindowMessage(window, kUserMessage, 2, 20));
  QueuedMessage message;
  std::vector<WParam> firsts;
  while (NextMessage(&message)) {
    if (message.id == kUserMessage) {
      EXPECT_EQ(message.window, window);
      EXPECT_EQ(DispatchQueuedMessage(message), static_cast<LResult>(message.first + 1));
      firsts.push_back(message.first);
    }
  }
  EXPECT_EQ(firsts, (std::vector<WParam>{1, 2}));
  EXPECT_EQ(message.id, message::kQuit);
  EXPECT_EQ(message.first, 3u);
  EXPECT_EQ(journal, (std::vector<std::string>{"w user 41 -2", "w user 1 10", "w user 2 20"}));
  DestroyWindowHandle(window);
}

TEST_F(WindowManager, MessagesForAWindowDestroyedSinceAreDropped) {
  const WindowHandle window = MakeWindow("w");
  ASSERT_TRUE(PostWindowMessage(window, kUserMessage, 1, 0));
  DestroyWindowHandle(window);
  ASSERT_TRUE(PostWindowMessage(nullptr, kUserMessage, 2, 0));
  QueuedMessage message;
  do {
    ASSERT_TRUE(NextMessage(&message));
  } while (message.id != kUserMessage);
  EXPECT_EQ(message.window, nullptr);
  EXPECT_EQ(message.first, 2u);
  EXPECT_FALSE(PostWindowMessage(window, kUserMessage, 3, 0));
  EXPECT_EQ(LastError(), error_code::kInvalidWindowHandle);
}

TEST_F(WindowManager, DestroyedHandlesRefuseEveryUse) {
  const WindowHandle window = MakeWindow("w");
  int data = 0;
  SetWindowUserData(window, &data);
  EXPECT_EQ(WindowUserData(window), &data);
  DestroyWindowHandle(window);

  EXPECT_FALSE(IsWindowHandle(window));
  SetLastError(error_code::kSuccess);
  EXPECT_EQ(SendWindowMessage(window, kUserMessage, 0, 0), 0);
  EXPECT_EQ(LastError(), error_code::kInvalidWindowHandle);
  SetLastError(error_code::kSuccess);
  EXPECT_EQ(WindowUserData(window), nullptr);
  EXPECT_EQ(LastError(), error_code::kInvalidWindowHandle);
  SetLastError(error_code::kSuccess);
  SetWindowUserData(window, &data);
  EXPECT_EQ(LastError(), error_code::kInvalidWindowHandle);
  SetLastError(error_code::kSuccess);
  EXPECT_FALSE(EndModalDialog(window, 1));
  EXPECT_EQ(LastError(), error_code::kInvalidWindowHandle);
}

TEST_F(WindowManager, CloseDestroysAWindowByDefault) {
  const WindowHandle window = MakeWindow("w");
  journal.clear();
  SendWindowMessage(window, message::kClose, 0, 0);
  EXPECT_EQ(journal, std::vector<std::string>{"w destroy"});
  EXPECT_FALSE(IsWindowHandle(window));
}

TEST_F(WindowManager, VisibleTopLevelWindowsBecomeActiveOnceCreated) {
  const WindowHandle hidden = MakeWindow("hidden");
  EXPECT_EQ(ActiveWindow(), nullptr);
  const WindowHandle owner = MakeWindow("owner", nullptr, kVisible);
  EXPECT_EQ(ActiveWindow(), owner);
  const WindowHandle owned = MakeWindow("owned", owner, kVisible);
  EXPECT_EQ(ActiveWindow(), owned);
  DestroyWindowHandle(owned);
  EXPECT_EQ(ActiveWindow(), owner);
  EXPECT_TRUE(BringToForeground(hidden));
  EXPECT_EQ(ActiveWindow(), hidden);
  DestroyWindowHandle(owner);
  EXPECT_EQ(ActiveWindow(), hidden);
  DestroyWindowHandle(hidden);
  EXPECT_EQ(ActiveWindow(), nullptr);
  EXPECT_FALSE(BringToForeground(nullptr));
}

// A dialog that posts itself a message at initialisation and acts on it in the modal loop.
struct DialogScript {
  MessageId posted = 0;
  WParam first = 0;
  WindowHandle dialog = nullptr;
  WindowHandle activeInLoop = nullptr;
  LParam initParameter = 0;
  int destroyed = 0;
};
DialogScript script;

DialogScript Posting(MessageId posted, WParam first) {
  DialogScript fresh;
  fresh.posted = posted;
  fresh.first = first;
  return fresh;
}

MessageResult ScriptedDialog(WindowHandle window, MessageId id, WParam first, LParam second) {
  switch (id) {
    case message::kInitDialog:
      script.dialog = window;
      script.initParameter = second;
      PostWindowMessage(window, script.posted, script.first, 0);
      return {true, 0};
    case message::kCommand:
      script.activeInLoop = ActiveWindow();
      if ((first & 0xFFFF) >= 1 && (first & 0xFFFF) <= 7) {
        EndModalDialog(window, static_cast<int32_t>(first & 0xFFFF));
        return {true, 0};
      }
      return {};
    case kUserMessage:
      PostQuit(static_cast<int32_t>(first));
      return {true, 0};
    case message::kDestroy:
      ++script.destroyed;
      return {true, 0};
    default:
      return {};
  }
}

// What the dialog's initialisation posts is handled before the dialog is shown and made active.
TEST_F(WindowManager, ModalDialogEndsWithTheCodeItWasEndedWith) {
  const WindowHandle owner = MakeWindow("owner", nullptr, kVisible);
  script = Posting(message::kCommand, 7);
  EXPECT_EQ(RunModalDialog(ProgramModule(), kUpdateDialogTemplate, owner, ScriptedDialog, 1234), 7);
  EXPECT_EQ(script.initParameter, 1234);
  EXPECT_EQ(script.activeInLoop, owner);
  EXPECT_EQ(script.destroyed, 1);
  EXPECT_FALSE(IsWindowHandle(script.dialog));
  EXPECT_EQ(ActiveWindow(), owner);
  DestroyWindowHandle(owner);
}

TEST_F(WindowManager, ClosingAModalDialogCancelsIt) {
  script = Posting(message::kClose, 0);
  EXPECT_EQ(RunModalDialog(nullptr, kUpdateDialogTemplate, nullptr, ScriptedDialog, 1234), 2);
  EXPECT_EQ(script.destroyed, 1);
}

TEST_F(WindowManager, QuitInAModalLoopEndsTheDialogAndReachesTheOuterLoop) {
  script = Posting(kUserMessage, 5);
  EXPECT_EQ(RunModalDialog(ProgramModule(), kUpdateDialogTemplate, nullptr, ScriptedDialog, 1234),
            0);
  EXPECT_EQ(script.destroyed, 1);
  QueuedMessage quit;
  EXPECT_EQ(RunMessageLoop(&quit), std::vector<MessageId>{});
  EXPECT_EQ(quit.first, 5u);
}

// A dialog run from inside another's initialisation: ending the inner one leaves the outer one
// running until it is ended in turn.
MessageResult InnerDialog(WindowHandle window, MessageId id, WParam, LParam) {
  if (id == message::kInitDialog) {
    EXPECT_TRUE(EndModalDialog(window, 3));
    return {true, 0};
  }
  return {};
}

MessageResult OuterDialog(WindowHandle window, MessageId id, WParam, LParam) {
  if (id == message::kInitDialog) {
    const int32_t inner =
        RunModalDialog(ProgramModule(), kUpdateDialogTemplate, window, InnerDialog, 0);
    EXPECT_TRUE(EndModalDialog(window, 10 + inner));
    return {true, 0};
  }
  return {};
}

TEST_F(WindowManager, NestedModalDialogsEachEndWithTheirOwnCode) {
  EXPECT_EQ(RunModalDialog(ProgramModule(), kUpdateDialogTemplate, nullptr, OuterDialog, 0), 13);
}

TEST_F(WindowManager, ModalDialogWithoutTemplateCannotRun) {
  EXPECT_EQ(RunModalDialog(ProgramModule(), 999, nullptr, ScriptedDialog, 0), -1);
  EXPECT_EQ(LastError(), error_code::kResourceNameNotFound);
  EXPECT_EQ(RunModalDialog(ProgramModule(), kUpdateDialogTemplate, nullptr, nullptr, 0), -1);
  EXPECT_EQ(LastError(), error_code::kInvalidParameter);
}

// The record's size tells the system which record it is given; only the one the program passes
// is known.
TEST(CommonControls, TheProgramsClassesRegisterWithARecordOfEightBytes) {
  EXPECT_TRUE(InitCommonControlClasses(8, 0x100 | 0x10));
  EXPECT_FALSE(InitCommonControlClasses(12, 0x100 | 0x10));
  EXPECT_FALSE(InitCommonControlClasses(0, 0x100 | 0x10));
}

}  // namespace
}  // namespace platform
