// The connection: script splitting and procedure-call recognition,
// connection strings, late-bound members, errors, transactions with a
// savepoint per statement, a dropped server connection, an engine rollback.
#include "tests/database/ZonesFixture.h"

#include "platform/database/Script.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QSqlQuery>
#include <QUrl>

using namespace dbtest;
using database::Connection;

TEST(DatabaseText, ScriptsSplitOnlyAtStatementEndsAndCallsAreRecognisedByShape) {
    EXPECT_EQ(database::splitStatements(QStringLiteral(
                  "-- a comment; not a statement\n"
                  "create table t (a text default 'x;y', \"b;c\" integer);\n"
                  "insert into t values ('it''s; fine', 1); /* block; comment */\n"
                  "create function f(n integer) returns table (v integer) language sql as $$ select n; $$;\n"
                  "create function g() returns integer language plpgsql as $body$ begin return 1; end $body$;\n"
                  "select '--not a comment', $1 from t;;\n   \n")),
              (QStringList{"create table t (a text default 'x;y', \"b;c\" integer)", "insert into t values ('it''s; fine', 1)",
                           "create function f(n integer) returns table (v integer) language sql as $$ select n; $$",
                           "create function g() returns integer language plpgsql as $body$ begin return 1; end $body$",
                           "select '--not a comment', $1 from t"}));
    auto call = database::parseProcedureCall(QStringLiteral("  exec  Sp_X 5 ,-12, 2.5 ; "));
    ASSERT_TRUE(call);
    EXPECT_TRUE(call->explicitExecute);
    EXPECT_EQ(call->name, QStringLiteral("Sp_X"));
    EXPECT_EQ(call->arguments, (QVariantList{5LL, -12LL, 2.5}));
    call = database::parseProcedureCall(QStringLiteral("sp_fetchMCZActions"));
    ASSERT_TRUE(call);
    EXPECT_FALSE(call->explicitExecute);
    EXPECT_TRUE(call->arguments.isEmpty());
    for (const char* text : {"select * from t", "sp_x 1,", "sp_x 'a'", "sp_x 1 2", "sp_x 1; drop table zones", "sp_x(1)"})
        EXPECT_FALSE(database::parseProcedureCall(QString::fromLatin1(text))) << text;
}

class DatabaseConnection : public ZonesTest {};

TEST_P(DatabaseConnection, OpensThroughItsLateBoundMembersAndChecksItsState) {
    auto c = std::make_unique<Connection>();
    EXPECT_TRUE(c->setProperty("ConnectionString", db().connectionString()));
    EXPECT_EQ(c->property("State").toInt(), 0);
    ASSERT_TRUE(QMetaObject::invokeMethod(c.get(), "Open"));  // empty: the property's string
    EXPECT_EQ(c->property("State").toInt(), 1);
    EXPECT_EQ(c->engine(), engine());
    EXPECT_EQ(errorNumber([&] { c->Open(); }), err::OperationNotAllowed);  // already open
    ASSERT_TRUE(QMetaObject::invokeMethod(c.get(), "Close"));
    EXPECT_EQ(c->state(), 0);
    EXPECT_EQ(errorNumber([&] { c->execute(QStringLiteral("select 1")); }), err::OperationNotAllowed);
    c->Open(QVariant(db().connectionString()));
    EXPECT_EQ(c->fetchAll(QStringLiteral("select count(*) from zones")).rows.value(0).value(0).toInt(), 3);
    // Each connection owns a uniquely named Qt connection, gone with it.
    const QString name = c->database().connectionName();
    EXPECT_NE(name, conn->database().connectionName());
    c.reset();
    EXPECT_FALSE(QSqlDatabase::contains(name));

    // A database error carries the driver's text and leaves the connection usable.
    const AutomationError e = errorOf([&] { conn->execute(QStringLiteral("select * from no_such_table")); });
    EXPECT_EQ(e.number(), err::ProviderError);
    EXPECT_TRUE(e.description().contains(QStringLiteral("no_such_table"))) << e.description();
    EXPECT_EQ(errorNumber([&] { conn->commitTransaction(); }), err::OperationNotAllowed);
    EXPECT_EQ(errorNumber([&] { conn->rollbackTransaction(); }), err::OperationNotAllowed);
    conn->beginTransaction();
    EXPECT_EQ(errorNumber([&] { conn->beginTransaction(); }), err::OperationNotAllowed);
    conn->execute(QStringLiteral("delete from zones"));
    conn->rollbackTransaction();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from zones")).toInt(), 3);
}

