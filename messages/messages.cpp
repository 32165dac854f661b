#include "messages/messages.h"

#include "platform/message_box.h"

namespace pelmorand {
namespace {

const char16_t* TextOrEmpty(const StringValue& text) {
  return text.Buffer() != nullptr ? text.Buffer() : u"";
}

// First text, "(", the code, and what closes the code.
StringValue WithServerCode(uint32_t firstId, const StringValue& serverCode,
                           const char16_t* closing) {
  StringValue message = LoadText(firstId);
  message.Append(u"(");
  message.Append(TextOrEmpty(serverCode));
  message.Append(closing);
  return message;
}

}  // namespace

StringValue LoadText(uint32_t id) {
  StringValue text;
  if (!text.LoadResourceText(platform::ProgramModule(), id)) {
    return StringValue(u"");
  }
  return text;
}

StringValue SingleTextMessage(const StringValue& text) {
  return StringValue(TextOrEmpty(text));
}

StringValue ServerCodeMessage(uint32_t firstId, const StringValue& serverCode, uint32_t secondId) {
  StringValue message = WithServerCode(firstId, serverCode, u").\n\n");
  message.Append(TextOrEmpty(LoadText(secondId)));
  return message;
}

StringValue ServerCodeNotice(uint32_t textId, const StringValue& serverCode) {
  return WithServerCode(textId, serverCode, u").");
}

StringValue FinalMessageText(const StringValue& message, int32_t number) {
  // Every message the exchange makes fits; a longer one is cut rather than overrun the room.
  const StringValue fitting = message.Left(kMessageRoom - 1);
  StringValue text;
  text.Format(u"%s: %d", {TextOrEmpty(fitting), number});
  return text.Left(kMessageRoom - 1);
}

void ShowExchangeFailure(platform::WindowHandle owner, const StringValue& message, int32_t number) {
  const StringValue text = FinalMessageText(message, number);
  platform::ShowMessageBox(owner, text.Buffer(), kExchangeCaption,
                           platform::message_box::kOk | platform::message_box::kIconExclamation);
}

void ShowCityListFailure(platform::WindowHandle owner) {
  const StringValue text = LoadText(text_id::kCannotReadCities);
  const StringValue caption = LoadText(text_id::kError);
  platform::ShowMessageBox(owner, text.Buffer(), caption.Buffer(),
                           platform::message_box::kOk | platform::message_box::kIconStop);
}

}  // namespace pelmorand
