#include "core/turkish.h"
#include "data/counters.h"
#include "data/database.h"
#include "data/password_hash.h"
#include "data/demo.h"
#include "data/operations.h"
#include "data/sql.h"
#include "data/table.h"
#include "data/transfer.h"
#include "support/testdb.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <numeric>
#include <QProcess>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QTextStream>

using namespace selvar;
using namespace selvar::test;
using namespace Qt::Literals::StringLiterals;

namespace {
// "NAME TYPE" of every column as the engine reports it; Alpha N reads "VARCHAR(N)".
QStringList tableColumns(Database& db, const QString& table)
{
    QStringList r;
    if (db.alias().engine == AliasConfig::Engine::Sqlite) {
        Sql q(db, u"SELECT name, type FROM pragma_table_info(:t)"_s);
        q.bind(u"t"_s, table).exec();
        while (q.next()) r << q.text(0) + u' ' + q.text(1);
        return r;
    }
    Sql q(db, u"SELECT column_name, data_type, character_maximum_length FROM information_schema.columns "
              u"WHERE table_schema = current_schema() AND table_name = lower(:t) AND column_name <> 'rowid' "
              u"ORDER BY ordinal_position"_s);
    q.bind(u"t"_s, table).exec();
    while (q.next()) {
        const QString type = q.text(1) == u"character varying"_s ? u"VARCHAR("_s + q.text(2) + u')' : q.text(1);
        r << q.text(0).toUpper() + u' ' + type;
    }
    return r;
}

bool indexExists(Database& db, const QString& name)
{
    const QString sql = db.alias().engine == AliasConfig::Engine::Sqlite
                            ? u"SELECT name FROM sqlite_master WHERE type='index' AND name=:n"_s
                            : u"SELECT indexname FROM pg_indexes WHERE schemaname = current_schema() AND indexname = lower(:n)"_s;
    return !Sql::scalar(db, sql, {{u"n"_s, name}}).isNull();
}

// How the engine answers a statement whose one parameter :k is a text.
QString queryPlan(Database& db, const QString& sql, const QString& k)
{
    QString text;
    if (db.alias().engine == AliasConfig::Engine::Sqlite) {
        Sql plan(db, u"EXPLAIN QUERY PLAN "_s + sql);
        plan.bind(u"k"_s, k).exec();
        while (plan.next()) text += plan.text(3) + u'\n';
        return text;
    }
    // The server explains no prepared statement: the value goes in as a literal.
    QSqlQuery plan(db.handle());
    if (!plan.exec(u"EXPLAIN "_s + QString(sql).replace(u":k"_s, u"'"_s + k + u"'"_s))) return plan.lastError().text();
    while (plan.next()) text += plan.value(0).toString() + u'\n';
    return text;
}

QStringList names(Table& t)
{
    QStringList r;
    if (!t.first()) return r;
    do r << t.text(u"ILACAD"_s);
    while (t.next());
    return r;
}

// Worker mode of this executable: take N numbers from the sale counter and print them.
int counterWorker(const QString& location, int count)
{
    Database db(AliasConfig::fromLocation(location));
    QTextStream out(stdout);
    for (int i = 0; i < count; ++i) {
        for (;;) {
            try {
                out << qlonglong(takeSaleNumber(db)) << '\n';
                break;
            } catch (const LockHeld&) {
                // the window would show its retry message; the worker presses OK
            }
        }
    }
    return 0;
}
}  // namespace

class TstData : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void schemaHasEveryTableFieldAndIndex();
    void newDatabaseStartsWithItsRows();
    void olderServerColumnsWidened();
    void turkishOrderAndNearestSearch();
    void nearestSearchUsesTheIndex();
    void sqliteToolCanWriteIndexedTables();
    void alphaNullWidthLogicalAutoInc();
    void datesAndTimestamps();
    void keyRangesFindKeyAndDelete();
    void navigationOverBlankKeys();
    void transactionsCommitTogether();
    void protectedTableNeedsSessionPassword();
    void countersAndBookNumbers();
    void twoProcessesShareACounter();
    void balancesStockAndLog();
    void copyQueryRowsIntoTable();
    void demoDatabase();
    void trickyNamesSortAlikeOnEveryEngine();
    void serverLocaleDoesNotChangeTheOrder();
    void copyBetweenEnginesAndBack();
    void serverAddressesKeepPasswordsOut();
    void serverFailuresAreClassified();
};

void TstData::schemaHasEveryTableFieldAndIndex()
{
    TestDb t;
    for (const TableDef& def : allTables()) {
        QVERIFY2(t->tableExists(def.name), qPrintable(def.name));
        const QStringList cols = tableColumns(t.db(), def.name);
        QCOMPARE(cols.size(), def.fields.size());
        for (int i = 0; i < def.fields.size(); ++i) {
            const FieldDef& f = def.fields[i];
            QVERIFY2(cols[i].startsWith(f.name + u' '), qPrintable(def.name + u'.' + f.name));
            if (f.type == FieldType::Alpha)
                QCOMPARE(cols[i], f.name + u" VARCHAR("_s + QString::number(f.width) + u')');
        }
        for (const IndexDef& ix : def.indexes)
            QVERIFY2(indexExists(t.db(), def.name + u'_' + ix.name), qPrintable(def.name + u'_' + ix.name));
    }
    // Widths the windows rely on.
    QCOMPARE(tableDef(u"URUN.DB"_s).field(u"ILACAD"_s)->width, 36);
    QCOMPARE(tableDef(u"RECETE.DB"_s).field(u"RKDEFTERNO"_s)->width, 9);
    QCOMPARE(tableDef(u"usera.db"_s).name, u"usera"_s);
    QCOMPARE(tableNameOf(u"USERKIM.db"_s), u"USERKIM"_s);
    QVERIFY(tableDef(u"SATEMP"_s).index(u"ADFIY"_s));
    QVERIFY(tableDef(u"ALISTEMP"_s).index(u"ADFIY"_s));
}