TEST_P(DatabaseConnection, AFailingStatementInATransactionKeepsTheOthers) {
    conn->beginTransaction();
    conn->execute(QStringLiteral("insert into zones (id, name) values (10, 'before')"));
    EXPECT_EQ(errorNumber([&] { conn->execute(QStringLiteral("insert into zones (id, name) values (1, 'duplicate')")); }), err::ProviderError);
    EXPECT_EQ(errorNumber([&] { conn->execute(QStringLiteral("exec sp_fetchzone")); }), err::WrongArgumentCount);
    // A failed optimistic update inside the transaction, then a good one.
    Recordset rs = open(QStringLiteral("sp_fetchzone 2"), database::adOpenKeyset, database::adLockOptimistic);
    conn->execute(QStringLiteral("update zones set level = 1 where id = 2"));
    rs.setValue(QStringLiteral("name"), QStringLiteral("lost"));
    EXPECT_EQ(errorNumber([&] { rs.Update(); }), err::RowChanged);
    conn->execute(QStringLiteral("insert into zones (id, name) values (11, 'after')"));
    // A query handed to the caller stays readable after its savepoint is released.
    QSqlQuery q = conn->execute(QStringLiteral("select id from zones where id >= ? order by id"), {10});
    conn->execute(QStringLiteral("update zones set note = 'n' where id = 3"));
    QList<int> seen;
    while (q.next()) seen << q.value(0).toInt();
    EXPECT_EQ(seen, (QList<int>{10, 11}));
    Recordset reread = open(QStringLiteral("sp_zonesbetween 10, 11"));
    EXPECT_EQ(ids(reread), (QList<int>{10, 11}));
    conn->commitTransaction();
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(db().rows(QStringLiteral("select id, level from zones where id in (2, 10, 11) order by id")), (QStringList{"2|1", "10|NULL", "11|NULL"}));
}

// Strings of the test's own engine open it; others are clear errors that name no password.
TEST_P(DatabaseConnection, ConnectionStrings) {
    const QString host = QString::fromUtf8(QUrl::toPercentEncoding(qEnvironmentVariable("TAMRIK_TEST_PG_HOST")));
    const QString port = qEnvironmentVariable("TAMRIK_TEST_PG_PORT");
    // libpq takes a socket folder as the host, written in the URL or as a parameter.
    const QStringList forms =
        isPostgres() ? QStringList{QStringLiteral("postgresql://postgres@%1:%2/%3").arg(host, port, db().name()),
                                   QStringLiteral("postgres://postgres:ignored@/%3?host=%1&port=%2&connect_timeout=5").arg(host, port, db().name()),
                                   QStringLiteral("postgresql:///%3?user=postgres&host=%1&port=%2").arg(host, port, db().name())}
                     : QStringList{QStringLiteral("sqlite:") + db().name(), QStringLiteral("sqlite://") + db().name(), db().name()};
    for (const QString& s : forms) {
        Connection c;
        c.Open(s);
        EXPECT_EQ(c.engine(), engine());
        EXPECT_EQ(c.fetchAll(QStringLiteral("select count(*) from zones")).rows.value(0).value(0).toInt(), 3) << s;
    }
    Connection c;
    const AutomationError e = errorOf([&] { c.Open(QStringLiteral("mysql://root:secret@host/db")); });
    EXPECT_EQ(e.number(), err::InvalidCall);
    EXPECT_TRUE(e.description().contains(QStringLiteral("mysql")) && !e.description().contains(QStringLiteral("secret"))) << e.description();
    for (const char* s : {"postgresql://u@h:notaport/db", "postgresql://u@h/", ""})
        EXPECT_EQ(errorNumber([&] { c.Open(QString::fromLatin1(s)); }), err::InvalidCall) << s;
    EXPECT_EQ(errorNumber([&] { c.Open(QStringLiteral("sqlite:/nonexistent/dir/x.db")); }), err::ProviderError);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/nonexistent/dir/x.db")));
    EXPECT_EQ(c.state(), 0);
}

