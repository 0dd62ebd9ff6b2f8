/*
 * Implements the record store client on PostgreSQL, with integer handles for connections and open
 * files. Connect builds connection options and stores a message under a negative code when it
 * fails. Open registers each file's table in kelmos_files inside one transaction, guarded by an
 * advisory lock. Insert, Update, Delete, Get and Browse first call Ready, which makes sure the
 * file's connection is alive. They then run prepared statements named after the table. Each file
 * keeps the key of its last found record as a cursor; a Get's status is kept for Result.
 */
#include "store/pg_store_client.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "store/pg_session.h"

namespace kelmos {
namespace {

constexpr int kUnknownOperation = 1;
constexpr int kServerError = 2;
constexpr int kFileNotOpen = 3;
// How many connect error messages are kept before the oldest is dropped.
constexpr std::size_t kKeptErrors = 16;
// Serialises the creation of record tables between workstations opening at once.
constexpr const char* kOpenLockSql = "SELECT pg_advisory_xact_lock(4645001)";

// Describes one Get operation: its WHERE clause, the sort direction, whether $1 comes from the
// file's position, and the status for no row.
struct GetQuery {
  const char* where;     // condition on $1, or empty
  bool descending;
  bool usesCursor;       // $1 is the file's position, not the caller's key
  int notFoundStatus;
};

std::optional<GetQuery> QueryOf(StoreOp op) {
  switch (op) {
    case kOpGetEqual: return GetQuery{"WHERE key = $1", false, false, kStoreKeyNotFound};
    case kOpGetNext: return GetQuery{"WHERE key > $1", false, true, kStoreEndOfFile};
    case kOpGetPrevious: return GetQuery{"WHERE key < $1", true, true, kStoreEndOfFile};
    case kOpGetGreater: return GetQuery{"WHERE key > $1", false, false, kStoreEndOfFile};
    case kOpGetEqualOrGreater: return GetQuery{"WHERE key >= $1", false, false, kStoreEndOfFile};
    case kOpGetLess: return GetQuery{"WHERE key < $1", true, false, kStoreEndOfFile};
    case kOpGetEqualOrLess: return GetQuery{"WHERE key <= $1", true, false, kStoreEndOfFile};
    // GetFirst and GetLast have no condition, so GetRecord binds no parameter for them.
    case kOpGetFirst: return GetQuery{"", false, false, kStoreEndOfFile};
    case kOpGetLast: return GetQuery{"", true, false, kStoreEndOfFile};
    default: return std::nullopt;
  }
}

// "ML-STATION.TDF", "C:\DATA\ml-station.tdf" -> "ML-STATION.TDF": file names compare
// without regard to letter case, as on the workstations' own file systems.
std::string TableName(const std::string& fileName) {
  const auto slash = fileName.find_last_of("/\\");
  std::string bare = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  for (char& c : bare) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return bare;
}

// Returns an empty string when libpq cannot quote the name; OpenFile then refuses the file.
std::string QuotedIdentifier(PGconn* conn, const std::string& name) {
  char* quoted = PQescapeIdentifier(conn, name.c_str(), name.size());
  if (quoted == nullptr) return {};
  std::string text(quoted);
  PQfreemem(quoted);
  return text;
}

// Copies by the reported length, not up to a NUL, because results come back in binary.
Bytes Column(const PGresult* result, int row, int column) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(PQgetvalue(result, row, column));
  return Bytes(data, data + PQgetlength(result, row, column));
}

PgParam TextParam(const std::string& text) { return PgParam{ToBytes(text), false}; }

// PQcmdTuples gives the affected row count as text; "0" means the UPDATE or DELETE matched no row.
bool NoRowsAffected(const PgOutcome& outcome) {
  const char* affected = PQcmdTuples(outcome.result.get());
  return affected != nullptr && std::string(affected) == "0";
}

void ReplaceAll(std::string& text, const std::string& secret) {
  // An empty secret is skipped, since it would match at every position.
  if (secret.empty()) return;
  for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
    text.replace(at, secret.size(), "********");
  }
}