// A server database made when the password field was 25 characters wide takes the hash
// after the start-up widening.
void TstData::olderServerColumnsWidened()
{
    TestDb t;
    Database& db = t.db();
    db.addPassword(SessionPassword);
    if (db.alias().engine == AliasConfig::Engine::PostgreSql)
        db.execute(u"ALTER TABLE "_s + db.dialect().tableName(tableDef(u"USERKIM"_s)) + u" ALTER COLUMN "_s
                   + db.dialect().quote(u"SIFRESI"_s) + u" TYPE varchar(25)"_s);
    db.ensureWidths();
    db.ensureWidths();  // nothing left to do the second time
    const QString hash = hashPassword(u"şifre"_s);
    Sql::run(db, u"INSERT INTO USERKIM (KULLANICI, SIFRESI) VALUES ('A', :s)"_s, {{u"s"_s, hash}});
    QCOMPARE(Sql::scalar(db, u"SELECT SIFRESI FROM USERKIM"_s).toString(), hash);
    QVERIFY(passwordMatches(hash, u"şifre"_s));
    QVERIFY(!passwordMatches(hash, u"ŞİFRE"_s));
    db.dropPasswords();
}

void TstData::newDatabaseStartsWithItsRows()
{
    TestDb t;
    QCOMPARE(Sql::scalar(t.db(), u"SELECT YENISATISNO FROM NEWSATIS"_s).toDouble(), 1.0);
    QCOMPARE(Sql::scalar(t.db(), u"SELECT NEWALISNO FROM NEWALIS"_s).toDouble(), 1.0);
    QCOMPARE(Sql::scalar(t.db(), u"SELECT HRKNO FROM HRKNOAL"_s).toDouble(), 1.0);
    QCOMPARE(Sql::scalar(t.db(), u"SELECT NEWFATNO FROM FATKAYIT"_s).toDouble(), 1.0);
    QCOMPARE(Sql::scalar(t.db(), u"SELECT RECETEKAYITNO FROM RKAYIT"_s).toString(), u"XX0000001"_s);
    Sql kdv(t.db(), u"SELECT KDV1, KDV2, KDV3 FROM KDV"_s);
    kdv.exec();
    QVERIFY(kdv.next());
    QCOMPARE(QList<double>({kdv.number(0), kdv.number(1), kdv.number(2)}), QList<double>({1.0, 8.0, 18.0}));
    for (const char* one : {"EKIM", "usera", "TOPFIY", "KDV", "NEWSATIS", "RKAYIT"})
        QCOMPARE(Sql::scalar(t.db(), u"SELECT COUNT(*) FROM "_s + QString::fromLatin1(one)).toInt(), 1);
}

void TstData::turkishOrderAndNearestSearch()
{
    TestDb t;
    for (const QString& n : {u"ŞURUP"_s, u"PAROL"_s, u"ÇAY ÖZÜ"_s, u"paranol"_s, u"CEVİZ YAĞI"_s, u"IŞIKSOL"_s,
                             u"ISPANAK TOZU"_s, u"İLAÇ"_s, u"ıhlamur"_s, u"OKSİJEN"_s, u"ÖKSÜRÜK"_s, u"SU"_s,
                             u"ÜRE KREM"_s, u"UMUT"_s, u"CZ"_s, u"DAMLA"_s, u"GÜL SUYU"_s, u"ĞIDA"_s})
        addProduct(t.db(), n, 1000);
    Table urun(t.db(), u"URUN.DB"_s);
    urun.setIndex(u"ILACADI"_s);
    QCOMPARE(names(urun), (QStringList{u"CEVİZ YAĞI"_s, u"CZ"_s, u"ÇAY ÖZÜ"_s, u"DAMLA"_s, u"GÜL SUYU"_s, u"ĞIDA"_s,
                                       u"ıhlamur"_s, u"ISPANAK TOZU"_s, u"IŞIKSOL"_s, u"İLAÇ"_s, u"OKSİJEN"_s,
                                       u"ÖKSÜRÜK"_s, u"paranol"_s, u"PAROL"_s, u"SU"_s, u"ŞURUP"_s, u"UMUT"_s,
                                       u"ÜRE KREM"_s}));
    QVERIFY(urun.findNearest({u"par"_s}));
    QCOMPARE(urun.text(u"ILACAD"_s), u"paranol"_s);
    QVERIFY(urun.findNearest({u"PAR"_s}));
    QCOMPARE(urun.text(u"ILACAD"_s), u"paranol"_s);
    QVERIFY(urun.findNearest({u"ış"_s}));
    QCOMPARE(urun.text(u"ILACAD"_s), u"IŞIKSOL"_s);
    QVERIFY(urun.findNearest({u"is"_s}));  // dotted i: İ words
    QCOMPARE(urun.text(u"ILACAD"_s), u"OKSİJEN"_s);
    QVERIFY(urun.findNearest({u"IS"_s}));  // dotless upper case: I words
    QCOMPARE(urun.text(u"ILACAD"_s), u"ISPANAK TOZU"_s);
    QVERIFY(urun.findNearest({u"çay"_s}));
    QCOMPARE(urun.text(u"ILACAD"_s), u"ÇAY ÖZÜ"_s);
    QVERIFY(urun.prior());
    QCOMPARE(urun.text(u"ILACAD"_s), u"CZ"_s);  // every C... name comes before
    QVERIFY(urun.findNearest({u"ö"_s}));
    QCOMPARE(urun.text(u"ILACAD"_s), u"ÖKSÜRÜK"_s);
    QVERIFY(urun.findNearest({u"ğ"_s}));
    QCOMPARE(urun.text(u"ILACAD"_s), u"ĞIDA"_s);
    QVERIFY(urun.findNearest({u"şu"_s}));
    QCOMPARE(urun.text(u"ILACAD"_s), u"ŞURUP"_s);
    QVERIFY(urun.findNearest({u"ü"_s}));
    QCOMPARE(urun.text(u"ILACAD"_s), u"ÜRE KREM"_s);
    QVERIFY(!urun.findNearest({u"ZZZ"_s}));
    QVERIFY(urun.eof());
    QCOMPARE(urun.text(u"ILACAD"_s), u"ÜRE KREM"_s);
    QVERIFY(urun.findKey({u"ılaç"_s}) == false);
    QVERIFY(urun.findKey({u"ilaç"_s}));
    QCOMPARE(urun.text(u"ILACAD"_s), u"İLAÇ"_s);
    // Backwards walk gives the same order reversed.
    QStringList back;
    QVERIFY(urun.last());
    do back.prepend(urun.text(u"ILACAD"_s));
    while (urun.prior());
    QCOMPARE(back, names(urun));
}

