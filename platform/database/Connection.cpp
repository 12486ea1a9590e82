#include "platform/database/Connection.h"

#include "platform/automation/AutomationError.h"
#include "platform/automation/Convert.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QUrl>
#include <sqlite3.h>
#include <algorithm>

namespace database {

using automation::raise;
namespace err = automation::err;

namespace {

QAtomicInt connectionCounter;

const QString kSavepoint = QStringLiteral("SAVEPOINT tamrik_statement");
const QString kReleaseAndSavepoint = QStringLiteral("RELEASE SAVEPOINT tamrik_statement; SAVEPOINT tamrik_statement");
const QString kRollbackToSavepoint = QStringLiteral("ROLLBACK TO SAVEPOINT tamrik_statement");
// What an injected fault sends instead of its statement: it fails in the
// database itself, which on PostgreSQL aborts an open transaction.
const QString kFailingStatement = QStringLiteral("SELECT tamrik_injected_fault()");
// Statements between two savepoints: a failure sends at most this many again.
constexpr size_t kSavepointBatch = 64;
// Prepared statements a session keeps; the least recently used goes first.
constexpr size_t kKeptStatements = 64;
// How the hook sees the driver's catalogue reads.
const QString kCatalogueTables = QStringLiteral("-- catalogue: tables");
const QString kCatalogueColumns = QStringLiteral("-- catalogue: columns of ");

// Where a connection string points.
struct Target {
    Engine engine = Engine::SQLite;
    QString path;  // SQLite file
    QString user, password, host, dbName;
    int port = -1;
    QStringList options;  // extra libpq keywords
    bool readOnly = false;  // SQLite: "?mode=ro" after the file
};

QString decode(const QString& s) { return QUrl::fromPercentEncoding(s.toUtf8()); }

int parsePort(const QString& s) {
    bool ok = false;
    const int port = s.toInt(&ok);
    if (!ok || port <= 0 || port > 65535) raise(err::InvalidCall, QStringLiteral("invalid port '%1' in the connection string").arg(s));
    return port;
}

// postgresql://user[:password]@host[:port]/dbname[?host=/socket/dir&port=N&key=value]
Target parsePostgres(const QString& rest) {
    Target t;
    t.engine = Engine::PostgreSQL;
    QString main = rest;
    QString query;
    if (const int q = rest.indexOf(QLatin1Char('?')); q >= 0) {
        main = rest.left(q);
        query = rest.mid(q + 1);
    }
    const int slash = main.indexOf(QLatin1Char('/'));
    QString authority = slash >= 0 ? main.left(slash) : main;
    if (slash >= 0) t.dbName = decode(main.mid(slash + 1));
    if (const int at = authority.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        const int colon = userInfo.indexOf(QLatin1Char(':'));
        t.user = decode(colon >= 0 ? userInfo.left(colon) : userInfo);
        if (colon >= 0) t.password = decode(userInfo.mid(colon + 1));
    }
    if (const int colon = authority.lastIndexOf(QLatin1Char(':')); colon >= 0 && !authority.endsWith(QLatin1Char(']'))) {
        t.port = parsePort(authority.mid(colon + 1));
        authority = authority.left(colon);
    }
    if (authority.startsWith(QLatin1Char('[')) && authority.endsWith(QLatin1Char(']'))) authority = authority.mid(1, authority.size() - 2);
    t.host = decode(authority);
    for (const QString& item : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        const QString key = decode(eq >= 0 ? item.left(eq) : item).toLower();
        const QString value = eq >= 0 ? decode(item.mid(eq + 1)) : QString();
        if (key == QLatin1String("host")) t.host = value;
        else if (key == QLatin1String("port")) t.port = parsePort(value);
        else if (key == QLatin1String("user")) t.user = value;
        else if (key == QLatin1String("password")) t.password = value;
        else if (key == QLatin1String("dbname")) t.dbName = value;
        else t.options << key + QLatin1Char('=') + value;
    }
    if (t.dbName.isEmpty()) raise(err::InvalidCall, QStringLiteral("the PostgreSQL connection string names no database"));
    return t;
}

Target parseConnectionString(const QString& text) {
    const QString s = text.trimmed();
    if (s.isEmpty()) raise(err::InvalidCall, QStringLiteral("the connection string is empty"));
    if (s.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive)) {
        QString path = s.mid(7);
        if (path.startsWith(QLatin1String("//"))) path = path.mid(2);  // sqlite:///abs/path
        const bool readOnly = path.endsWith(QLatin1String("?mode=ro"), Qt::CaseInsensitive);
        if (readOnly) path.chop(8);
        if (path.isEmpty()) raise(err::InvalidCall, QStringLiteral("the SQLite connection string names no file"));
        return Target{Engine::SQLite, path, {}, {}, {}, {}, -1, {}, readOnly};
    }
    for (const QLatin1String scheme : {QLatin1String("postgresql://"), QLatin1String("postgres://")}) {
        if (s.startsWith(scheme, Qt::CaseInsensitive)) return parsePostgres(s.mid(scheme.size()));
    }
    static const QRegularExpression sqliteFile(QStringLiteral("\\.(db|sqlite3?)$"), QRegularExpression::CaseInsensitiveOption);
    if (!s.contains(QLatin1String("://")) && sqliteFile.match(s).hasMatch()) return Target{Engine::SQLite, s, {}, {}, {}, {}, -1, {}};
    // Never echo the whole string: it may hold a password.
    const int colon = s.indexOf(QLatin1Char(':'));
    raise(err::InvalidCall,
          QStringLiteral("unsupported connection string (scheme '%1'): use sqlite:<file>, a .db/.sqlite file, or "
                         "postgresql://user@host[:port]/dbname")
              .arg(colon > 0 ? s.left(colon) : QStringLiteral("none")));
}

QVariant parseNumber(const QString& text) {
    bool ok = false;
    if (text.contains(QLatin1Char('.'))) {
        const double d = text.toDouble(&ok);
        if (ok) return d;
    } else {
        const qlonglong n = text.toLongLong(&ok);
        if (ok) return n;
    }
    raise(err::Overflow, QStringLiteral("procedure argument %1").arg(text));
}

// The procedure's SQL with its ? placeholders (outside literals, quoted names
// and comments) replaced by the integers, in order. Negative ones are
// parenthesised: "x - ?" must not become a comment.
QString withIntegers(const QString& sql, const QVariantList& integers) {
    QString out;
    out.reserve(sql.size() + 8 * integers.size());
    qsizetype next = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        const QChar following = i + 1 < n ? sql.at(i + 1) : QChar();
        qsizetype skipTo = -1;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            skipTo = sql.indexOf(c, i + 1);  // a doubled quote closes and reopens: same text
        } else if (c == QLatin1Char('-') && following == QLatin1Char('-')) {
            skipTo = sql.indexOf(QLatin1Char('\n'), i);
        } else if (c == QLatin1Char('/') && following == QLatin1Char('*')) {
            skipTo = sql.indexOf(QLatin1String("*/"), i + 2);
            if (skipTo >= 0) ++skipTo;
        } else if (c == QLatin1Char('?') && next < integers.size()) {
            const qlonglong v = integers.at(next++).toLongLong();
            out += v < 0 ? QStringLiteral("(%1)").arg(v) : QString::number(v);
            continue;
        } else {
            out += c;
            continue;
        }
        const qsizetype end = skipTo < 0 ? n - 1 : skipTo;
        out += QStringView(sql).mid(i, end - i + 1);
        i = end;
    }
    return out;
}

