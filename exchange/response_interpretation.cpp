#include "exchange/response_interpretation.h"

#include <string_view>
#include <utility>

#include "exchange/session_identifier_store.h"
#include "messages/messages.h"

namespace pelmorand {
namespace {

constexpr int32_t kStatusServerError = 500;
constexpr int32_t kStatusNetworkAuthenticationRequired = 511;

ResponseVerdict Stop(StringValue message, std::optional<int32_t> number = std::nullopt) {
  return {false, std::move(message), number};
}

bool IsSuccess(int32_t status) {
  return status >= 200 && status <= 299;
}

StringValue DecimalText(int32_t number) {
  StringValue text;
  text.Format(u"%d", {number});
  return text;
}

}  // namespace

ResponseVerdict DecideResponse(int32_t status, const StringValue& serverCode,
                               bool fromUpdateServer) {
  const std::u16string_view code = serverCode.View();
  if (status == kStatusServerError || code == u"1004") {
    return Stop(ServerCodeMessage(text_id::kServerError, serverCode, text_id::kTryAgainLater));
  }
  if (code == u"1001") {
    return Stop(ServerCodeMessage(text_id::kInvalidRequest, serverCode, text_id::kTryAgainLater));
  }
  if (code == u"1006") {
    return Stop(
        ServerCodeMessage(text_id::kCityNotAvailable, serverCode, text_id::kContactSupport));
  }
  if (code == u"1007") {
    return Stop(ServerCodeNotice(text_id::kNoUpdatesFound, serverCode));
  }
  if (status == kStatusNetworkAuthenticationRequired) {
    return Stop(SingleTextMessage(LoadText(text_id::kCannotUpdate)), status);
  }
  if (!IsSuccess(status)) {
    return Stop(
        ServerCodeMessage(text_id::kServerError, DecimalText(status), text_id::kTryAgainLater));
  }
  if (!fromUpdateServer) {
    return Stop(SingleTextMessage(LoadText(text_id::kCannotUpdate)), status);
  }
  return {true, {}, std::nullopt};
}

bool ShouldStoreSessionIdentifier(const SessionIdentifierField& field,
                                  const StringValue& storedIdentifier) {
  if (!field.present) {
    return false;
  }
  // Compared exactly: an identifier that differs only in letter case is a different credential.
  return storedIdentifier.Length() == 0 || storedIdentifier.View() != field.identifier.View();
}

ResponseVerdict InterpretResponse(const StringValue& rawHeaders, int32_t status,
                                  const StringValue& storedIdentifier) {
  const SessionIdentifierField field = ReadSessionIdentifier(rawHeaders);
  ResponseVerdict verdict =
      DecideResponse(status, ReadServerCode(rawHeaders), CarriesUpdateServerField(rawHeaders));
  if (verdict.proceed && ShouldStoreSessionIdentifier(field, storedIdentifier)) {
    StoreSessionIdentifier(field.identifier);
  }
  return verdict;
}

}  // namespace pelmorand