void TstData::nearestSearchUsesTheIndex()
{
    TestDb t;
    addProduct(t.db(), u"PAROL"_s, 1);
    Table urun(t.db(), u"URUN"_s);
    urun.setIndex(u"ILACADI"_s);
    // The statement the cursor runs for a nearest search must be answered from the index
    // (on a table this small the server would rather read it whole: it is told not to).
    const Dialect& d = t->dialect();
    const QString key = d.keyExpression(*tableDef(u"URUN"_s).field(u"ILACAD"_s));
    const QString sql = u"SELECT rowid FROM "_s + d.tableName(tableDef(u"URUN"_s)) + u" WHERE "_s + key + u" >= :k ORDER BY "_s
                        + d.orderTerm(key, false) + u", "_s + d.orderTerm(d.rowId(), false) + u" LIMIT 1"_s;
    if (onPostgres()) t->execute(u"SET enable_seqscan = off"_s);
    const QString text = queryPlan(t.db(), sql, u"PAR"_s);
    QVERIFY2(text.contains(u"URUN_ILACADI"_s, Qt::CaseInsensitive), qPrintable(text));
    QVERIFY2(!text.contains(u"TEMP B-TREE"_s) && !text.contains(u"Sort"_s), qPrintable(text));
}

void TstData::sqliteToolCanWriteIndexedTables()
{
    if (onPostgres()) QSKIP("the sqlite3 tool reads SQLite files only");
    const QString tool = QStandardPaths::findExecutable(u"sqlite3"_s);
    if (tool.isEmpty()) QSKIP("sqlite3 is not installed");
    TestDb t;
    addProduct(t.db(), u"CEVİZ"_s, 1);
    QProcess p;
    p.start(tool, {t.path(), u"INSERT INTO URUN (ILACAD, FIYAT) VALUES ('çörek otu', 5); SELECT COUNT(*) FROM URUN;"_s});
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), u"2"_s);
    Table urun(t.db(), u"URUN"_s);
    urun.setIndex(u"ILACADI"_s);
    QVERIFY(urun.findNearest({u"ÇÖR"_s}));
    QCOMPARE(urun.text(u"ILACAD"_s), u"çörek otu"_s);
}

void TstData::alphaNullWidthLogicalAutoInc()
{
    TestDb t;
    Table urun(t.db(), u"URUN"_s);
    urun.insert();
    urun.set(u"ILACAD"_s, u"ÇOK UZUN BİR ÜRÜN ADI KI ALANA SIĞMAYACAK KADAR UZUN"_s);
    urun.set(u"ILACKOD"_s, QString());
    urun.set(u"YER"_s, u"A-01"_s);
    urun.post();
    const qint64 first = urun.integer(u"ILACNO"_s);
    QVERIFY(first > 0);
    QCOMPARE(urun.text(u"ILACAD"_s), u"ÇOK UZUN BİR ÜRÜN ADI KI ALANA SIĞMA"_s);
    QCOMPARE(urun.text(u"ILACAD"_s).size(), 36);
    QCOMPARE(urun.text(u"ILACKOD"_s), QString());
    QVERIFY(urun.isNull(u"ILACKOD"_s));
    QCOMPARE(Sql::scalar(t.db(), u"SELECT COUNT(*) FROM URUN WHERE ILACKOD IS NULL"_s).toInt(), 1);
    urun.edit();
    urun.set(u"YER"_s, u""_s);
    urun.post();
    QCOMPARE(Sql::scalar(t.db(), u"SELECT COUNT(*) FROM URUN WHERE YER IS NULL"_s).toInt(), 1);
    urun.insert();
    urun.set(u"ILACAD"_s, u"İKİNCİ"_s);
    urun.post();
    QCOMPARE(urun.integer(u"ILACNO"_s), first + 1);
    // A required field left empty is refused with a message.
    urun.insert();
    QVERIFY_THROWS_EXCEPTION(DbError, urun.post());
    urun.cancel();
    // Null Logical reads as false.
    Table fat(t.db(), u"FATURA"_s);
    fat.insert();
    fat.set(u"FATNO"_s, 1);
    fat.post();
    QVERIFY(fat.isNull(u"KES"_s));
    QCOMPARE(fat.boolean(u"KES"_s), false);
    fat.edit();
    fat.set(u"KES"_s, true);
    fat.post();
    QCOMPARE(fat.boolean(u"KES"_s), true);
    // Writing outside the edit state is an error, not a silent change.
    QVERIFY_THROWS_EXCEPTION(DbError, fat.set(u"NET"_s, 5));
}

void TstData::datesAndTimestamps()
{
    TestDb t;
    Table hrk(t.db(), u"URUNHRK"_s);
    const QDateTime stamp(QDate(2026, 3, 4), QTime(13, 14, 15, 678));
    hrk.insert();
    hrk.set(u"ILACNO"_s, 1);
    hrk.set(u"GCTARIH"_s, stamp);
    hrk.set(u"ALSATNO"_s, 5);
    hrk.set(u"SIRANO"_s, 1);
    hrk.post();
    QCOMPARE(hrk.timestamp(u"GCTARIH"_s), stamp);
    Table urun(t.db(), u"URUN"_s);
    urun.insert();
    urun.set(u"ILACAD"_s, u"X"_s);
    urun.set(u"MIAD"_s, stamp);  // a date keeps no time of day
    urun.post();
    QCOMPARE(urun.date(u"MIAD"_s), QDate(2026, 3, 4));
    QCOMPARE(Sql::scalar(t.db(), u"SELECT MIAD FROM URUN"_s).toString(), u"2026-03-04"_s);
    // Ranges over date-time fields: the whole last day counts.
    Sql q(t.db(), u"SELECT COUNT(*) FROM URUNHRK WHERE GCTARIH >= :a AND GCTARIH <= :b"_s);
    q.bind(u"a"_s, QDateTime(QDate(2026, 3, 4), QTime(0, 0))).bind(u"b"_s, QDateTime(QDate(2026, 3, 4), QTime(23, 59, 59, 999)));
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.integer(0), 1);
}

