// The connection: script splitting, procedure-call shapes, connection strings,
// late-bound members, errors and transaction state. Failures inside a
// transaction, engine rollbacks and lost connections: tests/reliability.
#include "tests/database/ZonesFixture.h"

#include "platform/database/Script.h"

#include <QFileInfo>
#include <QMetaObject>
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
    // Each text as a call reads "EXECUTE? name argument (type)..."; no call: empty.
    const std::pair<const char*, const char*> calls[] = {{"  exec  Sp_X 5 ,-12, 2.5 ; ", "EXECUTE Sp_X 5 (qlonglong) -12 (qlonglong) 2.5 (double)"},
        {"sp_fetchMCZActions", "sp_fetchMCZActions"}, {"select * from t", ""}, {"sp_x 1,", ""}, {"sp_x 'a'", ""}, {"sp_x 1 2", ""},
        {"sp_x 1; drop table zones", ""}, {"sp_x(1)", ""}};
    for (const auto& [text, read] : calls) {
        const auto call = database::parseProcedureCall(QString::fromLatin1(text));
        QStringList parts{call && call->explicitExecute ? "EXECUTE" : "", call ? call->name : ""};
        for (const QVariant& a : call ? call->arguments : QVariantList()) parts << QStringLiteral("%1 (%2)").arg(a.toString(), a.typeName());
        EXPECT_EQ(parts.join(' ').trimmed(), QLatin1String(read)) << text;
    }
}

class DatabaseConnection : public ZonesTest {};

TEST_P(DatabaseConnection, OpensThroughItsLateBoundMembersAndChecksItsState) {
    auto c = std::make_unique<Connection>();
    EXPECT_TRUE(c->setProperty("ConnectionString", db().connectionString()));
    EXPECT_EQ(c->property("State").toInt(), 0);
    ASSERT_TRUE(QMetaObject::invokeMethod(c.get(), "Open"));  // empty: the property's string
    EXPECT_EQ(c->property("State").toInt(), 1);
    EXPECT_EQ(errorNumber([&] { c->Open(); }), err::OperationNotAllowed);  // already open
    ASSERT_TRUE(QMetaObject::invokeMethod(c.get(), "Close"));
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

// PostgreSQL aborts a transaction at its first failure; the connection's
// savepoints keep what came before.
class ServerTransaction : public ZonesTest {};

// A savepoint covers a batch of statements: after a failure the batch's
// earlier statements are sent again and stay; should one of them now change
// other rows, the transaction is rolled back and said to be lost.
TEST_P(ServerTransaction, AFailureKeepsEveryEarlierStatementOrLosesTheTransactionAloud) {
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

INSTANTIATE_TEST_SUITE_P(Engines, ServerTransaction, ::testing::Values(testsupport::Engine::PostgreSQL), testsupport::EngineParamName());