bool allIntegers(const QVariantList& values) {
    return std::all_of(values.cbegin(), values.cend(), [](const QVariant& v) { return v.metaType().id() == QMetaType::LongLong; });
}

// Declared SQLite column type to the type values are bound as (its affinity).
QMetaType sqliteColumnType(const QString& declared) {
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("BOOL"))) return QMetaType::fromType<bool>();
    if (t.contains(QLatin1String("INT"))) return QMetaType::fromType<qlonglong>();
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return QMetaType::fromType<QString>();
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return QMetaType::fromType<double>();
    return QMetaType();
}

// Floating values do not survive a round trip exactly, blobs are not worth it.
bool comparableType(QMetaType type) {
    switch (type.id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QByteArray: return false;
    default: return true;
    }
}

}  // namespace

std::optional<ProcedureCall> parseProcedureCall(const QString& text) {
    // Most statements are no call: a character a call cannot hold says so at once.
    for (const QChar c : text)
        if (!(c.isLetterOrNumber() || c.isSpace() || c == QLatin1Char('_') || c == QLatin1Char(',') || c == QLatin1Char(';') ||
              c == QLatin1Char('.') || c == QLatin1Char('+') || c == QLatin1Char('-')))
            return std::nullopt;
    static const QRegularExpression call(
        QStringLiteral("^\\s*(?:(EXEC(?:UTE)?)\\s+)?([A-Za-z_][A-Za-z0-9_]*)"
                       "(?:\\s+([-+]?\\d+(?:\\.\\d+)?(?:\\s*,\\s*[-+]?\\d+(?:\\.\\d+)?)*))?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = call.match(text);
    if (!m.hasMatch()) return std::nullopt;
    ProcedureCall c;
    c.explicitExecute = m.capturedLength(1) > 0;
    c.name = m.captured(2);
    for (const QString& arg : m.captured(3).split(QLatin1Char(','), Qt::SkipEmptyParts)) c.arguments << parseNumber(arg.trimmed());
    return c;
}

Connection::Connection(QObject* parent)
    : QObject(parent), name_(QStringLiteral("tamrik_connection_%1").arg(connectionCounter.fetchAndAddRelaxed(1) + 1)) {}

Connection::~Connection() {
    dropStatements();
    if (db_.isValid()) {
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
}

int Connection::state() const { return open_ && db_.isOpen() ? 1 : 0; }

void Connection::Open(const QVariant& connectionString) {
    if (open_) raise(err::OperationNotAllowed, QStringLiteral("the connection is already open"));
    if (!automation::isEmpty(connectionString) && !automation::isNull(connectionString)) {
        const QString s = automation::toText(connectionString);
        if (!s.isEmpty()) connectionString_ = s;
    }
    openHandle();
    open_ = true;
    inTransaction_ = false;
    clearCaches();
}

void Connection::openHandle() {
    const Target t = parseConnectionString(connectionString_);
    if (db_.isValid()) {  // reopened, perhaps with another driver
        dropStatements();
        db_.close();
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    if (t.engine == Engine::SQLite) {
        // QSQLITE would create a missing file: a typo must not give an empty database.
        if (t.path != QLatin1String(":memory:") && !QFileInfo::exists(t.path))
            raise(err::ProviderError, QStringLiteral("database file not found: %1").arg(t.path));
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db_.setDatabaseName(t.path);
        if (t.readOnly) db_.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    } else {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name_);
        db_.setDatabaseName(t.dbName);
        if (!t.host.isEmpty()) db_.setHostName(t.host);
        if (t.port > 0) db_.setPort(t.port);
        if (!t.user.isEmpty()) db_.setUserName(t.user);
        if (!t.password.isEmpty()) db_.setPassword(t.password);
        if (!t.options.isEmpty()) db_.setConnectOptions(t.options.join(QLatin1Char(';')));
    }
    if (!db_.isValid()) raise(err::ProviderError, QStringLiteral("the Qt SQL driver for this database is not installed"));
    if (!db_.open())
        throw automation::AutomationError(err::ProviderError, QStringLiteral("cannot open the database: %1").arg(db_.lastError().databaseText().trimmed()));
    engine_ = t.engine;
    appliedLockTimeout_ = -1;
    if (engine_ == Engine::SQLite) {
        // QSQLITE opens any file lazily: read its header now, so that a file
        // that is no database says so here rather than as a missing table later.
        QSqlQuery probe(db_);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const QString why = probe.lastError().databaseText().trimmed();
            probe.finish();
            db_.close();
            throw automation::AutomationError(err::ProviderError, QStringLiteral("%1 is not a database (%2)").arg(t.path, why));
        }
    }
    applyLockTimeout();
}

void Connection::Close() {
    if (!open_) raise(err::OperationNotAllowed, QStringLiteral("the connection is not open"));
    dropStatements();
    db_.close();
    open_ = false;
    inTransaction_ = false;
    clearCaches();
}

void Connection::clearCaches() {
    dropStatements();
    calledProcedures_.clear();
    procedures_.reset();
    columns_.clear();
    tables_.clear();
}

bool Connection::connectionLost() const { return open_ && !db_.isOpen(); }

void Connection::ensureUsable() {
    if (!open_) raise(err::OperationNotAllowed, QStringLiteral("the connection is closed"));
    if (!db_.isOpen()) {
        transactionLost(QStringLiteral("the connection to the database was lost"));
        raise(err::ConnectionLost, QStringLiteral("the connection to the database was lost; reopen it"));
    }
}

bool Connection::isLockError(const QSqlError& error) const {
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    if (engine_ == Engine::SQLite) return numeric && ((code & 0xff) == 5 || (code & 0xff) == 6);  // BUSY, LOCKED
    return error.nativeErrorCode() == QLatin1String("55P03");  // lock_not_available
}

void Connection::raiseFailure(const QSqlError& error) {
    QString text = error.text().trimmed();
    if (connectionLost()) {
        transactionLost(QStringLiteral("the connection to the database was lost"));
        raise(err::ConnectionLost, text.isEmpty() ? QStringLiteral("the connection to the database was lost") : text);
    }
    // SQLite keeps the transaction after a failing statement, except after
    // some failures of the engine itself (disk full, I/O, out of memory, a
    // busy database, a trigger's ROLLBACK): then it has rolled it back.
    if (inTransaction_ && engine_ == Engine::SQLite && sqliteInAutocommit()) {
        transactionLost(QStringLiteral("the database rolled it back after: %1").arg(text));
        text = QStringLiteral("the database rolled back the open transaction: %1").arg(text);
    }
    if (isLockError(error)) {
        ++lockFailures_;
        if (appliedLockTimeout_ > 0) {
            ++lockWaits_;
            if (singleLockWait_) lockWaitSpent_ = true;
        }
        text = QStringLiteral("the database is locked by another user: %1").arg(text);
    }
    throw automation::AutomationError(err::ProviderError,
                                      text.isEmpty() ? QStringLiteral("the database reported an error without a description") : text);
}

void Connection::raiseInjected(const QString& sql) {
    throw automation::AutomationError(err::ProviderError, QStringLiteral("injected fault: %1").arg(sql.left(80)));
}

void Connection::transactionLost(const QString& why) {
    if (!inTransaction_) return;
    inTransaction_ = false;
    lostTransaction_ = why;
}

bool Connection::sqliteInAutocommit() const {
    const QVariant handle = db_.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0) return false;
    sqlite3* const connection = *static_cast<sqlite3* const*>(handle.constData());
    return connection && sqlite3_get_autocommit(connection) != 0;
}

// Before a statement inside a PostgreSQL transaction: a savepoint at the
// start of each batch, so that a failure can be undone without aborting the
// transaction. The previous savepoint is released in the same message.
void Connection::markSavepoint() {
    if (savepointSet_ && sinceSavepoint_.size() < kSavepointBatch) return;
    execControl(savepointSet_ ? kReleaseAndSavepoint : kSavepoint);
    savepointSet_ = true;
    sinceSavepoint_.clear();
}

// After a failed statement: back to the savepoint, then the batch's earlier
// statements again, so that they stay done. Should one of them now fail or
// change other rows (another session got in between), the transaction cannot
// be what its writer was told: it is rolled back and reported as lost.
void Connection::undoFailedStatement() {
    if (connectionLost()) return;
    execControl(kRollbackToSavepoint);
    for (const Done& done : sinceSavepoint_) {
        observeOwn(done.sql, done.params.isEmpty() ? 1 : 3);
        QSqlQuery q(db_);
        bool ok = false;
        if (done.params.isEmpty()) {
            ok = q.exec(done.sql);
        } else {
            ok = q.prepare(done.sql);
            for (qsizetype i = 0; ok && i < done.params.size(); ++i) q.bindValue(static_cast<int>(i), done.params.at(i));
            ok = ok && q.exec();
        }
        if (ok && (done.rowsAffected < 0 || q.numRowsAffected() == done.rowsAffected)) continue;
        const QString why = ok ? QStringLiteral("a statement changed %1 rows instead of %2 when sent again after a later one failed: %3")
                                     .arg(q.numRowsAffected())
                                     .arg(done.rowsAffected)
                                     .arg(done.sql.left(80))
                               : QStringLiteral("a statement failed when sent again after a later one failed: %1").arg(q.lastError().text().trimmed());
        q.finish();
        sinceSavepoint_.clear();
        savepointSet_ = false;
        if (db_.isOpen()) {
            observeOwn(QStringLiteral("ROLLBACK"));
            db_.rollback();
        }
        appliedLockTimeout_ = -1;
        transactionLost(QStringLiteral("the database layer rolled it back: %1").arg(why));
        raise(err::ProviderError, QStringLiteral("the open transaction was rolled back: %1").arg(why));
    }
}

// The wait wanted now: none once a single wait was spent.
void Connection::applyLockTimeout() {
    const int wanted = lockWaitSpent_ ? 0 : lockTimeout_;
    if (wanted == appliedLockTimeout_ || !db_.isOpen()) return;
    QSqlQuery q(db_);
    // PostgreSQL reads 0 as "wait for ever"; its shortest wait is 1 ms.
    const QString sql = engine_ == Engine::SQLite ? QStringLiteral("PRAGMA busy_timeout = %1").arg(wanted)
                                                  : QStringLiteral("SET lock_timeout = %1").arg(std::max(wanted, 1));
    observeOwn(sql);
    if (!q.exec(sql)) raiseFailure(q.lastError());
    appliedLockTimeout_ = wanted;
}

void Connection::setLockTimeout(int ms) {
    lockTimeout_ = std::max(ms, 0);
    if (isOpen()) applyLockTimeout();
}

void Connection::setSingleLockWait(bool on) {
    singleLockWait_ = on;
    lockWaitSpent_ = false;
    if (isOpen()) applyLockTimeout();
}

void Connection::execControl(const QString& sql) {
    observeOwn(sql);
    QSqlQuery q(db_);
    if (!q.exec(sql)) raiseFailure(q.lastError());
}

void Connection::beginTransaction() {
    ensureUsable();
    if (inTransaction_) raise(err::OperationNotAllowed, QStringLiteral("a transaction is already open"));
    if (injected(QStringLiteral("BEGIN"), {})) raiseInjected(QStringLiteral("BEGIN"));
    applyLockTimeout();
    if (!db_.transaction()) raiseFailure(db_.lastError());
    inTransaction_ = true;
    savepointSet_ = false;
    sinceSavepoint_.clear();
    lostTransaction_.clear();
}

void Connection::commitTransaction() {
    ensureUsable();
    if (!inTransaction_) raise(err::OperationNotAllowed, QStringLiteral("no transaction is open to commit"));
    const bool fault = injected(QStringLiteral("COMMIT"), {});
    if (!fault) {
        applyLockTimeout();
        if (db_.commit()) {
            inTransaction_ = false;
            return;
        }
    }
    const QSqlError error = db_.lastError();
    // PostgreSQL ends a transaction whose COMMIT failed; SQLite keeps it open
    // (busy): roll it back, and when even that fails start a new session, so
    // that nothing written after this can land in a transaction never committed.
    inTransaction_ = false;
    appliedLockTimeout_ = -1;
    if (db_.isOpen() && (fault || engine_ == Engine::SQLite)) observeOwn(QStringLiteral("ROLLBACK"));
    if (db_.isOpen() && (fault || engine_ == Engine::SQLite) && !db_.rollback()) {
        try {
            openHandle();
        } catch (const automation::AutomationError&) {
            db_.close();
        }
    }
    if (fault) raiseInjected(QStringLiteral("COMMIT"));
    try {
        raiseFailure(error);
    } catch (const automation::AutomationError& e) {
        throw automation::AutomationError(e.number(), QStringLiteral("COMMIT failed, the transaction was rolled back: %1").arg(e.description()));
    }
}

void Connection::rollbackTransaction() {
    ensureUsable();
    if (!inTransaction_) raise(err::OperationNotAllowed, QStringLiteral("no transaction is open to roll back"));
    inTransaction_ = false;
    if (engine_ == Engine::PostgreSQL) appliedLockTimeout_ = -1;  // a SET inside it is undone too
    // Even a failing ROLLBACK ends the transaction.
    const bool fault = injected(QStringLiteral("ROLLBACK"), {});
    if (!db_.rollback()) raiseFailure(db_.lastError());
    if (fault) raiseInjected(QStringLiteral("ROLLBACK"));
}

bool Connection::reconnectIfDropped() {
    if (!open_) raise(err::OperationNotAllowed, QStringLiteral("the connection is closed"));
    if (inTransaction_ && db_.isOpen()) return false;
    if (db_.isOpen()) {
        QSqlQuery q(db_);
        observeOwn(QStringLiteral("SELECT 1"));
        if (q.exec(QStringLiteral("SELECT 1")) && db_.isOpen()) return false;
    }
    inTransaction_ = false;
    try {
        openHandle();
    } catch (const automation::AutomationError& e) {
        throw automation::AutomationError(err::ConnectionLost,
                                          QStringLiteral("the connection to the database was lost and cannot be reopened (%1)").arg(e.description()));
    }
    clearCaches();
    return true;
}

QSqlQuery& Connection::keptStatement(const QString& sql, bool* prepared) {
    *prepared = false;
    if (const auto it = kept_.find(sql); it != kept_.end()) {
        it->second.lastUse = ++uses_;
        return *it->second.query;
    }
    if (kept_.size() >= kKeptStatements) {
        const auto oldest = std::min_element(kept_.begin(), kept_.end(),
                                             [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        dropStatement(oldest->first);
    }
    auto query = std::make_unique<QSqlQuery>(db_);
    if (engine_ == Engine::SQLite) query->setForwardOnly(true);
    *prepared = query->prepare(sql);
    QSqlQuery& q = *query;
    kept_[sql] = KeptStatement{std::move(query), ++uses_};
    return q;
}

void Connection::dropStatement(const QString& sql) {
    const auto it = kept_.find(sql);
    if (it == kept_.end()) return;
    // PostgreSQL's driver deallocates it on the server.
    if (engine_ == Engine::PostgreSQL && db_.isOpen()) observeOwn(QStringLiteral("DEALLOCATE"));
    kept_.erase(it);
}

void Connection::dropStatements() {
    while (!kept_.empty()) dropStatement(kept_.begin()->first);
}

void Connection::run(const QString& sql, const QVariantList& params, Travel travel, const std::function<void(QSqlQuery&)>& consume,
                     QSqlQuery* keep) {
    ensureUsable();
    const bool fresh = travel == Travel::Kept && kept_.find(sql) == kept_.end();
    const int roundTrips = travel == Travel::Once ? 3 : fresh ? 2 : 1;
    const bool fault = injected(sql, params, roundTrips);
    applyLockTimeout();
    // PostgreSQL aborts the whole transaction on the first error and COMMIT
    // then rolls everything back; the savepoint keeps the rest. SQLite undoes
    // only the failing statement: it needs none.
    const bool guarded = inTransaction_ && engine_ == Engine::PostgreSQL;
    auto undo = [&] {
        if (guarded) undoFailedStatement();
    };
    if (guarded) markSavepoint();
    if (fault) {
        QSqlQuery failing(db_);
        const bool failed = !failing.exec(kFailingStatement);
        failing.finish();
        if (failed) undo();
        raiseInjected(sql);
    }
    {
        std::optional<QSqlQuery> single;
        QSqlQuery* q = nullptr;
        bool ok = true;
        if (travel == Travel::Kept) {
            bool prepared = false;
            q = &keptStatement(sql, &prepared);
            ok = prepared || !fresh;
        } else {
            q = &single.emplace(db_);
            if (!keep && engine_ == Engine::SQLite) q->setForwardOnly(true);
        }
        if (travel == Travel::Text) {
            ok = q->exec(sql);
        } else {
            if (travel == Travel::Once) ok = q->prepare(sql);
            for (qsizetype i = 0; ok && i < params.size(); ++i) q->bindValue(static_cast<int>(i), params.at(i));
            ok = ok && q->exec();
        }
        if (!ok) {
            const QSqlError error = q->lastError();
            q->finish();
            undo();
            // A changed table can make a kept statement stale: it is prepared afresh next time.
            if (travel == Travel::Kept) dropStatement(sql);
            raiseFailure(error);
        }
        const int affected = q->isSelect() ? -1 : q->numRowsAffected();
        try {
            if (consume) consume(*q);
        } catch (...) {
            q->finish();
            undo();
            throw;
        }
        if (guarded) sinceSavepoint_.push_back(Done{sql, travel == Travel::Text ? QVariantList() : params, affected});
        if (keep) *keep = std::move(*single);
        // A kept statement is reset after each use: on SQLite it would hold its read lock.
        else if (travel == Travel::Kept) q->finish();
    }
}

QSqlQuery Connection::execute(const QString& sql, const QVariantList& params) {
    const Resolved r = resolve(sql, params);
    QSqlQuery q;
    // The caller keeps the query: it cannot be one a later statement reuses.
    run(r.sql, r.params, r.params.isEmpty() ? Travel::Text : Travel::Once, nullptr, &q);
    return q;
}

int Connection::write(const QString& sql, const QVariantList& params) {
    const Resolved r = resolve(sql, params);
    int affected = -1;
    run(r.sql, r.params, r.travel, [&](QSqlQuery& q) { affected = q.numRowsAffected(); });
    return affected;
}

ResultSet Connection::fetchAll(const QString& sql, const QVariantList& params) {
    const Resolved r = resolve(sql, params);
    ResultSet rs;
    if (r.procedure) {
        rs.baseTable = r.procedure->baseTable;
        rs.keyColumn = r.procedure->keyColumn;
    }
    run(r.sql, r.params, r.travel, [&](QSqlQuery& q) {
        rs.rowsAffected = q.numRowsAffected();
        if (!q.isSelect()) return;
        const QSqlRecord rec = q.record();
        const int n = rec.count();
        // SQLite hands back every boolean as an integer; its declared type
        // says boolean, so both engines give the component a bool.
        QList<bool> booleans(n, false);
        for (int i = 0; i < n; ++i) {
            rs.columns << rec.fieldName(i);
            booleans[i] = engine_ == Engine::SQLite && rec.field(i).metaType().id() == QMetaType::Bool;
        }
        while (q.next()) {
            QVariantList row;
            row.reserve(n);
            for (int i = 0; i < n; ++i) {
                QVariant v = q.value(i);
                if (booleans[i] && !v.isNull() && v.metaType().id() == QMetaType::LongLong) v = QVariant(v.toLongLong() != 0);
                row.append(std::move(v));
            }
            rs.rows.append(std::move(row));
        }
        if (q.lastError().isValid()) raiseFailure(q.lastError());
    });
    return rs;
}

Connection::Resolved Connection::resolve(const QString& text, const QVariantList& params) {
    if (const auto call = parseProcedureCall(text)) {
        if (const Procedure* p = findProcedure(call->name)) {
            const QVariantList args = call->arguments + params;
            if (args.size() != p->paramCount)
                raise(err::WrongArgumentCount,
                      QStringLiteral("procedure %1 takes %2 argument(s), %3 given").arg(call->name).arg(p->paramCount).arg(args.size()));
            if (args.isEmpty()) return Resolved{p->sqlText, args, *p, Travel::Text};
            const bool again = calledProcedures_.contains(p->name);
            calledProcedures_.insert(p->name);
            // Integers we formatted ourselves, never text from anywhere else.
            if (!again && params.isEmpty() && allIntegers(args)) return Resolved{withIntegers(p->sqlText, args), {}, *p, Travel::Text};
            return Resolved{p->sqlText, args, *p, Travel::Kept};
        }
        // Procedures are named sp_...: such a call is never meant as plain SQL.
        if (call->explicitExecute || call->name.startsWith(QLatin1String("sp_"), Qt::CaseInsensitive))
            throw automation::AutomationError(err::ProviderError, QStringLiteral("procedure %1 not found").arg(call->name));
    }
    // A statement that changes the procedures makes the cached ones stale.
    if (text.contains(QLatin1String("sys_procedures"), Qt::CaseInsensitive)) procedures_.reset();
    return Resolved{adaptPlainSql(text), params, std::nullopt, params.isEmpty() ? Travel::Text : Travel::Kept};
}

const Procedure* Connection::findProcedure(const QString& name) {
    ensureUsable();
    if (!procedures_) loadProcedures();
    const auto it = procedures_->constFind(name.toLower());
    return it == procedures_->constEnd() ? nullptr : &*it;
}

void Connection::loadProcedures() {
    QHash<QString, Procedure> found;
    observeOwn(kCatalogueTables);
    const QStringList tables = db_.tables();
    ensureUsable();  // an empty list from a dropped connection is no answer
    if (tables.contains(QStringLiteral("sys_procedures"), Qt::CaseInsensitive)) {
        // Read once per session: one statement, its constant written in.
        run(QStringLiteral("SELECT name, sql_text, param_count, base_table, key_column FROM sys_procedures WHERE engine = '%1'")
                .arg(engine_ == Engine::SQLite ? QLatin1String("sqlite") : QLatin1String("postgresql")),
            {}, Travel::Text, [&](QSqlQuery& q) {
                while (q.next()) {
                    Procedure p;
                    p.name = q.value(0).toString().toLower();
                    p.sqlText = q.value(1).toString();
                    p.paramCount = q.value(2).toInt();
                    p.baseTable = q.value(3).toString();
                    p.keyColumn = q.value(4).toString();
                    found.insert(p.name, p);
                }
            });
    }
    procedures_ = std::move(found);
}

// SQLite accepts the bracketed identifier; PostgreSQL needs it quoted.
QString Connection::adaptPlainSql(const QString& sql) const {
    if (engine_ != Engine::PostgreSQL || !sql.contains(QLatin1String("[index]"), Qt::CaseInsensitive)) return sql;
    static const QString bracketed = QStringLiteral("[index]");
    QString out;
    out.reserve(sql.size() + 2);
    bool inLiteral = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'')) inLiteral = !inLiteral;
        if (!inLiteral && c == QLatin1Char('[') && QStringView(sql).mid(i, bracketed.size()).compare(bracketed, Qt::CaseInsensitive) == 0) {
            out += QLatin1String("\"index\"");
            i += bracketed.size() - 1;
            continue;
        }
        out += c;
    }
    return out;
}