void TstData::keyRangesFindKeyAndDelete()
{
    TestDb t;
    Table sat(t.db(), u"SATIS.DB"_s);
    for (int no = 1; no <= 3; ++no)
        for (int line = 1; line <= 4; ++line) {
            sat.insert();
            sat.set(u"SATISNO"_s, no);
            sat.set(u"SIRANOURUN"_s, line);
            sat.set(u"MIKTAR"_s, no * 10 + line);
            sat.post();
        }
    sat.setRange({2}, {2});
    QCOMPARE(sat.recordCount(), 4);
    QList<int> lines;
    do lines << int(sat.integer(u"SIRANOURUN"_s));
    while (sat.next());
    QCOMPARE(lines, (QList<int>{1, 2, 3, 4}));
    QVERIFY(sat.findKey({2, 3}));
    QCOMPARE(sat.integer(u"MIKTAR"_s), 23);
    sat.remove();
    QCOMPARE(sat.integer(u"SIRANOURUN"_s), 4);  // the row after the deleted one
    QCOMPARE(sat.recordCount(), 3);
    sat.cancelRange();
    QCOMPARE(sat.recordCount(), 11);
    QVERIFY(!sat.findKey({7}));
    // Duplicate primary keys are refused.
    sat.insert();
    sat.set(u"SATISNO"_s, 1);
    sat.set(u"SIRANOURUN"_s, 1);
    QVERIFY_THROWS_EXCEPTION(DbError, sat.post());
    sat.cancel();
    // One statement finds the row the cursor's findKey stands on: numeric and Turkish
    // text keys, the first of equal keys, a part of the key, nothing.
    sat.findKey({3, 2});
    QCOMPARE(findKeyRow(t.db(), u"SATIS"_s, QString(), {3, 2}), sat.rowId());
    sat.findKey({3});
    QCOMPARE(findKeyRow(t.db(), u"SATIS"_s, QString(), {3}), sat.rowId());
    QCOMPARE(findKeyRow(t.db(), u"SATIS"_s, QString(), {7}), 0);
    const qint64 first = insertRecord(t.db(), u"HASTA"_s, {{u"HASTADI"_s, u"Şükrü"_s}, {u"HASTASOYAD"_s, u"Işık"_s}});
    insertRecord(t.db(), u"HASTA"_s, {{u"HASTADI"_s, u"Şükrü"_s}, {u"HASTASOYAD"_s, u"Işık"_s}});
    Table h(t.db(), u"HASTA.DB"_s);
    h.setIndex(u"HAS_AD_SOY"_s);
    QVERIFY(h.findKey({u"şükrü"_s, u"IŞIK"_s}));
    QCOMPARE(h.rowId(), first);
    QCOMPARE(findKeyRow(t.db(), u"HASTA"_s, u"HAS_AD_SOY"_s, {u"şükrü"_s, u"IŞIK"_s}), first);
    QCOMPARE(findKeyRow(t.db(), u"HASTA"_s, u"HAS_AD_SOY"_s, {u"Şükrü"_s, u"Isık"_s}), 0);
}

void TstData::navigationOverBlankKeys()
{
    TestDb t;
    addProduct(t.db(), u"B ÜRÜNÜ"_s, 1, 1, u"8690000000002"_s);
    addProduct(t.db(), u"A ÜRÜNÜ"_s, 1, 1);  // no barcode
    addProduct(t.db(), u"C ÜRÜNÜ"_s, 1, 1, u"8690000000001"_s);
    Table urun(t.db(), u"URUN"_s);
    urun.setIndex(u"ILACKODU"_s);
    QStringList order;
    do order << urun.text(u"ILACAD"_s);
    while (urun.next());
    QCOMPARE(order, (QStringList{u"A ÜRÜNÜ"_s, u"C ÜRÜNÜ"_s, u"B ÜRÜNÜ"_s}));
    // Number keys with blanks: blanks first, both directions.
    Sql::run(t.db(), u"UPDATE URUN SET JENERIKNO = 4 WHERE ILACAD = 'B ÜRÜNÜ'"_s);
    urun.setIndex(u"ILACJEN"_s);
    order.clear();
    do order << urun.text(u"ILACAD"_s);
    while (urun.next());
    QCOMPARE(order, (QStringList{u"A ÜRÜNÜ"_s, u"C ÜRÜNÜ"_s, u"B ÜRÜNÜ"_s}));
    QStringList back;
    urun.last();
    do back << urun.text(u"ILACAD"_s);
    while (urun.prior());
    QCOMPARE(back, (QStringList{u"B ÜRÜNÜ"_s, u"C ÜRÜNÜ"_s, u"A ÜRÜNÜ"_s}));
    urun.setRange({4}, {4});
    QCOMPARE(urun.recordCount(), 1);
    QCOMPARE(urun.text(u"ILACAD"_s), u"B ÜRÜNÜ"_s);
}

void TstData::transactionsCommitTogether()
{
    TestDb t;
    try {
        Transaction tx(t.db());
        addProduct(t.db(), u"YARIM KALAN"_s, 1);
        {
            Transaction inner(t.db());
            Sql::run(t.db(), u"UPDATE NEWSATIS SET YENISATISNO = 99"_s);
            inner.commit();
        }
        throw DbError(u"kesinti"_s);
    } catch (const DbError&) {
    }
    QCOMPARE(Sql::scalar(t.db(), u"SELECT COUNT(*) FROM URUN"_s).toInt(), 0);
    QCOMPARE(Sql::scalar(t.db(), u"SELECT YENISATISNO FROM NEWSATIS"_s).toInt(), 1);
    {
        Transaction tx(t.db());
        addProduct(t.db(), u"TAMAM"_s, 1);
        tx.commit();
    }
    QCOMPARE(Sql::scalar(t.db(), u"SELECT COUNT(*) FROM URUN"_s).toInt(), 1);
    // While one connection holds the counter, the other's number is reported as held.
    qputenv("SELVAR_LOCK_WAIT_MS", "100");
    auto other = t.second();
    qunsetenv("SELVAR_LOCK_WAIT_MS");
    Transaction hold(t.db());
    QCOMPARE(takeSaleNumber(t.db()), 1.0);
    QVERIFY_THROWS_EXCEPTION(LockHeld, takeSaleNumber(*other));
}

