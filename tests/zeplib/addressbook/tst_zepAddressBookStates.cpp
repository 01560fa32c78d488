// The state and province table (against ISO 3166-2 of Debian's iso-codes),
// the state-name lookup and the zip test.
#include "zwtest.h"

#include "../device/devicetestsupport.h"
#include "zepAddressBook.h"
#include "zepUtility.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const char *const kIsoFile = "/usr/share/iso-codes/json/iso_3166-2.json";

// Lower case without accents ("Nuevo León" -> "nuevo leon").
QString folded(const QString &text)
{
    QString out;
    // Form D splits an accented letter into its base letter and a combining mark, so ó becomes o
    // plus U+0301. Dropping the non-spacing marks then leaves the plain letter.
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    }
    return out.trimmed().toLower();
}
} // namespace

class TestZepAddressBookStates : public QObject
{
    Q_OBJECT

private slots:
    void abreviate_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Texas") << "Texas" << "TX";
        QTest::newRow("texas") << "texas" << "TX";
        QTest::newRow("TEXAS with blanks") << "  TEXAS \t" << "TX";
        QTest::newRow("code TX unchanged") << "TX" << "TX";
        // Only state names are looked up, not codes. A text without a match comes back as it was
        // given, so tx is not raised to TX.
        QTest::newRow("tx stays lower") << "tx" << "tx";
        // The lookup drops letters outside ASCII instead of folding them, so this name is compared
        // as "so paulo".
        QTest::newRow("Sao Paulo, tilde dropped") << QString::fromUtf8("S\xc3\xa3o Paulo") << "SP";
        QTest::newRow("Paraiba, accent dropped") << QString::fromUtf8("Para\xc3\xad" "ba") << "PB";
        QTest::newRow("Rondonia") << QString::fromUtf8("Rond\xc3\xb4nia") << "RO";
        QTest::newRow("Quebec with accent") << QString::fromUtf8("Qu\xc3\xa9" "bec") << "QC";
        // The accented name loses its é and is compared as "qubec". The plain spelling keeps its
        // e, finds no row and comes back unchanged.
        QTest::newRow("Quebec without accent") << "Quebec" << "Quebec";
        // The table's Mexican names are plain ASCII: an accent loses the letter.
        QTest::newRow("Nuevo Leon with accent") << QString::fromUtf8("Nuevo Le\xc3\xb3n")
                                                << QString::fromUtf8("Nuevo Le\xc3\xb3n");
        QTest::newRow("Nuevo Leon") << "Nuevo Leon" << "NLE";
        QTest::newRow("Tlaxcala") << "Tlaxcala" << "TLA";
        QTest::newRow("Distrito Federal, Mexican row first") << "Distrito Federal" << "DIF";
        QTest::newRow("Baja California") << "Baja California" << "BCN";
        // The whole name has to match: the shorter Baja California must not answer for this one,
        // nor this one for it.
        QTest::newRow("Baja California Sur") << "baja california sur" << "BCS";
        QTest::newRow("prefix only") << "Baja" << "Baja";
        QTest::newRow("Mexico the state") << "Mexico" << "MEX";
        QTest::newRow("New Mexico") << "New Mexico" << "NM";
        QTest::newRow("Virgin Island") << "Virgin Island" << "VI";
        QTest::newRow("Yukon alone") << "Yukon" << "Yukon";
        QTest::newRow("empty") << "" << "";
        // Blanks are trimmed for the comparison only. With no match the caller gets back the
        // original text, blanks included.
        QTest::newRow("blanks unchanged") << "   " << "   ";
        // Blanks inside a name are not merged, so two of them are enough to miss the row.
        QTest::newRow("two blanks between words") << "New  York" << "New  York";
        QTest::newRow("unknown keeps case and blanks") << " Bavaria " << " Bavaria ";
    }

    void abreviate()
    {
        QFETCH(QString, state);
        QFETCH(QString, expected);
        zepAddressBook book;
        QCOMPARE(book.abreviateState(state), expected);
    }

    // One name can give only one code, so this passes only while no two rows with different codes
    // answer to the same name.
    void everyRowFindsItsCode()
    {
        zepAddressBook book;
        for (const zepAddressBook::StateRow &row : zepAddressBook::stateTable()) {
            const QString name = QString::fromUtf8(row.name);
            QCOMPARE(book.abreviateState(name), QString::fromLatin1(row.code));
            // Upper case also changes accented letters, such as ã to Ã. Both forms are dropped
            // from the key, so the row is still found.
            QCOMPARE(book.abreviateState(name.toUpper()), QString::fromLatin1(row.code));
        }
    }

    void tableOrder()
    {
        const QList<zepAddressBook::StateRow> &rows = zepAddressBook::stateTable();
        // The sum of the four country counts checked below: 32 + 13 + 53 + 25.
        QCOMPARE(rows.size(), 123);
        QStringList countries;
        QMap<QString, int> perCountry;
        for (const zepAddressBook::StateRow &row : rows) {
            const QString country = QString::fromLatin1(row.country);
            // A country is added at each change from one row to the next. If its rows were split
            // into two blocks it would be listed twice, and the comparison with the four countries
            // would fail.
            if (countries.isEmpty() || countries.last() != country)
                countries << country;
            ++perCountry[country];
        }
        QCOMPARE(countries, (QStringList{"MX", "CA", "US", "BR"}));
        QCOMPARE(perCountry.value("MX"), 32);
        QCOMPARE(perCountry.value("CA"), 13);
        QCOMPARE(perCountry.value("US"), 53);
        QCOMPARE(perCountry.value("BR"), 25);
        QCOMPARE(QByteArray(rows.at(0).name), QByteArray("aguascalientes"));
        // The two trailing blanks belong to the stored name. It is compared as raw bytes here,
        // while the lookup has to trim it.
        QCOMPARE(QByteArray(rows.at(28).name), QByteArray("tlaxcala  "));
        // The Mexican and Canadian rows come first, so index 45 is the first row of the United
        // States.
        QCOMPARE(QByteArray(rows.at(32 + 13).name), QByteArray("alabama"));
        QCOMPARE(QByteArray(rows.last().name), QByteArray("tocantins"));
        // No two rows of one country share a key, so only the country order
        // decides between rows.
        QSet<QString> keys;
        for (const zepAddressBook::StateRow &row : rows) {
            const QString key = QString::fromLatin1(row.country) + '/'
                                + zepAddressBook::stateKey(QString::fromUtf8(row.name));
            QVERIFY2(!keys.contains(key), qPrintable(key));
            keys.insert(key);
        }
    }

    void codesAgainstIso()
    {
        QFile file(QString::fromLatin1(kIsoFile));
        // A missing list fails the test instead of skipping it, so the codes cannot go unchecked
        // unnoticed.
        QVERIFY2(file.open(QIODevice::ReadOnly), "iso-codes is missing (tools/deps.sh installs it)");
        const QJsonArray all = QJsonDocument::fromJson(file.readAll()).object().value("3166-2").toArray();
        QVERIFY(!all.isEmpty());
        QHash<QString, QString> isoNames;
        for (const QJsonValue &value : all)
            isoNames.insert(value["code"].toString(), value["name"].toString());

        // ISO renamed the Mexican capital's subdivision; the device tables
        // keep the old code.
        const QHash<QString, QString> exceptions = {{"MX-DIF", "MX-CMX"}};
        for (const zepAddressBook::StateRow &row : zepAddressBook::stateTable()) {
            const QString code = QStringLiteral("%1-%2").arg(QLatin1String(row.country), QLatin1String(row.code));
            const QString name = QString::fromUtf8(row.name).trimmed();
            if (exceptions.contains(code)) {
                // An exception has to stay justified: the test fails if the list holds the old
                // code again, or if it lacks the new one.
                QVERIFY2(!isoNames.contains(code), qPrintable(code + " is back in ISO"));
                QVERIFY2(isoNames.contains(exceptions.value(code)), qPrintable(code));
                continue;
            }
            // Has to come before the names are compared. An unknown code would give an empty ISO
            // name, and any text starts with an empty one, so the comparison would pass.
            QVERIFY2(isoNames.contains(code), qPrintable(code + " is no ISO 3166-2 code"));
            // The code must name the row's state: one name starts the other
            // (Yukon Territory / Yukon, Coahuila / Coahuila de Zaragoza),
            // accents folded or, as the Brazilian rows were made, dropped.
            const QString iso = isoNames.value(code);
            const QString a = folded(name);
            const QString b = folded(iso);
            // The third form follows the dropped accents: Paraíba becomes "paraba", which is
            // compared with the key of the table's name.
            const QString c = zepUtility::stripNonAscii(iso).toLower();
            QVERIFY2(b.startsWith(a) || a.startsWith(b) || c.startsWith(zepAddressBook::stateKey(name)),
                     qPrintable(QStringLiteral("%1 is %2, not %3").arg(code, iso, name)));
        }
    }

    void traced()
    {
        QTemporaryDir dir;
        devtest::useProgramDir(dir);
        zepAddressBook book;
        // A spy records only what is emitted after it is connected, so it has to exist before the
        // first lookup.
        QSignalSpy spy(&book, &zepBase::log);
        book.abreviateState(QStringLiteral(" Texas"));
        book.abreviateState(QStringLiteral("Bavaria"));
        const QStringList lines = devtest::bodies(spy);
        // The bytes are logged in hex: 20 is the leading blank and 54 65 78 61 73 is Texas. The
        // lower-case line starts at 74, so the blank is gone by then.
        QVERIFY2(lines.contains(">abreviateState-Original-ByteArray=205465786173"), qPrintable(lines.join('\n')));
        QVERIFY(lines.contains(">abreviateState-Lowercase-ByteArray=7465786173"));
        QVERIFY(lines.contains(">abreviateState-Return=abreviatedState:TX"));
        QVERIFY(lines.contains(">abreviateState-Return=Original Name:Bavaria"));
        devtest::useProgramDir(dir, false);
    }

    void zipCode_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("zip");
        QTest::newRow("five digits") << "92008" << true;
        QTest::newRow("Canadian half") << "K1A" << true;
        // One ASCII digit at any place is enough. The test looks neither at the length nor at the
        // form of a zip code.
        QTest::newRow("digit at the end") << "Suite9" << true;
        QTest::newRow("zip plus four") << "92008-1234" << true;
        QTest::newRow("state code") << "CA" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("hyphen") << "-" << false;
        // These are U+0661 and U+0662, which QChar::isDigit accepts as digits. They have to be
        // refused here, so only 0 to 9 may count.
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("\xd9\xa1\xd9\xa2") << false;
        QTest::newRow("full-width digit") << QString::fromUtf8("\xef\xbc\x91") << false;
    }

    void zipCode()
    {
        QFETCH(QString, word);
        QFETCH(bool, zip);
        QCOMPARE(zepAddressBook::isZipCode(word), zip);
    }
};

ZW_TEST(TestZepAddressBookStates)
#include "tst_zepAddressBookStates.moc"
