/*
 * Stores finished and abandoned games in an SQLite database and reads them back. Open must succeed
 * first: it connects, sets the lock wait and has Migrate raise the schema inside one transaction;
 * Add and Games refuse to work while db_ is null. Statements live inside a single function call,
 * so none is left over when Close ends the connection. A database failure comes back as a
 * translated sentence built from the connection's last error, so that text is made before a
 * further call on the connection can replace it.
 */
#include "history/history.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/i18n.h"

namespace {

// How long a write waits for another copy of the game holding the file.
constexpr int kBusyMilliseconds = 5000;

// Each step brings the schema from its index to the next version. A new version adds a
// step here; steps already shipped never change.
const char* const kMigrations[] = {
    // 0 -> 1
    "CREATE TABLE games("
    " id INTEGER PRIMARY KEY,"
    " played TEXT NOT NULL,"
    " name0 TEXT NOT NULL, type0 INTEGER NOT NULL, personality0 INTEGER NOT NULL, stones0 INTEGER NOT NULL,"
    " name1 TEXT NOT NULL, type1 INTEGER NOT NULL, personality1 INTEGER NOT NULL, stones1 INTEGER NOT NULL,"
    " winner INTEGER,"
    " score INTEGER NOT NULL,"
    " turns INTEGER NOT NULL,"
    " code TEXT NOT NULL);"
    "CREATE INDEX games_by_name ON games(name0, name1);",
};
// Migrate indexes kMigrations by version up to kHistorySchema, so a raised version without its
// step would read past the end.
static_assert(sizeof kMigrations / sizeof kMigrations[0] == kHistorySchema);

// failed: the whole sentence, with %s for why.
std::string Problem(sqlite3* db, const char* failed) {
  const int code = db != nullptr ? sqlite3_errcode(db) : SQLITE_CANTOPEN;
  std::string why;
  // Open switches on extended codes, whose low byte is the basic code: 517, a kind of busy, gives
  // 517 & 0xFF = 5, SQLITE_BUSY.
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: why = TR("another program keeps it locked"); break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: why = TR("the file is damaged"); break;
    case SQLITE_FULL: why = TR("the disk is full"); break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: why = TR("the file cannot be written"); break;
    default: why = db != nullptr ? sqlite3_errmsg(db) : TR("it cannot be opened");
  }
  char text[512];
  std::snprintf(text, sizeof text, failed, why.c_str());
  return text;
}

// A statement that is finalised however the function leaves.
class Statement {
 public:
  // A failed prepare leaves stmt_ null, which sqlite3_finalize accepts. ok_ then stays false and
  // later binds are skipped, so callers need to test it only once, after binding.
  Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool ok() const { return ok_; }
  sqlite3_stmt* get() const { return stmt_; }
  void Text(int i, const std::string& s) {
    ok_ = ok_ && sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT) == SQLITE_OK;
  }
  void Int(int i, int64_t v) { ok_ = ok_ && sqlite3_bind_int64(stmt_, i, v) == SQLITE_OK; }
  void Null(int i) { ok_ = ok_ && sqlite3_bind_null(stmt_, i) == SQLITE_OK; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_ = false;
};

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// The text is fetched before its length because fetching may convert the value and change its
// size. NULL becomes an empty string.
std::string Column(sqlite3_stmt* s, int i) {
  const unsigned char* text = sqlite3_column_text(s, i);
  return text != nullptr
             ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(s, i)))
             : std::string();
}

}  // namespace

History::~History() { Close(); }

void History::Close() {
  sqlite3_close(db_);
  db_ = nullptr;
}

// An earlier history is closed first, so a failed Open leaves none open.
bool History::Open(const std::string& path, std::string& error) {
  Close();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    error = Problem(db, TR("The game history could not be opened: %s."));
    // SQLite usually gives a connection even when opening fails, and that one must be closed too.
    sqlite3_close(db);
    return false;
  }
  db_ = db;
  sqlite3_busy_timeout(db_, kBusyMilliseconds);
  sqlite3_extended_result_codes(db_, 1);
  if (!Migrate(error)) {
    Close();
    return false;
  }
  return true;
}