void TstData::protectedTableNeedsSessionPassword()
{
    TestDb t;
    QVERIFY_THROWS_EXCEPTION(DbError, Table(t.db(), u"USERKIM.db"_s));
    QVERIFY_THROWS_EXCEPTION(DbError, Sql::scalar(t.db(), u"SELECT COUNT(*) FROM userkim"_s));
    t->addPassword(SessionPassword);
    Table users(t.db(), u"USERKIM.db"_s);
    QVERIFY(users.isEmpty());
    t->dropPasswords();
    QVERIFY_THROWS_EXCEPTION(DbError, Table(t.db(), u"USERKIM"_s));
    Table usera(t.db(), u"usera.db"_s);  // the signed-in user's table is open to all
    QVERIFY(usera.hasRow());
}

void TstData::countersAndBookNumbers()
{
    TestDb t;
    QCOMPARE(takeSaleNumber(t.db()), 1.0);
    QCOMPARE(takeSaleNumber(t.db()), 2.0);
    QCOMPARE(Sql::scalar(t.db(), u"SELECT YENISATISNO FROM NEWSATIS"_s).toInt(), 3);
    QCOMPARE(takeInvoiceNumber(t.db()), 1.0);
    QCOMPARE(nextProvisionalBookNumber(u"XX0000041"_s), u"XX0000042"_s);
    QCOMPARE(nextProvisionalBookNumber(u"XX0009999"_s), u"XX0010000"_s);
    QCOMPARE(takeProvisionalBookNumber(t.db()), u"XX0000001"_s);
    QCOMPARE(takeProvisionalBookNumber(t.db()), u"XX0000002"_s);
    QCOMPARE(Sql::scalar(t.db(), u"SELECT RECETEKAYITNO FROM RKAYIT"_s).toString(), u"XX0000003"_s);
    QCOMPARE(nextFinalBookNumber(t.db(), 2026), u"260000001"_s);
    Sql::run(t.db(), u"INSERT INTO RECETE (RKDEFTERNO) VALUES ('260000099'), ('250000500'), ('XX0000007')"_s);
    QCOMPARE(nextFinalBookNumber(t.db(), 2026), u"260000100"_s);
    QCOMPARE(nextFinalBookNumber(t.db(), 2025), u"250000501"_s);
    QCOMPARE(nextFinalBookNumber(t.db(), 2001), u"010000001"_s);
    // A number taken inside a transaction that fails is not used up.
    try {
        Transaction tx(t.db());
        takeSaleNumber(t.db());
        throw DbError(u"x"_s);
    } catch (const DbError&) {
    }
    QCOMPARE(takeSaleNumber(t.db()), 3.0);
}

void TstData::twoProcessesShareACounter()
{
    TestDb t;
    const QString self = QCoreApplication::applicationFilePath();
    QProcess a, b;
    for (QProcess* p : {&a, &b}) p->start(self, {u"--counter-worker"_s, t.path(), u"500"_s});
    QList<qlonglong> all;
    for (QProcess* p : {&a, &b}) {
        QVERIFY(p->waitForFinished(120000));
        QCOMPARE(p->exitCode(), 0);
        const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 500);
        for (const QString& l : lines) all << l.toLongLong();
    }
    const QSet<qlonglong> unique(all.begin(), all.end());
    QCOMPARE(unique.size(), 1000);
    QCOMPARE(Sql::scalar(t.db(), u"SELECT YENISATISNO FROM NEWSATIS"_s).toLongLong(), 1001LL);
}

void TstData::balancesStockAndLog()
{
    TestDb t;
    Sql::run(t.db(), u"INSERT INTO HASTA (HASTADI, BORC) VALUES ('Ayşe', 100)"_s);
    Sql::run(t.db(), u"INSERT INTO KRMLAR (KOD, BORC) VALUES ('123A', 50)"_s);
    changeAccountDebt(t.db(), u"1"_s, 25);
    changeAccountDebt(t.db(), u"123A"_s, -20);
    QCOMPARE(Sql::scalar(t.db(), u"SELECT BORC FROM HASTA WHERE HASTANO = 1"_s).toDouble(), 125.0);
    QCOMPARE(Sql::scalar(t.db(), u"SELECT BORC FROM KRMLAR WHERE KOD = '123A'"_s).toDouble(), 30.0);
    // Two connections changing the same balance both count.
    auto other = t.second();
    changeAccountDebt(*other, u"1"_s, 5);
    changeAccountDebt(t.db(), u"1"_s, 5);
    QCOMPARE(Sql::scalar(t.db(), u"SELECT BORC FROM HASTA WHERE HASTANO = 1"_s).toDouble(), 135.0);

    const qint64 p = addProduct(t.db(), u"PAROL"_s, 1000, 10);
    const QDateTime when(QDate(2026, 5, 1), QTime(10, 0, 0, 5));
    recordStockMovement(t.db(), {p, when, 7, 1, std::nullopt, std::nullopt, 3.0, 1000.0});
    QCOMPARE(Sql::scalar(t.db(), u"SELECT MIKTAR FROM URUN"_s).toInt(), 7);
    QCOMPARE(Sql::scalar(t.db(), u"SELECT CIKMIK FROM URUNHRK WHERE ALSATNO = 7"_s).toInt(), 3);
    QVERIFY(Sql::scalar(t.db(), u"SELECT GIRMIK FROM URUNHRK"_s).isNull());
    QVERIFY(productHasMovements(t.db(), p));
    QCOMPARE(deleteStockMovements(t.db(), p, when, 7), 1);
    QVERIFY(!productHasMovements(t.db(), p));

    appendOperationLog(t.db(), when, withUser(u"Prg.Giriş"_s, u"ECZACI"_s), u"Prg. Giriş"_s);
    appendOperationLog(t.db(), when, u"Programdan Çıkış"_s, u"Prg. Çıkış"_s, 12.0, 3.5);
    Sql log(t.db(), u"SELECT ACIKLA, ISLETIPI, ISLETNO, TUTAR FROM PROSES ORDER BY rowid"_s);
    log.exec();
    QVERIFY(log.next());
    QCOMPARE(log.text(0), u"Prg.Giriş-ECZACI"_s);
    QVERIFY(log.isNull(2));
    QVERIFY(log.next());
    QCOMPARE(log.text(1), u"Prg. Çıkış"_s);
    QCOMPARE(log.number(3), 3.5);
}

