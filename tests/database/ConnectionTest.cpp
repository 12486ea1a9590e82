// The connection: connection strings, late-bound members, errors,
// transactions with a savepoint per statement, a dropped server connection.
#include "tests/database/ZonesFixture.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QSqlQuery>
#include <QUrl>

using namespace dbtest;
using database::Connection;
using database::Recordset;

class DatabaseConnection : public ZonesTest {};

TEST_P(DatabaseConnection, OpensThroughItsLateBoundMembers) {
    Connection c;
    EXPECT_TRUE(c.setProperty("ConnectionString", db().connectionString()));
    EXPECT_EQ(c.property("State").toInt(), 0);
    ASSERT_TRUE(QMetaObject::invokeMethod(&c, "Open"));  // empty: the property's string
    EXPECT_EQ(c.property("State").toInt(), 1);
    EXPECT_EQ(c.engine(), engine());
    EXPECT_EQ(c.fetchAll(QStringLiteral("select count(*) from zones")).rows.value(0).value(0).toInt(), 3);
    ASSERT_TRUE(QMetaObject::invokeMethod(&c, "Close"));
    EXPECT_EQ(c.state(), 0);
    EXPECT_EQ(errorOf([&] { c.execute(QStringLiteral("select 1")); }).number(), err::OperationNotAllowed);
    c.Open(QVariant(db().connectionString()));
    EXPECT_EQ(c.state(), 1);
    EXPECT_EQ(errorOf([&] { c.Open(); }).number(), err::OperationNotAllowed);  // already open
    // Each connection owns a uniquely named Qt connection, gone with it.
    QString name;
    {
        Connection other;
        other.Open(db().connectionString());
        name = other.database().connectionName();
        EXPECT_NE(name, conn->database().connectionName());
    }
    EXPECT_FALSE(QSqlDatabase::contains(name));
}

TEST_P(DatabaseConnection, DatabaseErrorsCarryTheDriversTextAndTransactionStateIsChecked) {
    const AutomationError e = errorOf([&] { conn->execute(QStringLiteral("select * from no_such_table")); });
    EXPECT_EQ(e.number(), err::ProviderError);
    EXPECT_TRUE(e.description().contains(QStringLiteral("no_such_table"))) << e.description();
    // The connection stays usable.
    EXPECT_EQ(conn->fetchAll(QStringLiteral("select count(*) from zones")).rows.value(0).value(0).toInt(), 3);

    EXPECT_EQ(errorOf([&] { conn->commitTransaction(); }).number(), err::OperationNotAllowed);
    EXPECT_EQ(errorOf([&] { conn->rollbackTransaction(); }).number(), err::OperationNotAllowed);
    conn->beginTransaction();
    EXPECT_EQ(errorOf([&] { conn->beginTransaction(); }).number(), err::OperationNotAllowed);
    conn->execute(QStringLiteral("delete from zones"));
    conn->rollbackTransaction();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from zones")).toInt(), 3);
    EXPECT_EQ(errorOf([&] { conn->commitTransaction(); }).number(), err::OperationNotAllowed);
}

TEST_P(DatabaseConnection, FailingStatementInATransactionKeepsTheOthers) {
    conn->beginTransaction();
    EXPECT_TRUE(conn->inTransaction());
    conn->execute(QStringLiteral("insert into zones (id, name) values (10, 'before')"));
    EXPECT_EQ(errorOf([&] { conn->execute(QStringLiteral("insert into zones (id, name) values (1, 'duplicate')")); }).number(),
              err::ProviderError);
    EXPECT_EQ(errorOf([&] { conn->execute(QStringLiteral("exec sp_fetchzone")); }).number(), err::WrongArgumentCount);
    // A failed optimistic update inside the transaction, then a good one.
    Recordset rs;
    rs.Open(QStringLiteral("sp_fetchzone 2"), conn.get(), database::adOpenKeyset, database::adLockOptimistic);
    conn->execute(QStringLiteral("update zones set level = 1 where id = 2"));
    rs.setValue(QStringLiteral("name"), QStringLiteral("lost"));
    EXPECT_EQ(errorOf([&] { rs.Update(); }).number(), err::RowChanged);
    conn->execute(QStringLiteral("insert into zones (id, name) values (11, 'after')"));
    // A query handed to the caller stays readable after its savepoint is released.
    QSqlQuery q = conn->execute(QStringLiteral("select id from zones where id >= ? order by id"), {10});
    conn->execute(QStringLiteral("update zones set note = 'n' where id = 3"));
    QList<int> seen;
    while (q.next()) seen << q.value(0).toInt();
    EXPECT_EQ(seen, (QList<int>{10, 11}));
    Recordset reread;
    reread.Open(QStringLiteral("sp_zonesbetween 10, 11"), conn.get());
    EXPECT_EQ(ids(reread), (QList<int>{10, 11}));
    conn->commitTransaction();
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from zones where id in (10, 11)")).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("select level from zones where id = 2")).toInt(), 1);
}