QString Connection::escapeIdentifier(const QString& name) const {
    return db_.driver()->escapeIdentifier(name, QSqlDriver::FieldName);
}

QString Connection::tableName(const QString& table) {
    ensureUsable();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1 || tables_.isEmpty()) {
            observeOwn(kCatalogueTables);
            tables_ = db_.tables();
            ensureUsable();
        }
        for (const QString& t : std::as_const(tables_))
            if (t.compare(table, Qt::CaseInsensitive) == 0) return t;
    }
    raise(err::ProviderError, QStringLiteral("table not found: %1").arg(table));
}

const QHash<QString, ColumnInfo>& Connection::tableColumns(const QString& table) {
    const QString real = tableName(table);
    const QString key = real.toLower();
    if (const auto it = columns_.constFind(key); it != columns_.constEnd()) return *it;
    QHash<QString, ColumnInfo> cols;
    if (engine_ == Engine::SQLite) {
        // QSQLITE maps every declared type it does not know (smallint, bigint)
        // to text; the declared type's affinity is what SQLite stores.
        run(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {real}, Travel::Once, [&](QSqlQuery& q) {
            while (q.next()) {
                const QString name = q.value(0).toString();
                const QMetaType type = sqliteColumnType(q.value(1).toString());
                cols.insert(name.toLower(), ColumnInfo{name, type, type.isValid() ? comparableType(type) : !q.value(1).toString().contains(QLatin1String("BLOB"), Qt::CaseInsensitive)});
            }
        });
    } else {
        observeOwn(kCatalogueColumns + real);
        const QSqlRecord rec = db_.record(real);
        if (rec.isEmpty() && connectionLost()) raiseFailure(db_.lastError());
        for (int i = 0; i < rec.count(); ++i) {
            const QSqlField f = rec.field(i);
            cols.insert(f.name().toLower(), ColumnInfo{f.name(), f.metaType(), comparableType(f.metaType())});
        }
    }
    if (cols.isEmpty()) raise(err::ProviderError, QStringLiteral("no columns found for table %1").arg(real));
    return *columns_.insert(key, cols);
}

}  // namespace database
