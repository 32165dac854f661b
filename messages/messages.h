// What the user can read: texts of the string table by identifier, the forms of a failed
// exchange's message, and showing a message box.
#pragma once

#include <cstdint>

#include "platform/basic_types.h"
#include "text/string_value.h"

namespace pelmorand {

namespace text_id {
inline constexpr uint32_t kError = 40084;
inline constexpr uint32_t kCannotUpdate = 40085;
inline constexpr uint32_t kErrorOpeningConnection = 40086;
inline constexpr uint32_t kErrorWithServerUrl = 40088;
inline constexpr uint32_t kErrorOpeningRequest = 40089;
inline constexpr uint32_t kErrorSendingRequest = 40090;
inline constexpr uint32_t kRedirectionWithoutLocation = 40091;
inline constexpr uint32_t kErrorWithRedirectedUrl = 40092;
inline constexpr uint32_t kAccessDenied = 40093;
inline constexpr uint32_t kServerError = 40094;
inline constexpr uint32_t kTryAgainLater = 40095;
inline constexpr uint32_t kInvalidRequest = 40096;
inline constexpr uint32_t kContactSupport = 40098;
inline constexpr uint32_t kCityNotAvailable = 40099;
inline constexpr uint32_t kNoUpdatesFound = 40100;
inline constexpr uint32_t kCannotReadCities = 40102;
}  // namespace text_id

// Caption of every box of the exchange.
inline constexpr char16_t kExchangeCaption[] = u"Pelmorand";
// Room for the text shown, the terminator included.
inline constexpr uint32_t kMessageRoom = 200;

// The string-table text; empty when the table has none for `id`.
StringValue LoadText(uint32_t id);

// The three forms of the message of a failed exchange, before the number is added:
// one text (a table text or a fixed one);
StringValue SingleTextMessage(const StringValue& text);
// first text, "(", code, ").\n\n", second text;
StringValue ServerCodeMessage(uint32_t firstId, const StringValue& serverCode, uint32_t secondId);
// first text, "(", code, ")."
StringValue ServerCodeNotice(uint32_t textId, const StringValue& serverCode);

// The text shown: the message formatted with "%s: %d", within 200 units.
StringValue FinalMessageText(const StringValue& message, int32_t number);

// The exchange's failure box: the final text, caption "Pelmorand", exclamation icon.
void ShowExchangeFailure(platform::WindowHandle owner, const StringValue& message, int32_t number);

// The box shown when the city list file cannot be opened: text 40102, caption 40084, stop icon.
void ShowCityListFailure(platform::WindowHandle owner);

}  // namespace pelmorand