// Runs body and reports any exception to the debug output, returning fallback instead, so no
// exception leaves a client method.
template <typename Result, typename Body>
Result Guarded(const DebugOutput& debug, const char* procedure, Result fallback, Body&& body) {
  try {
    return body();
  } catch (...) {
    debug.RuntimeError(std::current_exception(), procedure);
    return fallback;
  }
}

}  // namespace

struct PgStoreClient::Connection {
  PgSession session;
  // Maps table name to a per-connection number used in statement names.
  std::map<std::string, int> tableIds;  // statements are prepared per table
};

struct PgStoreClient::File {
  int connection = 0;
  std::string table;        // quoted identifier
  std::string statementTag; // prefix of the table's prepared statements
  StoreFileKind kind;
  std::optional<Bytes> position;  // key of the record last found
  bool current = false;           // the positioned record may be updated or deleted
  int lastResult = 0;
  int browseStart = 0;
  int browseLength = 0;
  std::optional<Bytes> browseAfter;  // last key of the previous browse block

  // Builds the key from the record's first keyLength bytes, padded with blanks. With keyLength 6,
  // record "AB" gives "AB    ", and "ABCDEFGH" gives "ABCDEF".
  Bytes KeyOf(ByteView record) const {
    const auto width = static_cast<std::size_t>(kind.keyLength);
    Bytes key(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(std::min(width, record.size())));
    key.resize(width, ' ');
    return key;
  }
  // For example "t2_" + "insert" gives "t2_insert".
  std::string Name(const char* what) const { return statementTag + what; }
};

PgStoreClient::PgStoreClient(const DebugOutput& debug, std::string conninfo, ServerLogin login,
                             PgStoreOptions options)
    : debug_(debug), conninfo_(std::move(conninfo)), login_(std::move(login)), options_(options) {}

PgStoreClient::~PgStoreClient() = default;

PgStoreClient::File* PgStoreClient::FindFile(int file) {
  auto found = files_.find(file);
  return found == files_.end() ? nullptr : found->second.get();
}

PgStoreClient::Connection* PgStoreClient::FindConnection(int connection) {
  auto found = connections_.find(connection);
  return found == connections_.end() ? nullptr : found->second.get();
}