void TstData::copyQueryRowsIntoTable()
{
    TestDb t;
    Sql::run(t.db(), u"INSERT INTO RECETE (RKDEFTERNO, SATISNO, NET, KURUMKOD) VALUES ('XX1', 5, 100, 'SSK'), ('XX2', 6, 200, 'SSK')"_s);
    Sql::run(t.db(), u"INSERT INTO RECSSK (SATISNO, SICILNO, RS_AD) VALUES (5, '123', 'Ali'), (6, '456', 'Veli')"_s);
    Sql::run(t.db(), u"INSERT INTO FATSSK (SATISNO) VALUES (99)"_s);
    Sql q(t.db(), u"SELECT * FROM RECETE, RECSSK WHERE RECSSK.SATISNO = RECETE.SATISNO ORDER BY RECETE.SATISNO"_s);
    q.exec();
    QCOMPARE(copyRows(q, t.db(), u"FATSSK.DB"_s, true), 2);
    Sql check(t.db(), u"SELECT SATISNO, NET, RS_AD, SICILNO FROM FATSSK ORDER BY SATISNO"_s);
    check.exec();
    QVERIFY(check.next());
    QCOMPARE(check.number(0), 5.0);
    QCOMPARE(check.number(1), 100.0);
    QCOMPARE(check.text(2), u"Ali"_s);
    QVERIFY(check.next());
    QCOMPARE(check.text(3), u"456"_s);
    QVERIFY(!check.next());
}

void TstData::demoDatabase()
{
    TestDb t(true);
    Database& db = t.db();
    QVERIFY(Sql::scalar(db, u"SELECT COUNT(*) FROM URUN"_s).toInt() >= 300);
    QVERIFY(Sql::scalar(db, u"SELECT COUNT(*) FROM URUN WHERE ILACKOD IS NULL"_s).toInt() > 0);
    QCOMPARE(Sql::scalar(db, u"SELECT COUNT(*) FROM URUN WHERE ILACKOD IS NOT NULL AND length(ILACKOD) <> 13"_s).toInt(), 0);
    QCOMPARE(Sql::scalar(db, u"SELECT COUNT(DISTINCT RECETEKOD) FROM URUN"_s).toInt(), 12);
    QCOMPARE(Sql::scalar(db, u"SELECT COUNT(DISTINCT ALISTIP) FROM URUN"_s).toInt(), 9);
    QVERIFY(Sql::scalar(db, u"SELECT COUNT(*) FROM URUN WHERE MIAD < '2026-12-09'"_s).toInt() > 0);
    QVERIFY(Sql::scalar(db, u"SELECT COUNT(*) FROM URUN WHERE MIAD >= '2026-12-09' AND MIAD <= '2027-02-10'"_s).toInt() > 0);
    QVERIFY(Sql::scalar(db, u"SELECT COUNT(DISTINCT ILACNO) FROM URFAYAR"_s).toInt() >= 50);
    QVERIFY(Sql::scalar(db, u"SELECT COUNT(*) FROM KRMLAR WHERE ILACLARDAKURUM IS NOT NULL AND ITHALEMEKLI IS NOT NULL"_s).toInt() >= 5);
    QCOMPARE(Sql::scalar(db, u"SELECT COUNT(*) FROM KRMLAR WHERE HSP_ISKON = '1'"_s).toInt(), 1);
    QVERIFY(Sql::scalar(db, u"SELECT COUNT(*) FROM HASTA"_s).toInt() >= 30);
    QVERIFY(Sql::scalar(db, u"SELECT COUNT(*) FROM DR"_s).toInt() >= 10);
    QCOMPARE(Sql::scalar(db, u"SELECT EADI FROM EKIM"_s).toString(), u"PAPATYA ECZANESİ"_s);
    QVERIFY(!Sql::scalar(db, u"SELECT HATIRLA FROM EKIM"_s).isNull());
    QVERIFY(!Sql::scalar(db, u"SELECT OZEL FROM EKIM"_s).isNull());
    db.addPassword(SessionPassword);
    // The demo password is kept only as its hash.
    const QString hash = Sql::scalar(db, u"SELECT SIFRESI FROM USERKIM WHERE KULLANICI = :u"_s,
                                     {{u"u"_s, QString::fromLatin1(DemoUser)}}).toString();
    QVERIFY(isPasswordHash(hash));
    QVERIFY(passwordMatches(hash, QString::fromLatin1(DemoPassword)));
    QVERIFY(!passwordMatches(hash, QString::fromLatin1(DemoPassword).toUpper()));
    db.dropPasswords();
    // Stock and movements agree: every product's stock moved only with its movements.
    QCOMPARE(Sql::scalar(db, u"SELECT COUNT(*) FROM SATIS s WHERE NOT EXISTS (SELECT 1 FROM URUNHRK h WHERE "
                             u"h.ILACNO = s.ILACNO AND h.ALSATNO = s.SATISNO AND h.GCTARIH = s.SATARIH)"_s).toInt(), 0);
    QCOMPARE(Sql::scalar(db, u"SELECT YENISATISNO FROM NEWSATIS"_s).toInt(),
             Sql::scalar(db, u"SELECT MAX(SATISNO) + 1 FROM SATIS"_s).toInt());
    // The same day gives the same database.
    TestDb again(true);
    auto products = [](Database& from) {
        QStringList r;
        Sql q(from, u"SELECT ILACAD, FIYAT, ILACKOD FROM URUN ORDER BY ILACNO"_s);
        q.exec();
        while (q.next()) r << q.text(0) + u'|' + QString::number(q.number(1)) + u'|' + q.text(2);
        return r;
    };
    QCOMPARE(products(again.db()), products(db));
}