// BEGIN IMMEDIATE takes the write lock before the version is read, so no other copy can change it
// in between. SQLite rolls back table creation and user_version alike, so a failed step leaves the
// old schema and the old version together. A new file has user_version 0 and runs step 0 -> 1; at
// version 1 no step runs.
bool History::Migrate(std::string& error) {
  // One writer at a time brings the schema up; the other then finds it done.
  if (!Exec(db_, "BEGIN IMMEDIATE")) {
    error = Problem(db_, TR("The game history could not be opened: %s."));
    return false;
  }
  int version = -1;
  {
    Statement s(db_, "PRAGMA user_version");
    if (s.ok() && sqlite3_step(s.get()) == SQLITE_ROW) version = sqlite3_column_int(s.get(), 0);
  }
  if (version < 0) {
    error = Problem(db_, TR("The game history could not be read: %s."));
    Exec(db_, "ROLLBACK");
    return false;
  }
  if (version > kHistorySchema) {
    Exec(db_, "ROLLBACK");
    error = TR("The game history was written by a newer version of Wopple?: games are not kept in it.");
    return false;
  }
  for (int v = version; v < kHistorySchema; ++v) {
    if (!Exec(db_, kMigrations[v])) {
      error = Problem(db_, TR("The game history could not be brought up to date: %s."));
      Exec(db_, "ROLLBACK");
      return false;
    }
  }
  if (version != kHistorySchema) {
    // PRAGMA takes no bound parameter; the number is the program's own.
    const std::string pragma = "PRAGMA user_version = " + std::to_string(kHistorySchema);
    if (!Exec(db_, pragma.c_str())) {
      error = Problem(db_, TR("The game history could not be brought up to date: %s."));
      Exec(db_, "ROLLBACK");
      return false;
    }
  }
  if (!Exec(db_, "COMMIT")) {
    error = Problem(db_, TR("The game history could not be brought up to date: %s."));
    // A failed COMMIT can leave the transaction open, so it is ended here.
    Exec(db_, "ROLLBACK");
    return false;
  }
  return true;
}

// A lone INSERT is its own transaction in SQLite. The id is left out, so SQLite assigns it and
// g.id is ignored.
bool History::Add(const HISTORY_GAME& g, std::string& error) {
  if (db_ == nullptr) {
    error = TR("The game history is not open.");
    return false;
  }
  Statement s(db_,
              "INSERT INTO games(played, name0, type0, personality0, stones0, name1, type1, personality1, stones1,"
              " winner, score, turns, code) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  s.Text(1, g.played);
  for (int p = 0; p < 2; ++p) {
    // Parameters count from 1 and each side takes four: name, type, personality and stones are 2
    // to 5 for side 0 and 6 to 9 for side 1.
    s.Text(2 + 4 * p, g.sides[p].name);
    s.Int(3 + 4 * p, g.sides[p].type);
    s.Int(4 + 4 * p, g.sides[p].personality);
    s.Int(5 + 4 * p, g.sides[p].stones);
  }
  if (g.winner >= 0) {
    s.Int(10, g.winner);
  } else {
    s.Null(10);
  }
  s.Int(11, g.score);
  s.Int(12, g.turns);
  s.Text(13, g.code);
  if (!s.ok() || sqlite3_step(s.get()) != SQLITE_DONE) {
    error = Problem(db_, TR("The game history could not be written: %s."));
    return false;
  }
  return true;
}

bool History::Games(std::vector<HISTORY_GAME>& out, std::string& error) {
  out.clear();
  if (db_ == nullptr) {
    error = TR("The game history is not open.");
    return false;
  }
  Statement s(db_,
              "SELECT id, played, name0, type0, personality0, stones0, name1, type1, personality1, stones1,"
              " winner, score, turns, code FROM games ORDER BY id");
  // Stays an error when the statement could not be prepared and the loop never steps.
  int rc = SQLITE_ERROR;
  while (s.ok() && (rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    HISTORY_GAME g;
    sqlite3_stmt* st = s.get();
    // Columns count from 0, but id takes that place, so 1 to 13 match the parameter numbers in
    // Add.
    g.id = sqlite3_column_int64(st, 0);
    g.played = Column(st, 1);
    for (int p = 0; p < 2; ++p) {
      g.sides[p].name = Column(st, 2 + 4 * p);
      g.sides[p].type = sqlite3_column_int(st, 3 + 4 * p);
      g.sides[p].personality = sqlite3_column_int(st, 4 + 4 * p);
      g.sides[p].stones = sqlite3_column_int(st, 5 + 4 * p);
    }
    g.winner = sqlite3_column_type(st, 10) == SQLITE_NULL ? -1 : sqlite3_column_int(st, 10);
    g.score = static_cast<long>(sqlite3_column_int64(st, 11));
    g.turns = sqlite3_column_int(st, 12);
    g.code = Column(st, 13);
    out.push_back(std::move(g));
  }
  // A failure part-way leaves the rows read so far in out.
  if (rc != SQLITE_DONE) {
    error = Problem(db_, TR("The game history could not be read: %s."));
    return false;
  }
  return true;
}

std::string HistoryPathBeside(const char* settingsPath) {
  const std::string settings = settingsPath != nullptr ? settingsPath : "";
  const size_t slash = settings.rfind('/');
  // The slash is kept: "/a/b/X.INI" gives "/a/b/WOPPLE.DB", and a path without a slash gives the
  // bare file name.
  return (slash == std::string::npos ? std::string() : settings.substr(0, slash + 1)) + kHistoryFileName;
}

std::string HistoryNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}
