#include "app/run_update.h"

#include "app/cursors.h"
#include "app/update_dialog.h"
#include "exchange/server_exchange.h"
#include "request/request_builders.h"
#include "state/data_file.h"
#include "state/program_files.h"
#include "state/registry_layout.h"
#include "text/text_length.h"

namespace pelmorand {
namespace {

// The response up to its first zero character. A response without one is taken over as it is,
// since it may be large.
StringValue UpToFirstZero(StringValue response) {
  const uint32_t firstZero = text::LengthWithin(response.Buffer(), response.Length());
  if (firstZero == response.Length()) {
    return response;
  }
  return response.Left(firstZero);
}

void RecordUpdateType(UpdateDialog& dialog, uint32_t updateType) {
  dialog.Registry.WriteDword(registry_layout::kProductRoot, registry_layout::kProductKey,
                             registry_layout::kUpdateTypeValue, updateType);
}

}  // namespace

platform::LResult RunUpdate(UpdateDialog& dialog, platform::WParam, platform::LParam) {
  const uint32_t storedType =
      dialog.Registry.ReadDword(registry_layout::kProductRoot, registry_layout::kProductKey,
                                registry_layout::kUpdateTypeValue);
  dialog.AppVersion = kApplicationVersion;

  const bool initialPath = storedType == 0;
  ServerAddressFit addressFit;
  const RequestContext context{dialog.Handle(),     dialog.Registry,   dialog.AppVersion,
                               dialog.WorkAreaSize, dialog.ServerHost, dialog.ServerPath,
                               addressFit,          ProgramFolder()};
  const StringValue body =
      initialPath ? BuildInitialRequest(context) : BuildCityUpdateRequest(context);

  ShowWaitCursor();
  const StringValue data =
      UpToFirstZero(ServerExchange(dialog.Handle(), addressFit.host ? dialog.ServerHost : nullptr,
                                   addressFit.path ? dialog.ServerPath : nullptr, body));
  if (data.Length() == 0) {
    RecordUpdateType(dialog, initialPath ? update_type::kNoInitialData : update_type::kNoCityData);
  } else if (WriteDataFile(data)) {
    RecordUpdateType(dialog, update_type::kDataStored);
  }
  ClearCursor();

  platform::DestroyWindowHandle(dialog.Handle());
  return 0;
}

}  // namespace pelmorand