namespace {
// Names that try every rule of the key order: dotted and dotless i in both cases, the
// Turkish letters, circumflexed vowels, digits, blanks and hyphens.
const QStringList kTrickyNames{u"ılık"_s, u"ilk"_s, u"IRMAK"_s, u"İNCİ"_s, u"ıhlamur"_s, u"İĞNE"_s, u"çam"_s,
                               u"CAM"_s, u"ÇAY"_s, u"CZ"_s, u"Ğ"_s, u"GÜL"_s, u"10 MG"_s, u"2 MG"_s, u"1-A"_s,
                               u"A-B"_s, u"A B"_s, u"AB"_s, u"âşık"_s, u"ASIK"_s, u"îmaj"_s, u"ÛMİT"_s,
                               u"UMUT"_s, u"Öz"_s, u"oz"_s, u"ŞU"_s, u"su"_s, u"ÜZÜM"_s, u"uzun"_s, u"Z"_s,
                               u"IŞIK"_s, u"İŞLEM"_s};
const QStringList kTrickyOrder{u"1-A"_s, u"10 MG"_s, u"2 MG"_s, u"A B"_s, u"A-B"_s, u"AB"_s, u"ASIK"_s,
                               u"âşık"_s, u"CAM"_s, u"CZ"_s, u"çam"_s, u"ÇAY"_s, u"GÜL"_s, u"Ğ"_s,
                               u"ıhlamur"_s, u"ılık"_s, u"IRMAK"_s, u"IŞIK"_s, u"İĞNE"_s, u"ilk"_s, u"îmaj"_s,
                               u"İNCİ"_s, u"İŞLEM"_s, u"oz"_s, u"Öz"_s, u"su"_s, u"ŞU"_s, u"ÛMİT"_s, u"UMUT"_s,
                               u"uzun"_s, u"ÜZÜM"_s, u"Z"_s};

// The order of the tricky names on a database, and where three nearest searches land.
QStringList trickyOrderOn(Database& db, QStringList* landings)
{
    for (const QString& n : kTrickyNames) addProduct(db, n, 1);
    Table urun(db, u"URUN"_s);
    urun.setIndex(u"ILACADI"_s);
    const QStringList order = names(urun);
    for (const QString& typed : {u"IŞ"_s, u"iş"_s, u"Ç"_s}) {
        urun.findNearest({typed});
        *landings << urun.text(u"ILACAD"_s);
    }
    return order;
}

QString serverDatabaseUrl(const QString& dbName)
{
    QString url = qEnvironmentVariable("SELVAR_TEST_PG");
    const int slash = url.indexOf(u'/', url.indexOf(u"://"_s) + 3);
    const int query = url.indexOf(u'?');
    return url.left(slash + 1) + dbName + (query >= 0 ? url.mid(query) : QString());
}
}  // namespace

void TstData::trickyNamesSortAlikeOnEveryEngine()
{
    // Both engines' runs compare against the same list: the order is identical.
    TestDb t;
    QStringList landings;
    QCOMPARE(trickyOrderOn(t.db(), &landings), kTrickyOrder);
    QCOMPARE(landings, (QStringList{u"IŞIK"_s, u"İŞLEM"_s, u"çam"_s}));
    Table urun(t.db(), u"URUN"_s);
    urun.setIndex(u"ILACADI"_s);
    QStringList back;
    QVERIFY(urun.last());
    do back.prepend(urun.text(u"ILACAD"_s));
    while (urun.prior());
    QCOMPARE(back, kTrickyOrder);
}

void TstData::serverLocaleDoesNotChangeTheOrder()
{
    if (!onPostgres()) QSKIP("a server's locale exists on PostgreSQL only");
    TestDb t;
    // Databases made with a Turkish, an American and the plain C collation order alike.
    const QStringList setups{u"LOCALE_PROVIDER icu ICU_LOCALE 'tr-TR' LOCALE 'C.UTF-8'"_s,
                             u"LOCALE_PROVIDER icu ICU_LOCALE 'en-US' LOCALE 'C.UTF-8'"_s, u"LOCALE 'C'"_s};
    for (int i = 0; i < setups.size(); ++i) {
        const QString name = u"selvar_locale_"_s + QString::number(QCoreApplication::applicationPid()) + u'_' + QString::number(i);
        t->execute(u"CREATE DATABASE "_s + name + u" TEMPLATE template0 ENCODING 'UTF8' "_s + setups[i]);
        {
            Database db(AliasConfig::fromLocation(serverDatabaseUrl(name)));
            db.createSchema();
            QStringList landings;
            QCOMPARE(trickyOrderOn(db, &landings), kTrickyOrder);
            QCOMPARE(landings, (QStringList{u"IŞIK"_s, u"İŞLEM"_s, u"çam"_s}));
        }
        t->execute(u"DROP DATABASE "_s + name + u" WITH (FORCE)"_s);
    }
}