TAMRIK_ON_BOTH_ENGINES(DatabaseConnection);

// Only a server connection can be dropped: the statement that finds it
// dropped reports it lost, the open transaction is gone, Close and Open bring it back.
class DatabaseServerConnection : public ZonesTest {};

TEST_P(DatabaseServerConnection, AKilledBackendIsReportedAsLost) {
    conn->fetchAll(QStringLiteral("sp_fetchzones"));  // procedures looked up: the failure comes from the statement itself
    conn->beginTransaction();
    conn->execute(QStringLiteral("insert into zones (id, name) values (10, 'lost')"));
    EXPECT_TRUE(db().scalar(QStringLiteral("select pg_terminate_backend(%1)").arg(conn->fetchAll(QStringLiteral("select pg_backend_pid()")).rows.value(0).value(0).toInt())).toBool());
    const AutomationError e = errorOf([&] { open(QStringLiteral("sp_fetchzones")); });
    EXPECT_EQ(e.number(), err::ConnectionLost);
    EXPECT_TRUE(e.description().contains(QStringLiteral("connection to the database was lost"))) << e.description();
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(conn->state(), 0);
    EXPECT_EQ(errorNumber([&] { conn->execute(QStringLiteral("select 1")); }), err::ConnectionLost);
    conn->Close();
    conn->Open();
    EXPECT_EQ(conn->fetchAll(QStringLiteral("sp_fetchzones")).rows.size(), 3) << "the insert went with the transaction";
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseServerConnection, ::testing::Values(testsupport::Engine::PostgreSQL), testsupport::EngineParamName());

// SQLite undoes a failing statement alone, without savepoints, unless the
// failure makes the engine roll the whole transaction back: the connection
// notices it and no later statement is taken to be inside it.
class SQLiteTransaction : public ZonesTest {};

TEST_P(SQLiteTransaction, AFailureThatRollsTheTransactionBackEndsItAndSaysWhy) {
    conn->write(QStringLiteral("create trigger refuse before update of note on zones when new.note = 'refused' "
                               "begin select raise(rollback, 'refused by a trigger'); end"));
    conn->beginTransaction();
    conn->write(QStringLiteral("update zones set name = 'undone' where id = 1"));
    EXPECT_EQ(errorNumber([&] { conn->write(QStringLiteral("insert into zones (id, name) values (1, 'duplicate')")); }), err::ProviderError);
    EXPECT_TRUE(conn->inTransaction()) << "a constraint fails its statement only";
    const AutomationError e = errorOf([&] { conn->write(QStringLiteral("update zones set note = 'refused' where id = 2")); });
    EXPECT_TRUE(e.description().contains(QStringLiteral("rolled back the open transaction"))) << e.description();
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_TRUE(conn->lostTransaction().contains(QStringLiteral("refused by a trigger"))) << conn->lostTransaction();
    // What follows runs on its own, and there is nothing left to commit.
    conn->write(QStringLiteral("update zones set name = 'after' where id = 3"));
    EXPECT_EQ(db().rows(QStringLiteral("select name from zones order by id")), (QStringList{"Front", "Back", "after"}));
    EXPECT_EQ(errorNumber([&] { conn->commitTransaction(); }), err::OperationNotAllowed);
    conn->beginTransaction();
    EXPECT_TRUE(conn->lostTransaction().isEmpty());
    conn->rollbackTransaction();
}

TAMRIK_ON_ONE_ENGINE(SQLiteTransaction);
