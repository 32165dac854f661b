/*
 * Carries out one update: the stored update type picks the request body, the exchange feeds the
 * answer piece by piece into a data file writer, and the outcome decides which type is recorded
 * for the next run. The dialog is destroyed at the end whether or not data arrived.
 */
#include "app/run_update.h"

#include "app/cursors.h"
#include "app/update_dialog.h"
#include "exchange/server_exchange.h"
#include "request/request_builders.h"
#include "state/data_file.h"
#include "state/program_files.h"
#include "state/registry_layout.h"

namespace pelmorand {
namespace {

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
  {
    // The answer goes to the new data file as it arrives (up to its first zero character), so
    // that it is never held whole; the data file is replaced only by a whole answer.
    DataFileWriter dataFile;
    // A host or path whose flag in addressFit is not set goes to the exchange as null.
    const bool received =
        ServerExchange(dialog.Handle(), addressFit.host ? dialog.ServerHost : nullptr,
                       addressFit.path ? dialog.ServerPath : nullptr, body,
                       [&dataFile](std::u16string_view piece) { dataFile.Append(piece); });
    // An empty answer counts as a failure. The type recorded makes the next run repeat the same
    // kind of request: a city update that started from 2 and failed leaves 1, which still selects
    // the city request.
    if (!received || dataFile.Length() == 0) {
      RecordUpdateType(dialog,
                       initialPath ? update_type::kNoInitialData : update_type::kNoCityData);
    } else if (dataFile.Commit()) {
      // Recorded only once Commit has succeeded; otherwise the earlier type stays.
      RecordUpdateType(dialog, update_type::kDataStored);
    }
  }
  ClearCursor();

  platform::DestroyWindowHandle(dialog.Handle());
  return 0;
}

}  // namespace pelmorand
