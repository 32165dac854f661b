#include "exchange/response_interpretation.h"

#include <string_view>
#include <utility>

#include "exchange/session_identifier_store.h"
#include "messages/messages.h"

namespace pelmorand {
namespace {

constexpr int32_t kStatusServerError = 500;

ResponseVerdict Stop(StringValue message) {
  return {false, std::move(message)};
}

}  // namespace

ResponseVerdict DecideResponse(int32_t status, const StringValue& serverCode) {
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
  return {true, {}};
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
  ResponseVerdict verdict = DecideResponse(status, ReadServerCode(rawHeaders));
  if (verdict.proceed && ShouldStoreSessionIdentifier(field, storedIdentifier)) {
    StoreSessionIdentifier(field.identifier);
  }
  return verdict;
}

}  // namespace pelmorand
