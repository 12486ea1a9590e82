// The connection: script splitting, procedure-call shapes, connection strings,
// late-bound members, errors and transaction state (failures inside a
// transaction, engine rollbacks and lost connections: tests/reliability).
// Procedure calls through sys_procedures, plain SQL, and the recordset over
// them: fields by name, conversions, navigation, optimistic writes back.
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

class DatabaseRecordset : public ZonesTest {};

TEST_P(DatabaseRecordset, CallFormsReachTheProcedureWithBoundNumbersAndPlainSqlRuns) {
    for (const char* text : {"EXECUTE sp_FetchZones", "exec SP_FETCHZONES", "sp_fetchzones;", "Execute sp_fetchZones ; "}) {
        Recordset rs = open(QString::fromLatin1(text));
        EXPECT_EQ(ids(rs), (QList<int>{1, 2, 3})) << text;
    }
    Recordset one = open(QStringLiteral("Sp_FetchZone 2")), two = open(QStringLiteral("sp_ZonesBetween 2, 3")), echo = open(QStringLiteral("sp_echo 007"));
    EXPECT_EQ(ids(one) + ids(two), (QList<int>{2, 2, 3}));
    EXPECT_EQ(echo.field(QStringLiteral("v")).toInt32(), 7);
    EXPECT_EQ(echo.field(QStringLiteral("literal")).toText(), QStringLiteral("?"));
    EXPECT_EQ(conn->fetchAll(QStringLiteral("sp_zonesbetween 1"), {2}).rows.size(), 2) << "the API's parameters continue the arguments";
    // Plain SQL with a bracketed column name, in text and in a literal.
    Recordset plain = open(QStringLiteral("SELECT [index], '[index]' AS label FROM zones WHERE id = 1"));
    EXPECT_EQ(plain.field(QStringLiteral("index")).toInt16(), 3);
    EXPECT_EQ(plain.field(QStringLiteral("label")).toText(), QStringLiteral("[index]"));
    conn->execute(QStringLiteral("UPDATE zones SET [index] = ? WHERE id = ?"), {9, 1});
    EXPECT_EQ(stored(QStringLiteral("\"index\""), 1).toInt(), 9);
}

TEST_P(DatabaseRecordset, WrongArgumentCountsAndUnknownProceduresAreErrorsAndNewOnesAreSeen) {
    Recordset rs;
    AutomationError e = errorOf([&] { rs.Open(QStringLiteral("sp_fetchzone 1, 2"), conn.get()); });
    EXPECT_EQ(e.number(), err::WrongArgumentCount);
    EXPECT_TRUE(e.description().contains(QStringLiteral("takes 1"))) << e.description();
    EXPECT_FALSE(rs.isOpen());
    // With or without EXECUTE, a name with the sp_ prefix is a missing procedure, not an SQL syntax error near the name...
    for (const char* text : {"EXECUTE sp_nosuch 1", "Sp_NoSuch 1"}) {
        e = errorOf([&] { conn->execute(QString::fromLatin1(text)); });
        EXPECT_EQ(e.number(), err::ProviderError);
        EXPECT_EQ(e.description(), QStringLiteral("procedure %1 not found").arg(QString::fromLatin1(text).section(' ', -2, -2)));
    }
    // ...while any other one-word statement runs as SQL, and text that only starts like a call runs nothing else.
    EXPECT_NO_THROW(conn->execute(QStringLiteral("ANALYZE")));
    EXPECT_EQ(errorNumber([&] { conn->execute(QStringLiteral("sp_fetchzone 1; drop table zones")); }), err::ProviderError);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from zones")).toInt(), 3);
    // A procedure added through the connection after its first lookup is found.
    EXPECT_EQ(errorNumber([&] { open(QStringLiteral("exec sp_late")); }), err::ProviderError);
    conn->execute(QStringLiteral("insert into sys_procedures values ('sp_late', ?, ?, 0, null, null)"),
                  {pick("sqlite", "postgresql"), QStringLiteral("select 42 as answer")});
    EXPECT_EQ(open(QStringLiteral("exec sp_late")).field(QStringLiteral("ANSWER")).toInt32(), 42);
}