std::string PgStoreClient::CleanMessage(std::string text) const {
  // Every occurrence of the connection string's password is masked. Trailing newlines and blanks
  // from libpq's message are then trimmed.
  if (const auto options = ParseConnInfo(conninfo_)) ReplaceAll(text, ConnOption(*options, "password"));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

int PgStoreClient::Connect(const std::string& clientName) {
  return Guarded(debug_, "PgStore_Connect", -1, [&]() -> int {
    auto fail = [this](std::string text) {
      // Error codes are -1, -2, ..., so they never clash with connection handles, which start at
      // 1.
      const int code = -(++nextError_);
      errors_[code] = std::move(text);
      // The map's last key is the highest code, which is the oldest. On the 17th failure, -1 is
      // erased and -2 to -17 remain.
      if (errors_.size() > kKeptErrors) errors_.erase(std::prev(errors_.end()));
      return code;
    };
    const auto parsed = ParseConnInfo(conninfo_);
    if (!parsed) return fail("The record server's connection string cannot be read.");
    ConnOptions options = *parsed;
    // The first attempt is made without the default password, which is added only in the retry
    // below.
    ApplyLoginDefaults(options, login_, false);
    SetConnOption(options, "application_name", clientName);
    if (ConnOption(options, "connect_timeout").empty()) {
      SetConnOption(options, "connect_timeout", std::to_string(options_.connectTimeoutS));
    }
    std::string serverOptions = ConnOption(options, "options");
    if (!serverOptions.empty()) serverOptions += ' ';
    // Server-side lock_timeout makes a statement that waits for a locked row fail with 55P03,
    // which PgFailureStatus reports as 99.
    serverOptions += "-c lock_timeout=" + std::to_string(options_.lockTimeoutMs);
    SetConnOption(options, "options", serverOptions);

    PgConn conn = PgConnect(options);
    // The default password only when the server asks for one and nothing else gave it
    // (connection string, PGPASSWORD, password file).
    if (conn && PQstatus(conn.get()) == CONNECTION_BAD && PQconnectionNeedsPassword(conn.get()) &&
        ConnOption(*parsed, "password").empty()) {
      ApplyLoginDefaults(options, login_, true);
      conn = PgConnect(options);
    }
    if (!conn) return fail("No memory for a connection to the record server.");
    if (PQstatus(conn.get()) != CONNECTION_OK) return fail(CleanMessage(PQerrorMessage(conn.get())));
    const int handle = nextConnection_++;
    connections_[handle] = std::make_unique<Connection>(Connection{PgSession(std::move(conn)), {}});
    return handle;
  });
}

std::string PgStoreClient::ErrorMessage(int code) {
  auto found = errors_.find(code);
  // Codes that were dropped or never issued get this generic text.
  if (found == errors_.end()) return "No connection to the record server.";
  return found->second;
}

int PgStoreClient::Open(int connection, const std::string& fileName, const StoreFileKind& kind) {
  return Guarded(debug_, "PgStore_Open", 0, [&]() -> int {
    Connection* link = FindConnection(connection);
    // A failed open returns 0; file handles start at 1.
    if (link == nullptr || !link->session.EnsureAlive()) return 0;
    if (kind.keyLength <= 0 || kind.recordLength < kind.keyLength) return 0;
    return OpenFile(connection, *link, fileName, kind);
  });
}

int PgStoreClient::OpenFile(int connection, Connection& link, const std::string& fileName,
                            const StoreFileKind& kind) {
  PgSession& session = link.session;
  const std::string name = TableName(fileName);
  // PostgreSQL identifiers hold at most 63 bytes; a longer name would be truncated by the server.
  if (name.empty() || name.size() > 63) return 0;
  const std::string table = QuotedIdentifier(session.Raw(), name);
  if (table.empty()) return 0;

  // Once returns text results, which the reads of "t" and atoi below rely on.
  auto run = [&session](const std::string& sql, std::initializer_list<PgParam> params = {}) {
    return session.Once(sql, std::span<const PgParam>(params.begin(), params.size()));
  };
  auto rollback = [&run]() {
    run("ROLLBACK");
    return 0;
  };
  // Checking the registry, inserting into it and creating the table run in one transaction. The
  // advisory lock is held until COMMIT or ROLLBACK, so workstations opening the same file at the
  // same moment do so one after another.
  if (run("BEGIN").status != kStoreOk) return 0;
  if (run(kOpenLockSql).status != kStoreOk) return rollback();
  if (run("CREATE TABLE IF NOT EXISTS kelmos_files (file_name TEXT PRIMARY KEY, "
          "record_length INTEGER NOT NULL, key_length INTEGER NOT NULL)")
          .status != kStoreOk) {
    return rollback();
  }
  const PgOutcome registered =
      run("SELECT record_length, key_length FROM kelmos_files WHERE file_name = $1", {TextParam(name)});
  // to_regclass takes the quoted name, so it finds the table under the exact upper-case spelling
  // used when creating it.
  const PgOutcome exists = run("SELECT to_regclass($1) IS NOT NULL", {TextParam(table)});
  if (registered.status != kStoreOk || exists.status != kStoreOk) return rollback();
  const bool tableExists = std::string(PQgetvalue(exists.result.get(), 0, 0)) == "t";
  if (PQntuples(registered.result.get()) == 1) {
    const int recordLength = std::atoi(PQgetvalue(registered.result.get(), 0, 0));
    const int keyLength = std::atoi(PQgetvalue(registered.result.get(), 0, 1));
    // A registered file opened with other lengths is refused, so records of different sizes never
    // share a table.
    if (recordLength != kind.recordLength || keyLength != kind.keyLength) return rollback();
  } else {
    if (tableExists) return rollback();  // a table that is no record file of ours
    if (run("INSERT INTO kelmos_files (file_name, record_length, key_length) VALUES ($1, $2, $3)",
            {TextParam(name), TextParam(std::to_string(kind.recordLength)),
             TextParam(std::to_string(kind.keyLength))})
            .status != kStoreOk) {
      return rollback();
    }
  }
  if (!tableExists &&
      run("CREATE TABLE " + table + " (key BYTEA PRIMARY KEY, record BYTEA NOT NULL)").status != kStoreOk) {
    return rollback();
  }
  // A failed COMMIT ends the transaction on the server, so no ROLLBACK is sent.
  if (run("COMMIT").status != kStoreOk) return 0;

  // A table opened again on the same connection keeps its number, so its statement names still
  // match the same SQL. A new table gets the next number, for example "t1_", then "t2_".
  auto id = link.tableIds.try_emplace(name, static_cast<int>(link.tableIds.size()) + 1).first->second;
  auto file = std::make_unique<File>();
  file->connection = connection;
  file->table = table;
  file->statementTag = "t" + std::to_string(id) + "_";
  file->kind = kind;
  const int handle = nextFile_++;
  files_[handle] = std::move(file);
  return handle;
}


int PgStoreClient::Ready(int file, File*& found, Connection*& link) {
  found = FindFile(file);
  if (found == nullptr) return kFileNotOpen;
  link = FindConnection(found->connection);
  if (link == nullptr) return kFileNotOpen;
  return link->session.EnsureAlive() ? kStoreOk : kStoreConnectionLost2;
}

int PgStoreClient::Insert(int file, ByteView record) {
  return Guarded(debug_, "PgStore_Insert", kServerError, [&]() -> int {
    File* target = nullptr;
    Connection* link = nullptr;
    if (const int status = Ready(file, target, link); status != kStoreOk) return status;
    Bytes key = target->KeyOf(record);
    // Both key and record are sent as bytea in binary. A duplicate key comes back as status 5.
    const std::array params{PgParam{key}, PgParam{Bytes(record.begin(), record.end())}};
    const PgOutcome outcome = link->session.Prepared(
        target->Name("insert"), "INSERT INTO " + target->table + " (key, record) VALUES ($1, $2)", params);
    if (outcome.status != kStoreOk) return outcome.status;
    // The inserted record becomes the current one, so Update or Delete can follow straight away.
    target->position = std::move(key);
    target->current = true;
    return kStoreOk;
  });
}

int PgStoreClient::Update(int file, ByteView record) {
  return Guarded(debug_, "PgStore_Update", kServerError, [&]() -> int {
    File* target = nullptr;
    Connection* link = nullptr;
    if (const int status = Ready(file, target, link); status != kStoreOk) return status;
    // Update needs a record found or inserted earlier on this handle. Its old key selects the row,
    // while the new key is taken from the record, so the key may change.
    if (!target->current || !target->position) return kStoreNoCurrentRecord;
    Bytes key = target->KeyOf(record);
    const std::array params{PgParam{*target->position}, PgParam{key},
                            PgParam{Bytes(record.begin(), record.end())}};
    const PgOutcome outcome = link->session.Prepared(
        target->Name("update"), "UPDATE " + target->table + " SET key = $2, record = $3 WHERE key = $1",
        params);
    if (outcome.status != kStoreOk) return outcome.status;
    // The row may be gone since this handle found it.
    if (NoRowsAffected(outcome)) {  // another workstation deleted it meanwhile
      target->current = false;
      return kStoreNoCurrentRecord;
    }
    // After a key change the position moves to the new key, so steps continue from there.
    target->position = std::move(key);
    return kStoreOk;
  });
}

int PgStoreClient::Delete(int file) {
  return Guarded(debug_, "PgStore_Delete", kServerError, [&]() -> int {
    File* target = nullptr;
    Connection* link = nullptr;
    if (const int status = Ready(file, target, link); status != kStoreOk) return status;
    if (!target->current || !target->position) return kStoreNoCurrentRecord;
    const std::array params{PgParam{*target->position}};
    const PgOutcome outcome = link->session.Prepared(
        target->Name("delete"), "DELETE FROM " + target->table + " WHERE key = $1", params);
    if (outcome.status != kStoreOk) return outcome.status;
    // The position stays on the deleted key, so a step goes on with its neighbour.
    target->current = false;
    return NoRowsAffected(outcome) ? kStoreNoCurrentRecord : kStoreOk;
  });
}

Bytes PgStoreClient::Get(int file, StoreOp op, ByteView key) {
  return Guarded(debug_, "PgStore_Get", Bytes{}, [&]() -> Bytes {
    File* target = nullptr;
    Connection* link = nullptr;
    const int status = Ready(file, target, link);
    // The status is kept even when Ready fails, because callers read it through Result; the empty
    // record alone does not say why.
    if (target != nullptr) target->lastResult = status;
    if (status != kStoreOk) return {};
    return GetRecord(*link, *target, op, key);
  });
}

Bytes PgStoreClient::GetRecord(Connection& link, File& file, StoreOp op, ByteView key) {
  const auto query = QueryOf(op);
  // An unsupported op leaves the position and current flag as they were.
  if (!query) {
    file.lastResult = kUnknownOperation;
    return {};
  }
  if (query->usesCursor && !file.position) {
    file.lastResult = kStoreNoCurrentRecord;
    return {};
  }
  std::vector<PgParam> params;
  if (query->usesCursor) {
    params.push_back(PgParam{*file.position});
  } else if (*query->where != '\0') {
    params.push_back(PgParam{file.KeyOf(key)});
  }
  const std::string sql = std::string("SELECT key, record FROM ") + file.table + " " + query->where +
                          " ORDER BY key" + (query->descending ? " DESC" : "") + " LIMIT 1";
  // Each operation gets its own statement name, such as "t1_get" followed by the op's number,
  // because each op has different SQL.
  const PgOutcome outcome = link.session.Prepared(file.Name("get") + std::to_string(static_cast<int>(op)),
                                                  sql, params);
  if (outcome.status != kStoreOk) {  // the position stays for the dispatcher's repetition
    file.lastResult = outcome.status;
    return {};
  }
  // No row clears the current flag but keeps the position. A GetNext after end of file therefore
  // still starts from the last record found.
  if (PQntuples(outcome.result.get()) == 0) {
    file.current = false;
    file.lastResult = query->notFoundStatus;
    return {};
  }
  file.position = Column(outcome.result.get(), 0, 0);
  file.current = true;
  file.lastResult = kStoreOk;
  return Column(outcome.result.get(), 0, 1);
}

// Returns 3 for an unknown handle; otherwise the status of the last Get or Browse on this file.
int PgStoreClient::Result(int file) {
  const File* target = FindFile(file);
  return target == nullptr ? kFileNotOpen : target->lastResult;
}

int PgStoreClient::SetBrowse(int file, const std::string& fieldDescription) {
  return Guarded(debug_, "PgStore_SetBrowse", kServerError, [&]() -> int {
    File* target = FindFile(file);
    if (target == nullptr) return kFileNotOpen;
    // "start;length;s": a text field of length bytes from byte start (counted from 1).
    const auto first = fieldDescription.find(';');
    const auto second = first == std::string::npos ? first : fieldDescription.find(';', first + 1);
    if (second == std::string::npos) return kUnknownOperation;
    // For "5;10;s", start is 5 and length is 10. Text that is not a number reads as 0 and is
    // refused below.
    const int start = std::atoi(fieldDescription.substr(0, first).c_str());
    const int length = std::atoi(fieldDescription.substr(first + 1, second - first - 1).c_str());
    const std::string type = fieldDescription.substr(second + 1);
    if (start < 1 || length < 1 || length > 4096 || (type != "s" && type != "S")) return kUnknownOperation;
    target->browseStart = start;
    target->browseLength = length;
    // A new field description ends any browse in progress, so the next Browse must be a GetFirst.
    target->browseAfter.reset();
    return kStoreOk;
  });
}

Bytes PgStoreClient::Browse(int file, StoreOp op, int keyNumber, int maxRecords, int& count) {
  // Set before Guarded, so count is 0 even when an exception is caught.
  count = 0;
  return Guarded(debug_, "PgStore_Browse", Bytes{}, [&]() -> Bytes {
    File* target = nullptr;
    Connection* link = nullptr;
    const int ready = Ready(file, target, link);
    if (target != nullptr) target->lastResult = ready;
    if (ready != kStoreOk) return {};
    const bool continuing = op == kOpGetNext;
    // Only key number 1 is supported, with GetFirst to begin and GetNext to continue. GetNext
    // before any GetFirst is refused.
    if (target->browseLength == 0 || keyNumber != 1 || maxRecords < 1 || (!continuing && op != kOpGetFirst) ||
        (continuing && !target->browseAfter)) {
      target->lastResult = kUnknownOperation;
      return {};
    }
    // An empty key sorts before every stored key, which is never empty, so the first block starts
    // at the first record.
    if (!continuing) target->browseAfter.emplace();
    return BrowseBlock(*link, *target, maxRecords, count);
  });
}

// One block: a single statement that goes on after the last key sent (the first block
// after the empty key), so nothing stays open on the server between two blocks. A field
// inside the key is read from the key column, which holds the record's leading bytes
// padded with blanks as a browse field is; the record itself is then not read at all.
Bytes PgStoreClient::BrowseBlock(Connection& link, File& file, int maxRecords, int& count) {
  // The field is taken from the key when it ends within it. With keyLength 6, start 3 and length 4
  // give 2 + 4 = 6, which reads from the key; start 4 would read from the record.
  const bool fromKey = file.browseStart - 1 + file.browseLength <= file.kind.keyLength;
  // SQL substring counts from 1, like browseStart. The casts fix the types of the text parameters
  // $2 to $4.
  const std::string sql = std::string("SELECT key, substring(") + (fromKey ? "key" : "record") +
                          " FROM $3::integer FOR $4::integer) FROM " + file.table +
                          " WHERE key > $1 ORDER BY key LIMIT $2::integer";
  const std::array params{PgParam{*file.browseAfter}, TextParam(std::to_string(maxRecords)),
                          TextParam(std::to_string(file.browseStart)),
                          TextParam(std::to_string(file.browseLength))};
  const PgOutcome outcome = link.session.Prepared(file.Name(fromKey ? "browse_key" : "browse_record"), sql, params);
  file.lastResult = outcome.status;
  if (outcome.status != kStoreOk) return {};
  const int rows = PQntuples(outcome.result.get());
  const auto width = static_cast<std::size_t>(file.browseLength);
  Bytes block;
  block.reserve(static_cast<std::size_t>(rows) * (width + 2));
  // Each row gives exactly browseLength bytes, padded with blanks, followed by CR LF. A block of n
  // rows is therefore n × (length + 2) bytes.
  for (int row = 0; row < rows; ++row) {
    const auto* field = reinterpret_cast<const std::uint8_t*>(PQgetvalue(outcome.result.get(), row, 1));
    const auto size = std::min(static_cast<std::size_t>(PQgetlength(outcome.result.get(), row, 1)), width);
    block.insert(block.end(), field, field + size);
    block.insert(block.end(), width - size, ' ');
    block.push_back('\r');
    block.push_back('\n');
  }
  // With no rows, browseAfter stays put, so another GetNext again returns an empty block with
  // count 0.
  if (rows > 0) file.browseAfter = Column(outcome.result.get(), rows - 1, 0);
  count = rows;
  return block;
}

void PgStoreClient::Ping(int connection) {
  Guarded(debug_, "PgStore_Ping", 0, [&]() -> int {
    Connection* link = FindConnection(connection);
    if (link == nullptr || !link->session.EnsureAlive()) return 0;
    // The result is ignored; the statement only keeps the connection in use, and EnsureAlive above
    // re-establishes it if needed.
    link->session.Once("SELECT 1", {});
    return 0;
  });
}

void PgStoreClient::CloseAll(int connection) {
  // Removes every file handle opened on this connection; the handles are not reused.
  std::erase_if(files_, [connection](const auto& entry) { return entry.second->connection == connection; });
}

void PgStoreClient::Disconnect(int connection) {
  // Files are dropped first, so no file handle is left that points at the erased connection.
  // Erasing the connection destroys its session, and the PgConn deleter closes the libpq
  // connection.
  CloseAll(connection);
  connections_.erase(connection);
}

int PgStoreClient::BackendPid(int connection) const {
  auto found = connections_.find(connection);
  return found == connections_.end() ? 0 : found->second->session.BackendPid();
}

}  // namespace kelmos