TAMRIK_ON_BOTH_ENGINES(DatabaseConnection);

// Only a server connection can be dropped.
class DatabaseServerConnection : public ZonesTest {};

TEST_P(DatabaseServerConnection, KilledBackendIsReportedAsLost) {
    Recordset before;  // procedures looked up: the failure comes from the statement itself
    before.Open(QStringLiteral("sp_fetchzones"), conn.get());
    const int pid = conn->fetchAll(QStringLiteral("select pg_backend_pid()")).rows.value(0).value(0).toInt();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(db().scalar(QStringLiteral("select pg_terminate_backend(%1)").arg(pid)).toBool());
    Recordset rs;
    const AutomationError e = errorOf([&] { rs.Open(QStringLiteral("sp_fetchzones"), conn.get()); });
    EXPECT_EQ(e.number(), err::ConnectionLost);
    EXPECT_TRUE(e.description().contains(QStringLiteral("connection to the database was lost"))) << e.description();
    EXPECT_EQ(conn->state(), 0);
    EXPECT_EQ(errorOf([&] { conn->execute(QStringLiteral("select 1")); }).number(), err::ConnectionLost);
    // Close and Open bring it back.
    conn->Close();
    conn->Open();
    EXPECT_EQ(conn->fetchAll(QStringLiteral("sp_fetchzones")).rows.size(), 3);
}