TEST_P(DatabaseRecordset, FieldsByNameInAnyLetterCaseWithCheckedConversions) {
    Recordset rs = open(QStringLiteral("select ID, Name as ZoneName from zones where id = 2"));
    EXPECT_EQ(rs.field(QStringLiteral("id")).toInt32(), 2);
    EXPECT_EQ(rs.fields(QStringLiteral("ZONENAME")).toText(), QStringLiteral("Back"));
    const AutomationError e = errorOf([&] { rs.field(QStringLiteral("nosuch")); });
    EXPECT_EQ(e.number(), err::ItemNotFound);
    EXPECT_TRUE(e.description().contains(QStringLiteral("nosuch"))) << e.description();
    // Found once, read by position: the same field, the same errors.
    const database::Column name = rs.column(QStringLiteral("zonename")), missing = rs.column(QStringLiteral("nosuch"));
    EXPECT_EQ(rs.field(name).toText(), QStringLiteral("Back"));
    EXPECT_EQ(errorOf([&] { rs.field(missing); }).description(), e.description());
    rs.MoveNext();
    EXPECT_EQ(errorNumber([&] { rs.field(name); }), err::BofOrEof);

    rs = open(QStringLiteral("sp_fetchzones"));  // row 1: level 300, note NULL, flag true
    EXPECT_TRUE(rs.field(QStringLiteral("note")).isNull());
    const AutomationError null = errorOf([&] { rs.field(QStringLiteral("note")).toText(); });
    EXPECT_EQ(null.number(), err::InvalidUseOfNull);
    EXPECT_TRUE(null.description().contains(QStringLiteral("note"))) << null.description();
    EXPECT_EQ(errorNumber([&] { rs.field(QStringLiteral("note")).toInt16(); }), err::InvalidUseOfNull);
    EXPECT_EQ(errorNumber([&] { rs.field(QStringLiteral("level")).toUInt8(); }), err::Overflow);
    EXPECT_EQ(rs.field(QStringLiteral("level")).toInt16(), 300);
    EXPECT_EQ(rs.field(QStringLiteral("flag")).toText(), QStringLiteral("True"));  // a bool on both engines
    EXPECT_EQ(errorNumber([&] { rs.field(QStringLiteral("name")).toInt32(); }), err::TypeMismatch);
    rs.MoveNext();  // row 2: level 70000, flag false
    EXPECT_EQ(errorNumber([&] { rs.field(QStringLiteral("level")).toInt16(); }), err::Overflow);
    EXPECT_EQ(rs.field(QStringLiteral("level")).toInt32(), 70000);
    EXPECT_FALSE(rs.field(QStringLiteral("flag")).toBool());
}

TEST_P(DatabaseRecordset, EndOfRowsMoveFirstAndRowsAsReadWhileOtherStatementsRun) {
    Recordset rs = open(QStringLiteral("sp_fetchzones"), database::adOpenForwardOnly);
    EXPECT_EQ(rs.recordCount(), 3);
    ASSERT_EQ(rs.field(QStringLiteral("id")).toInt32(), 1);
    rs.MoveNext();
    // Nested reads and a write on the same connection mid-read: the rows are those read at Open.
    Recordset inner = open(QStringLiteral("sp_zonesbetween 1, 3"));
    EXPECT_EQ(ids(inner), (QList<int>{1, 2, 3}));
    conn->execute(QStringLiteral("update zones set name = 'Renamed' where id = 3"));
    QStringList names;
    for (; !rs.eof(); rs.MoveNext()) names << rs.field(QStringLiteral("name")).toText();
    EXPECT_EQ(names, (QStringList{"Back", "Side"}));
    EXPECT_EQ(errorNumber([&] { rs.MoveNext(); }), err::BofOrEof);
    EXPECT_EQ(errorNumber([&] { rs.field(QStringLiteral("id")); }), err::BofOrEof);
    EXPECT_EQ(errorNumber([&] { rs.field(QStringLiteral("nosuch")); }), err::ItemNotFound) << "still missing at EOF";
    rs.MoveFirst();
    EXPECT_EQ(rs.field(QStringLiteral("name")).toText(), QStringLiteral("Front"));
    Recordset empty = open(QStringLiteral("sp_fetchzone 99"));
    EXPECT_TRUE(empty.eof() && empty.recordCount() == 0 && empty.fieldCount() == 7);
    rs.Close();
    EXPECT_FALSE(rs.isOpen());
    EXPECT_EQ(errorNumber([&] { rs.eof(); }), err::OperationNotAllowed);
}

