/*
 * Runs one record-store operation on one file and writes its trace. Tsunami loops over CallStore,
 * which dispatches by operation code to SendRecord, the delete call or GetRecord, and turns any
 * exception into kStoreIoError. A transient status is retried after a one-second pause up to five
 * tries and is then reported as a lost connection; a lost connection on its own gets two tries.
 * The last try's TryRecord feeds WriteTrace, which writes when debugging is on or when a failure
 * is traced.
 */
#include "store/tsunami.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "base/bytes.h"
#include "base/cp1252.h"
#include "base/timing.h"
#include "store/store_text.h"

namespace kelmos {

namespace {

constexpr std::uint32_t kRetryPauseMs = 1000;
constexpr int kTransientTries = 5;
constexpr int kLostConnectionTries = 2;
constexpr std::size_t kTracedRecordChars = 40;

bool IsTransient(int status) {
  return status == kStoreTransient1003 || status == kStoreTransient1004 ||
         status == kStoreTransient1202 || status == kStoreTransient1203 ||
         status == kStoreTransient1204;
}

bool IsConnectionLost(int status) {
  return status == kStoreConnectionLost || status == kStoreConnectionLost2;
}

// What one try of an operation sent and received, for the trace; kept as bytes, turned
// into text only when the trace is written.
struct TryRecord {
  Bytes record;  // the received record, or for insert and update the one sent
  bool sent = false;
  bool nullsAppended = false;
  std::size_t receivedLength = 0;
};

std::string Leading(const std::string& text, std::size_t count) {
  return text.substr(0, std::min(text.size(), count));
}

void WriteFaultLine(const RecordStore& store) {
  store.rt.debug.Line("***  Runtime ERROR :" + StoreNumberText(FaultNumber(std::current_exception())) +
                      " in  procedure: Tsunami");
}

void SendRecord(RecordStore& store, int op, const StoreFile& file,
                std::span<const std::uint8_t> record, int& status, TryRecord& tried) {
  Bytes& sent = tried.record;
  // The sent record always has the file's record length: a shorter buffer is NUL-padded and a
  // longer one cut, so a 10-byte buffer on a 12-byte file sends those 10 bytes and 2 NULs.
  sent.assign(static_cast<std::size_t>(file.recordLength), 0);
  std::copy_n(record.begin(), std::min(record.size(), sent.size()), sent.begin());
  tried.sent = true;
  status = op == kOpInsert ? store.client.Insert(file.handle, sent) : store.client.Update(file.handle, sent);
}

// A record of the wrong length (a damaged file): the user is told which record of which
// file, once per run; the record is then used as the design says (cut or NUL-filled).
void ReportDamagedRecord(RecordStore& store, const StoreFile& file, ByteView received) {
  // max guards against a negative keyLength and min against a record shorter than the key, so
  // first() never reads past received.
  const std::size_t keyLength = std::min(received.size(), static_cast<std::size_t>(std::max(file.keyLength, 0)));
  const std::string name = TrimBlanks(Cp1252ToUtf8(received.first(keyLength)));
  const std::string fileName = TrimBlanks(file.fileName);
  // The file name and the record name, joined by a newline, form the entry; insert returns false
  // for a pair already reported, so each damaged record is shown only once while ReportedDamage
  // holds it.
  if (!store.ReportedDamage.insert(fileName + '\n' + name).second) return;
  constexpr const char* kGerman = "Beschädigter Datensatz (falsche Länge) in der Datei";
  // The German text is used when no language object is set.
  const std::string text =
      store.language != nullptr ? store.language->LangText("MLMAIN", "msgRecordDamaged", kGerman) : kGerman;
  ShowStoreMessage(store.rt, text + " " + fileName + ": \"" + name + "\" (" + std::to_string(received.size()) +
                                 " / " + std::to_string(file.recordLength) + " Bytes)\r\n",
                   MsgIcon::Stop);
}

void GetRecord(RecordStore& store, int op, const StoreFile& file, std::span<std::uint8_t> record,
               std::string_view key, int& status, TryRecord& tried) {
  const ByteView keyBytes(reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
  Bytes& received = tried.record;
  received = store.client.Get(file.handle, static_cast<StoreOp>(op), keyBytes);
  status = store.client.Result(file.handle);
  // A failed get leaves the caller's buffer as it was.
  if (status != kStoreOk) return;
  const auto length = static_cast<std::size_t>(file.recordLength);
  // Both a short and a long record are reported; only a short one is changed here, while a long
  // one is cut by the copy below.
  if (received.size() != length) ReportDamagedRecord(store, file, received);
  if (received.size() < length) {
    tried.receivedLength = received.size();
    tried.nullsAppended = true;
    received.resize(length, 0);
  }
  // The copy takes the smallest of the three sizes, so a short caller buffer receives only the
  // leading bytes. For example, with record length 8, 5 bytes received and an 8-byte buffer,
  // received is padded with 3 NULs and all 8 bytes are copied.
  std::copy_n(received.begin(), std::min({length, record.size(), received.size()}), record.begin());
}

// One call of the store. A fault is written as the run-time error line; the call then
// counts as failed (an I/O error status), never as done, so no caller takes it for success.
void CallStore(RecordStore& store, int op, const StoreFile& file, std::span<std::uint8_t> record,
               std::string_view key, int& status, TryRecord& tried) {
  try {
    switch (op) {
      case kOpInsert:
      case kOpUpdate:
        SendRecord(store, op, file, record, status, tried);
        break;
      case kOpDelete:
        status = store.client.Delete(file.handle);
        break;
      default:
        // Any other code does nothing and keeps the kStoreOk that Tsunami set before the call.
        if (op >= kOpGetEqual && op <= kOpGetLast) GetRecord(store, op, file, record, key, status, tried);
        break;
    }
  } catch (...) {
    WriteFaultLine(store);
    status = kStoreIoError;
  }
}

void WriteTrace(const RecordStore& store, int op, const StoreFile& file, std::string_view key,
                int status, const TryRecord& tried) {
  std::vector<std::string> lines;
  lines.emplace_back("-------------------");
  lines.push_back("File: " + TrimBlanks(file.fileName));
  const std::string_view name = StoreOpName(op);
  lines.push_back("Operation: " + (name.empty() ? StoreNumberText(op) : std::string(name)));
  lines.push_back("To TTDS: KeyBuf: " + std::string(key));
  // TryRecord keeps a single buffer, so the sent and received lines show the same text, cut to its
  // first 40 characters.
  const std::string recordText = Leading(ToText(tried.record), kTracedRecordChars);
  if (tried.sent) lines.push_back("To TTDS: Record: " + recordText);
  lines.push_back("From TTDS: Record: " + recordText);
  lines.push_back("From TTDS: RETCode: " + StoreNumberText(status));
  if (tried.nullsAppended) {
    lines.push_back("Buffer length: " + StoreNumberText(file.recordLength));
    lines.push_back("Record length: " + StoreNumberText(static_cast<long long>(tried.receivedLength)));
    lines.emplace_back("Nulls appended to Record");
  }
  // Each line is cut at a NUL and at 255 characters before it is written.
  for (const std::string& line : lines) store.rt.debug.Line(StoreTraceLine(line));
}

}  // namespace

std::string_view StoreOpName(int op) {
  switch (op) {
    case kOpInsert: return "Insert";
    case kOpUpdate: return "Update";
    case kOpDelete: return "Delete";
    case kOpGetEqual: return "GetEqual";
    case kOpGetNext: return "GetNext";
    case kOpGetPrevious: return "GetPrevious";
    case kOpGetGreater: return "GetGreater";
    case kOpGetEqualOrGreater: return "GetEqualOrGreater";
    case kOpGetLess: return "GetLess";
    case kOpGetEqualOrLess: return "GetEqualOrLess";
    case kOpGetFirst: return "GetFirst";
    case kOpGetLast: return "GetLast";
    default: return {};
  }
}

int Tsunami(RecordStore& store, int op, StoreFile& file, std::span<std::uint8_t> record,
            std::string_view key, int& status) {
  int transientFailures = 0;
  int losses = 0;
  TryRecord tried;
  for (;;) {
    status = kStoreOk;
    // Each try starts from a fresh TryRecord, so the trace shows only the last try.
    tried = TryRecord{};
    CallStore(store, op, file, record, key, status, tried);
    if (IsTransient(status)) {
      PauseFor(store.rt, kRetryPauseMs, CancelWatch::No);
      ++transientFailures;
      if (transientFailures < kTransientTries) continue;
      status = kStoreConnectionLost;
    }
    // A lost connection is retried only when no transient failure came before it, so after five
    // transient failures the loop ends at once.
    if (IsConnectionLost(status) && transientFailures == 0) {
      PauseFor(store.rt, kRetryPauseMs, CancelWatch::No);
      ++losses;
      if (losses < kLostConnectionTries) continue;
    }
    break;
  }
  // Not-found and end-of-file are normal outcomes of a get and are traced only when TdsDebug is
  // set.
  const bool ordinary = status == kStoreOk || status == kStoreKeyNotFound || status == kStoreEndOfFile;
  if (store.TdsDebug || (!ordinary && store.TraceFailures)) {
    try {
      WriteTrace(store, op, file, key, status, tried);
    } catch (...) {
      WriteFaultLine(store);
    }
  }
  return status;
}

}  // namespace kelmos