void TstData::copyBetweenEnginesAndBack()
{
    // The demo pharmacy on this run's engine goes into a SQLite file (the other engine on
    // a PostgreSQL run) and back into a new database of this run's engine.
    TestDb source(true);
    Sql::run(source.db(), u"INSERT INTO PROSES (TARIH, ACIKLA, ISLETIPI) VALUES (:t, 'Prg.Giriş-ECZACI', 'Prg. Giriş')"_s,
             {{u"t"_s, QDateTime(QDate(2026, 12, 9), QTime(8, 1, 2, 345))}});
    QTemporaryDir dir;
    Database file(AliasConfig::forSqliteFile(dir.path() + u"/kopya.sqlite"_s));
    QStringList tables;
    const CopyReport there = copyDatabase(source.db(), file, false, [&](const QString& n) { tables << n; });
    QVERIFY2(there.ok(), qPrintable(there.lines().join(u'\n')));
    QVERIFY(tables.contains(u"URUN"_s) && tables.contains(u"USERKIM"_s) && !tables.contains(u"SATEMP"_s));
    QCOMPARE(there.lines().last(), u"41 tablo, "_s + QString::number(std::accumulate(there.tables.begin(), there.tables.end(), qint64(0),
                                                                             [](qint64 s, const TableCheck& c) { return s + c.targetRows; }))
                                       + u" satır kopyalandı ve doğrulandı."_s);
    const auto urun = std::find_if(there.tables.begin(), there.tables.end(), [](const TableCheck& c) { return c.table == u"URUN"_s; });
    QCOMPARE(urun->targetRows, Sql::scalar(source.db(), u"SELECT COUNT(*) FROM URUN"_s).toLongLong());
    // A database that holds data is not written over unless asked.
    try {
        copyDatabase(source.db(), file, false);
        QFAIL("copied over a database with data");
    } catch (const DbError& e) {
        QVERIFY2(e.message().startsWith(u"Hedef veritabanında kayıt var (URUN"_s), qPrintable(e.message()));
        QVERIFY(e.message().endsWith(u"üzerine yazmak için --replace verin."_s));
    }
    QVERIFY(copyDatabase(source.db(), file, true).ok());

    TestDb back;
    QVERIFY(copyDatabase(file, back.db(), false).ok());
    for (const TableCheck& c : compareDatabases(source.db(), back.db())) QVERIFY2(c.ok(), qPrintable(c.table));
    QCOMPARE(Sql::scalar(back.db(), u"SELECT TARIH FROM PROSES"_s).toString(), u"2026-12-09 08:01:02.345"_s);
    // Counters and AutoInc keys go on where the source stopped.
    QCOMPARE(takeSaleNumber(back.db()), takeSaleNumber(source.db()));
    const qint64 next = addProduct(back.db(), u"YENİ ÜRÜN"_s, 1);
    QCOMPARE(next, Sql::scalar(source.db(), u"SELECT MAX(ILACNO) FROM URUN"_s).toLongLong() + 1);
}

void TstData::serverAddressesKeepPasswordsOut()
{
    const AliasConfig a = AliasConfig::fromLocation(
        u"postgresql://eczane:gizli%40123@192.168.1.10:5433/selvar?sslmode=require&schema=ecz"_s);
    QCOMPARE(int(a.engine), int(AliasConfig::Engine::PostgreSql));
    QCOMPARE(a.server.host, u"192.168.1.10"_s);
    QCOMPARE(a.server.port, 5433);
    QCOMPARE(a.server.user, u"eczane"_s);
    QCOMPARE(a.server.password, u"gizli@123"_s);
    QCOMPARE(a.server.database, u"selvar"_s);
    QCOMPARE(a.server.schema, u"ecz"_s);
    QCOMPARE(a.server.option(u"sslmode"_s), u"require"_s);
    QCOMPARE(a.displayName(), u"postgresql://eczane:***@192.168.1.10:5433/selvar?sslmode=require&schema=ecz"_s);
    QCOMPARE(withoutPassword(u"postgres://u@h/d?password=x&port=1"_s), u"postgres://u@h/d?password=***&port=1"_s);
    // A socket directory, written either way.
    QCOMPARE(AliasConfig::fromLocation(u"postgresql://postgres@%2Fvar%2Frun%2Fpostgresql/ecz"_s).server.host,
             u"/var/run/postgresql"_s);
    QCOMPARE(AliasConfig::fromLocation(u"postgresql:///ecz?host=/tmp/pg&port=5439"_s).server.port, 5439);
    QVERIFY_THROWS_EXCEPTION(DbError, AliasConfig::fromLocation(u"postgresql://h:70000/ecz"_s));
    QVERIFY_THROWS_EXCEPTION(DbError, AliasConfig::fromLocation(u"postgresql://h/"_s));
    QVERIFY_THROWS_EXCEPTION(DbError, AliasConfig::fromLocation(u"postgresql://h/ecz?options=a;b"_s));
    // A server that does not answer: the message names the address, never the password.
    try {
        Database db(AliasConfig::fromLocation(u"postgresql://eczane:sirrimiz@127.0.0.1:1/selvar?connect_timeout=2"_s));
        QFAIL("connected to nothing");
    } catch (const DbError& e) {
        QVERIFY2(e.message().startsWith(u"Veritabanı açılamadı (postgresql://eczane:***@127.0.0.1:1/selvar"_s),
                 qPrintable(e.message()));
        QVERIFY(!e.message().contains(u"sirrimiz"_s));
    }
    // The alias file that holds a password is readable by its owner only.
    QTemporaryDir dir;
    qputenv("SELVAR_ALIAS_FILE", (dir.path() + u"/aliases.ini"_s).toLocal8Bit());
    AliasConfig::store(u"ECZ"_s, u"postgresql://eczane:sirrimiz@sunucu/selvar"_s, dir.path() + u"/dosyalar"_s);
    const QFile::Permissions perms = QFile::permissions(dir.path() + u"/aliases.ini"_s);
    QCOMPARE(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
    const AliasConfig stored = AliasConfig::resolve();
    qunsetenv("SELVAR_ALIAS_FILE");
    QCOMPARE(stored.server.password, u"sirrimiz"_s);
    QCOMPARE(stored.filesDir, dir.path() + u"/dosyalar"_s);
}

void TstData::serverFailuresAreClassified()
{
    const auto pg = makeDialect(AliasConfig::Engine::PostgreSql);
    auto kind = [&](const QString& state, QSqlError::ErrorType type = QSqlError::StatementError, const QString& text = {}) {
        return int(pg->classify(QSqlError(QString(), text, type, state)));
    };
    QCOMPARE(kind(u"55P03"_s), int(FailureKind::LockHeld));
    QCOMPARE(kind(u"23505"_s), int(FailureKind::KeyViolation));
    QCOMPARE(kind(u"40P01"_s), int(FailureKind::WriteConflict));
    QCOMPARE(kind(u"40001"_s), int(FailureKind::WriteConflict));
    QCOMPARE(kind(u"57P01"_s), int(FailureKind::ConnectionLost));
    QCOMPARE(kind(u"08006"_s), int(FailureKind::ConnectionLost));
    QCOMPARE(kind(QString(), QSqlError::StatementError, u"server closed the connection unexpectedly"_s),
             int(FailureKind::ConnectionLost));
    QCOMPARE(kind(u"42601"_s), int(FailureKind::Other));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QString::fromLatin1(argv[1]) == u"--counter-worker"_s)
        return counterWorker(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]).toInt());
    TstData t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_data.moc"