TEST_P(DatabaseRecordset, WritesChangedFieldsBackConvertedToTheColumnTypes) {
    Recordset rs = open(QStringLiteral("EXECUTE sp_FetchZone 1"), database::adOpenKeyset, database::adLockOptimistic);
    const QString awkward = QStringLiteral("O'Brien, \"east\"; gate -- 2");
    rs.setValue(QStringLiteral("NAME"), awkward);
    rs.setValue(QStringLiteral("Flag"), 0);     // an int into a boolean
    rs.setValue(QStringLiteral("kind"), true);  // a bool into a smallint: True as a number, as the platform converts it
    rs.setValue(QStringLiteral("level"), QStringLiteral("12"));
    EXPECT_EQ(rs.field(QStringLiteral("name")).toText(), awkward);  // the buffer shows the edit
    rs.Update();
    EXPECT_EQ(db().rows(QStringLiteral("select name, kind, level, case when flag then 1 else 0 end from zones order by id")).mid(0, 2),
              (QStringList{awkward + "|-1|12|0", "Back|0|70000|0"}));
    // The written values are the new originals: the row can be updated again,
    // here through its NULL note (NULL originals must match).
    rs.setValue(QStringLiteral("note"), QStringLiteral("second"));
    rs.setValue(QStringLiteral("flag"), true);
    rs.Update();
    EXPECT_EQ(db().rows(QStringLiteral("select note, case when flag then 1 else 0 end from zones where id = 1")), QStringList{"second|1"});
    rs.setValue(QStringLiteral("note"), QVariant());
    rs.Update();
    EXPECT_TRUE(stored(QStringLiteral("note"), 1).isNull());
    // A value the column cannot take fails before anything is written.
    rs.setValue(QStringLiteral("level"), QStringLiteral("many"));
    EXPECT_EQ(errorNumber([&] { rs.Update(); }), err::TypeMismatch);
    EXPECT_EQ(stored(QStringLiteral("level"), 1).toInt(), 12);
}

// Moving off an edited row saves it; a row changed or deleted since the read is a
// conflict, not an overwrite; closing with an edit pending is refused, and so are
// writes to recordsets that cannot write.
TEST_P(DatabaseRecordset, MovingOffSavesARowChangedSinceTheReadConflictsAndRefusedWritesChangeNothing) {
    Recordset rs = open(QStringLiteral("sp_fetchzones"), database::adOpenStatic, database::adLockPessimistic);
    rs.setValue(QStringLiteral("name"), QStringLiteral("First"));
    rs.MoveNext();
    conn->execute(QStringLiteral("update zones set note = 'theirs' where id = 2"));
    rs.setValue(QStringLiteral("name"), QStringLiteral("mine"));
    const AutomationError e = errorOf([&] { rs.Update(); });
    EXPECT_EQ(e.number(), err::RowChanged);
    EXPECT_TRUE(e.description().contains(QStringLiteral("changed by someone else"))) << e.description();
    EXPECT_EQ(db().rows(QStringLiteral("select name, note from zones where id < 3 order by id")), (QStringList{"First|NULL", "Back|theirs"}));
    EXPECT_FALSE(rs.editPending()) << "the failed write is dropped: moving on neither repeats it nor stays on the row";
    rs.MoveNext();
    conn->execute(QStringLiteral("delete from zones where id = 3"));
    rs.setValue(QStringLiteral("level"), 1);
    EXPECT_EQ(errorNumber([&] { rs.Update(); }), err::RowChanged);
    rs.setValue(QStringLiteral("name"), QStringLiteral("Gone"));
    EXPECT_EQ(errorNumber([&] { rs.Close(); }), err::OperationNotAllowed);
    rs.CancelUpdate();
    rs.Close();
    // Read-only recordsets and those over plain SQL (no base table to write to) refuse writes.
    for (int lock : {database::adLockUnspecified, database::adLockReadOnly}) {
        Recordset readOnly = open(QStringLiteral("sp_fetchzone 1"), database::adOpenForwardOnly, lock);
        EXPECT_EQ(errorNumber([&] { readOnly.setValue(QStringLiteral("name"), QStringLiteral("x")); }), err::OperationNotAllowed);
        EXPECT_EQ(errorNumber([&] { readOnly.Update(); }), err::OperationNotAllowed);
    }
    Recordset plain = open(QStringLiteral("select id, name from zones where id = 1"), database::adOpenKeyset, database::adLockOptimistic);
    plain.setValue(QStringLiteral("name"), QStringLiteral("x"));
    const AutomationError refused = errorOf([&] { plain.Update(); });
    EXPECT_EQ(refused.number(), err::OperationNotAllowed);
    EXPECT_TRUE(refused.description().contains(QStringLiteral("base table"))) << refused.description();
    EXPECT_EQ(stored(QStringLiteral("name"), 1).toString(), QStringLiteral("First"));
}

TAMRIK_ON_BOTH_ENGINES(DatabaseRecordset);