TEST_P(DatabaseServerConnection, KilledBackendInsideATransaction) {
    conn->beginTransaction();
    conn->execute(QStringLiteral("insert into zones (id, name) values (10, 'lost')"));
    const int pid = conn->fetchAll(QStringLiteral("select pg_backend_pid()")).rows.value(0).value(0).toInt();
    db().scalar(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
    EXPECT_EQ(errorOf([&] { conn->execute(QStringLiteral("select 1")); }).number(), err::ConnectionLost);
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from zones")).toInt(), 3);
}

// A savepoint covers a batch of statements: after a failure the batch's
// earlier statements are sent again and stay; should one of them now change
// other rows, the transaction is rolled back and said to be lost.
TEST_P(DatabaseServerConnection, AFailureKeepsEveryEarlierStatementOrLosesTheTransactionAloud) {
    conn->beginTransaction();
    for (int id = 100; id < 170; ++id) conn->write(QStringLiteral("insert into zones (id, name) values (?, 'kept')"), {id});
    EXPECT_EQ(errorOf([&] { conn->write(QStringLiteral("insert into zones (id, name) values (1, 'duplicate')")); }).number(), err::ProviderError);
    ASSERT_TRUE(conn->inTransaction());
    conn->commitTransaction();
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from zones where name = 'kept'")).toInt(), 70);

    // A sequence does not roll back: sent again, this update finds no row.
    conn->write(QStringLiteral("create sequence once"));
    conn->beginTransaction();
    conn->write(QStringLiteral("update zones set name = 'odd' where id = 2 and nextval('once') % 2 = 1"));
    const AutomationError e = errorOf([&] { conn->write(QStringLiteral("insert into zones (id, name) values (1, 'duplicate')")); });
    EXPECT_TRUE(e.description().contains(QStringLiteral("transaction was rolled back"))) << e.description();
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_TRUE(conn->lostTransaction().contains(QStringLiteral("instead of 1"))) << conn->lostTransaction();
    EXPECT_NE(db().scalar(QStringLiteral("select name from zones where id = 2")).toString(), QStringLiteral("odd"));
}

INSTANTIATE_TEST_SUITE_P(Engines, DatabaseServerConnection, ::testing::Values(testsupport::Engine::PostgreSQL),
                         testsupport::EngineParamName());

// SQLite undoes a failing statement alone, without savepoints, unless the
// failure makes the engine roll the whole transaction back: the connection
// notices it and no later statement is taken to be inside it.
class SQLiteTransaction : public ZonesTest {};

TEST_P(SQLiteTransaction, AFailureThatRollsTheTransactionBackEndsItAndSaysWhy) {
    conn->write(QStringLiteral("create trigger refuse before update of note on zones when new.note = 'refused' "
                                  "begin select raise(rollback, 'refused by a trigger'); end"));
    conn->beginTransaction();
    conn->write(QStringLiteral("update zones set name = 'undone' where id = 1"));
    EXPECT_EQ(errorOf([&] { conn->write(QStringLiteral("insert into zones (id, name) values (1, 'duplicate')")); }).number(), err::ProviderError);
    EXPECT_TRUE(conn->inTransaction()) << "a constraint fails its statement only";

    const AutomationError e = errorOf([&] { conn->write(QStringLiteral("update zones set note = 'refused' where id = 2")); });
    EXPECT_TRUE(e.description().contains(QStringLiteral("rolled back the open transaction"))) << e.description();
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_TRUE(conn->lostTransaction().contains(QStringLiteral("refused by a trigger"))) << conn->lostTransaction();
    EXPECT_EQ(db().scalar(QStringLiteral("select name from zones where id = 1")).toString(), QStringLiteral("Front"));
    // What follows runs on its own, and there is nothing left to commit.
    conn->write(QStringLiteral("update zones set name = 'after' where id = 3"));
    EXPECT_EQ(db().scalar(QStringLiteral("select name from zones where id = 3")).toString(), QStringLiteral("after"));
    EXPECT_EQ(errorOf([&] { conn->commitTransaction(); }).number(), err::OperationNotAllowed);
    conn->beginTransaction();
    EXPECT_TRUE(conn->lostTransaction().isEmpty());
    conn->rollbackTransaction();
}

TAMRIK_ON_ONE_ENGINE(SQLiteTransaction);

TEST(DatabaseConnectionStrings, UnknownOrBrokenStringsAreClearErrors) {
    Connection c;
    AutomationError e = errorOf([&] { c.Open(QStringLiteral("mysql://root:secret@host/db")); });
    EXPECT_EQ(e.number(), err::InvalidCall);
    EXPECT_TRUE(e.description().contains(QStringLiteral("mysql"))) << e.description();
    EXPECT_FALSE(e.description().contains(QStringLiteral("secret"))) << e.description();
    EXPECT_EQ(errorOf([&] { c.Open(QStringLiteral("postgresql://u@h:notaport/db")); }).number(), err::InvalidCall);
    EXPECT_EQ(errorOf([&] { c.Open(QStringLiteral("postgresql://u@h/")); }).number(), err::InvalidCall);
    EXPECT_EQ(errorOf([&] { c.Open(); }).number(), err::InvalidCall);  // empty
    e = errorOf([&] { c.Open(QStringLiteral("sqlite:/nonexistent/dir/x.db")); });
    EXPECT_EQ(e.number(), err::ProviderError);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/nonexistent/dir/x.db")));
    EXPECT_EQ(c.state(), 0);
}

TEST(DatabaseConnectionStrings, SqliteFileForms) {
    testsupport::TestDatabase db(testsupport::Engine::SQLite);
    db.runScript(QStringLiteral("create table t (v integer); insert into t values (7)"));
    for (const QString& s : {QStringLiteral("sqlite:") + db.name(), QStringLiteral("sqlite://") + db.name(), db.name()}) {
        Connection c;
        c.Open(s);
        EXPECT_EQ(c.engine(), database::Engine::SQLite);
        EXPECT_EQ(c.fetchAll(QStringLiteral("select v from t")).rows.value(0).value(0).toInt(), 7) << s;
    }
}

TEST(DatabaseConnectionStrings, PostgresHostPortAndSocketForms) {
    if (const QString why = testsupport::postgresUnavailable(); !why.isEmpty()) {
        if (testsupport::postgresRequired()) FAIL() << why;
        GTEST_SKIP() << why;
    }
    const QString host = QString::fromUtf8(QUrl::toPercentEncoding(qEnvironmentVariable("TAMRIK_TEST_PG_HOST")));
    const QString port = qEnvironmentVariable("TAMRIK_TEST_PG_PORT");
    // libpq takes a socket folder as the host, written in the URL or as a parameter.
    for (const QString& s : {QStringLiteral("postgresql://postgres@%1:%2/postgres").arg(host, port),
                             QStringLiteral("postgres://postgres:ignored@/postgres?host=%1&port=%2&connect_timeout=5").arg(host, port),
                             QStringLiteral("postgresql:///postgres?user=postgres&host=%1&port=%2").arg(host, port)}) {
        Connection c;
        c.Open(s);
        EXPECT_EQ(c.engine(), database::Engine::PostgreSQL);
        EXPECT_EQ(c.fetchAll(QStringLiteral("select current_user")).rows.value(0).value(0).toString(), QStringLiteral("postgres")) << s;
    }
}
