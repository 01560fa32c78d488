// The device map list: rewritten files compared byte for byte with the
// expected text and checked by xmllint, the matching rules of insert and
// delete, damaged or foreign files refused, and rewrites that replace the
// file instead of truncating it.
#include "zwtest.h"

#include "zepDeviceFile.h"
#include "zepMapLoad.h"
#include "zepXmlGuard.h"
#include "ziptestsupport.h"
#include "zwencodings.h"

#include <QTemporaryDir>

using namespace ziptest;

namespace {

// The entries differ on purpose: the second has its attributes in the other order, the third has a
// space in its name. The blank line and the escaped ampersand in the footer show what a rewrite
// does to text outside the list.
const QByteArray kList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<mapload>\n"
    "    <version>2</version>\n"
    "\n"
    "    <mapfilelist>\n"
    "        <mapfile name=\"EU_MAP\" type=\"detailed_map\"/>\n"
    "        <mapfile type=\"base\" name=\"us_base\"/>\n"
    "        <mapfile name=\"Europe POI\" type=\"poi\"/>\n"
    "    </mapfilelist>\n"
    "    <footer note=\"a &amp; b\"/>\n"
    "</mapload>\n";

// The text around the list after reading kList: blank lines folded.
QByteArray around(const QByteArray &list)
{
    // The four spaces before the list are the file's own indentation. The list passed in ends with
    // its own line end, so the one added here leaves a blank line before the footer.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mapload>\n"
           "    <version>2</version>\n"
           "    " + list + "\n"
           "    <footer note=\"a &amp; b\"/>\n"
           "</mapload>\n";
}

// The name goes before the type whatever order the file had, so us_base comes back with its
// attributes swapped. The arguments are pasted as they are; a caller has to pass the escaped form,
// such as "A&amp;B".
QByteArray entry(const char *name, const char *type)
{
    return QByteArray("            <mapfile name=\"") + name + "\" type=\"" + type + "\"/>\n";
}

// The start tag has no indentation here because the text before it in the file supplies that. The
// end tag gets eight spaces however deep the list stood.
QByteArray block(const QByteArray &entries)
{
    return "<mapfilelist>\n" + entries + "        </mapfilelist>\n";
}

// The data rows carry these values as int, and rewrite() casts them back.
enum Op { Insert, DeleteName, DeleteType };

// Only an insert uses b. The result tells whether the change succeeded, not whether it altered
// anything: a delete without a match also returns true.
bool apply(zepMapLoad &maps, Op op, const QString &a, const QString &b)
{
    switch (op) {
    case Insert: return maps.insertMapName(a, b);
    case DeleteName: return maps.deleteMapName(a);
    case DeleteType: return maps.deleteMapType(a);
    }
    // Reached only with a value outside the enum; the false then fails the row.
    return false;
}

} // namespace

// insertMapName, deleteMapName and deleteMapType write the file themselves, so the tests look at
// the file right after the call without a separate save. A successful readMapList has to come
// first, because it supplies the path and the text around the list.
class TestZepMapLoad : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every test function and every data row, so each starts with an
    // empty folder. The path is set again each time because failedWrite() points it elsewhere.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QStringLiteral("MapLoad.xml"));
    }

    void read()
    {
        // All three entries stand outside the list element, which is empty, and are still
        // collected in document order.
        QVERIFY(writeFile(m_path, "<a><MAPFILE name=\"one\" type=\"t1\"/><b><MapFile Name=\"N\" Type=\"T\"/>"
                                  "<mapfile type=\"only type\"/></b><mapfilelist></mapfilelist></a>"));
        zepMapLoad maps;
        // A successful read has to clear the text an earlier failure left in the string.
        QString error = QStringLiteral("stale");
        QVERIFY(maps.readMapList(m_path, error));
        QVERIFY(error.isEmpty());
        QStringList got;
        for (const auto &item : maps.items()) {
            // The list object is the QObject parent of its entries, so they are deleted with it.
            QCOMPARE(item->parent(), &maps);
            got << item->name() + "|" + item->type();
        }
        // Element names in any case and anywhere; attribute names exact.
        QCOMPARE(got, (QStringList{"one|t1", "|", "|only type"}));
        // The template is the file's text with one marker in the place of the list, which is where
        // a rewrite puts the new list.
        QCOMPARE(maps.templateText().count(QStringLiteral("---Paste Here---")), 1);
    }

    void rewrite_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QByteArray>("expected"); // empty: file untouched

        const QByteArray eu = entry("EU_MAP", "detailed_map");
        const QByteArray us = entry("us_base", "base");
        const QByteArray poi = entry("Europe POI", "poi");
        QTest::newRow("insert appends, trimmed")
            << kList << int(Insert) << " JP " << " detailed_map\t"
            << around(block(eu + us + poi + entry("JP", "detailed_map")));
        // The ampersand, angle brackets and double quotes would break a value written in double
        // quotes, so they are escaped. The apostrophe can stay as it is.
        QTest::newRow("insert escapes")
            << kList << int(Insert) << "A&B \"<x>\"" << "it's"
            << around(block(eu + us + poi + entry("A&amp;B &quot;&lt;x&gt;&quot;", "it's")));
        // An insert is skipped when a listed name already contains the new one. "eu" is found in
        // EU_MAP without regard to case, so the file stays as it was.
        QTest::newRow("insert contained name") << kList << int(Insert) << "eu" << "x" << QByteArray();
        QTest::newRow("insert contained, case ignored") << kList << int(Insert) << "POI" << "x" << QByteArray();
        // The match is a substring, so "eu" takes both EU_MAP and Europe POI and leaves us_base.
        QTest::newRow("delete name, every match, case ignored")
            << kList << int(DeleteName) << "eu" << "" << around(block(us));
        QTest::newRow("delete name, trimmed") << kList << int(DeleteName) << "  US_ " << "" << around(block(eu + poi));
        // Trimming leaves an empty string, which every name contains. Without a rule for it, this
        // delete would empty the whole list.
        QTest::newRow("delete name, blank") << kList << int(DeleteName) << "   " << "" << QByteArray();
        QTest::newRow("delete name, no match") << kList << int(DeleteName) << "asia" << "" << QByteArray();
        QTest::newRow("delete type") << kList << int(DeleteType) << "MAP" << "" << around(block(us + poi));
        QTest::newRow("delete type, no match") << kList << int(DeleteType) << "junction" << "" << QByteArray();
        // All three names contain an e in one case or the other. A list without entries is written
        // as a single self-closing tag.
        QTest::newRow("delete the last entries")
            << kList << int(DeleteName) << "e" << "" << around("<mapfilelist/>\n");

        // The change removes Europe POI alone, so apart from that the expected text differs from
        // the input only in line ends and layout.
        QByteArray crlf = kList;
        crlf.replace("\n", "\r\n");
        QTest::newRow("CR LF read as LF") << crlf << int(DeleteName) << "poi" << "" << around(block(eu + us));

        // Three line ends in a row shrink to two. The list and entry tags come back in lower case,
        // and the entry whose attribute is spelled Name is kept with an empty name and type.
        QTest::newRow("element names in any case, blank lines folded")
            << QByteArray("<root>\n\n\n<MapFileList>\n<MAPFILE name=\"a\" type=\"b\"/>"
                          "<MapFile Name=\"x\"/>\n</MapFileList>\n\n<tail/>\n</root>\n")
            << int(Insert) << "c" << "d"
            << QByteArray("<root>\n\n<mapfilelist>\n") + entry("a", "b") + entry("", "")
                   + entry("c", "d") + "        </mapfilelist>\n\n<tail/>\n</root>\n";
        // The line of spaces goes together with the indentation of the element after it, so <x/>
        // ends up at the start of its line. The indentation before the list itself stays.
        QTest::newRow("indented blank lines removed")
            << QByteArray("<r>\n        <mapfilelist>\n<mapfile name=\"a\" type=\"t\"/>\n</mapfilelist>\n"
                          "        \n        <x/>\n</r>\n")
            << int(DeleteName) << "a" << ""
            << QByteArray("<r>\n        <mapfilelist/>\n<x/>\n</r>\n");
        // The self-closing form that a delete leaves behind must be recognised as the list, or a
        // unit whose last map was removed could not take a new one.
        QTest::newRow("own empty list read again")
            << around("<mapfilelist/>\n") << int(Insert) << "new" << "t"
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mapload>\n    <version>2</version>\n    ")
                   + block(entry("new", "t")) + "\n    <footer note=\"a &amp; b\"/>\n</mapload>\n";
        // An entry outside the list moves into it: the file holds it once.
        QTest::newRow("entry outside the list moves in")
            << QByteArray("<r>\n<mapfile name=\"out\" type=\"o\"/>\n<mapfilelist>\n<mapfile name=\"in\" type=\"i\"/>\n"
                          "</mapfilelist>\n<x><mapfile name=\"deep\" type=\"d\"><n/></mapfile></x>\n</r>\n")
            << int(Insert) << "new" << "t"
            << QByteArray("<r>\n") + block(entry("out", "o") + entry("in", "i") + entry("deep", "d") + entry("new", "t"))
                   + "\n<x></x>\n</r>\n";
        // The marker's words in the file are the file's own text.
        QTest::newRow("marker text elsewhere kept")
            << QByteArray("<r><n>---Paste Here---</n>\n<mapfilelist></mapfilelist>\n</r>\n") << int(Insert) << "a" << "t"
            << QByteArray("<r><n>---Paste Here---</n>\n") + block(entry("a", "t")) + "\n</r>\n";
        // Only the first pair of tags has to be the real list. The later pair in the comment is
        // copied through unchanged; the same tags before the list make the file refused, as
        // notTheDocumentsList() shows.
        QTest::newRow("list tags in comments after the list")
            << QByteArray("<r>\n<mapfilelist></mapfilelist>\n<!-- <mapfilelist> </mapfilelist> -->\n</r>\n")
            << int(Insert) << "a" << "t"
            << QByteArray("<r>\n") + block(entry("a", "t")) + "\n<!-- <mapfilelist> </mapfilelist> -->\n</r>\n";
        QTest::newRow("UTF-8 text kept")
            << QByteArray("<r t=\"Карты €\">\n<mapfilelist></mapfilelist>\n</r>\n") << int(Insert)
            << QString::fromUtf8("Европа") << "m"
            << QByteArray("<r t=\"Карты €\">\n") + block(entry("Европа", "m")) + "\n</r>\n";
    }
    void rewrite()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, op);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QByteArray, expected);
        QVERIFY(writeFile(m_path, input));
        zepMapLoad maps;
        QString error;
        QVERIFY2(maps.readMapList(m_path, error), qPrintable(error));
        // True is expected in the rows that leave the file untouched as well, since having nothing
        // to do is no failure.
        QVERIFY(apply(maps, Op(op), a, b));
        const QByteArray written = readFile(m_path);
        // An empty expectation stands for the input itself, so those rows demand identical bytes,
        // including the original layout.
        QCOMPARE(written, expected.isEmpty() ? input : expected);
        // A second parser judges the file, so a mistake shared by the writer and reader of
        // zepMapLoad does not go unnoticed.
        const ToolResult lint = run(QStringLiteral("xmllint"), {"--noout", m_path});
        QVERIFY2(lint.exitCode == 0, lint.err.constData());
        // What was written reads back as the entries the change left.
        QStringList left;
        // The entries in memory are compared with what a fresh object reads from the file. This
        // catches a change that reached only one of the two.
        for (const auto &item : maps.items())
            left << item->name() + "|" + item->type();
        zepMapLoad again;
        QVERIFY2(again.readMapList(m_path, error), qPrintable(error));
        QStringList read;
        for (const auto &item : again.items())
            read << item->name() + "|" + item->type();
        QCOMPARE(read, left);
    }

    // A list in any encoding a unit or a Windows tool writes is read with
    // its names and rewritten in that same encoding, with its mark and
    // declaration, so that iconv reads every name back and xmllint finds
    // the file well-formed with the new entry in it; CR LF comes back as
    // LF. A list that declares nothing and is no UTF-8 is windows-1252.
    void encodings_data()
    {
        QTest::addColumn<QString>("iconv");       // iconv's name of the bytes
        QTest::addColumn<QByteArray>("mark");     // byte-order mark, as iconv writes it
        QTest::addColumn<QString>("declared");    // empty: no declaration
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<QString>("listed");      // a name in the list
        QTest::addColumn<QString>("inserted");    // the name an install adds
        // Each sample holds characters that only some encodings have: the euro sign, for instance,
        // is in ISO-8859-15 and windows-1252 but not in ISO-8859-1. A row must use names its
        // encoding can carry, or iconv could not produce the input.
        const QString latin = QStringLiteral("Zo\u00eb M\u00fcller.img");
        const QString euro = QStringLiteral("Gr\u00fc\u00dfe \u20ac.img");
        const QString polish = QStringLiteral("\u0141\u00f3d\u017a.img");
        const QString japanese = QStringLiteral("\u5730\u56f3 \u30be.img");
        const QString chinese = QStringLiteral("\u5730\u56fe \u00e9.img");
        const QByteArray none;
        QTest::newRow("UTF-8") << "UTF-8" << none << QString() << false << latin << japanese;
        QTest::newRow("UTF-8 with a mark, CR LF") << "UTF-8" << QByteArray("\xEF\xBB\xBF") << "UTF-8" << true << euro << chinese;
        QTest::newRow("ISO-8859-1") << "ISO-8859-1" << none << "ISO-8859-1" << false << latin << QStringLiteral("\u00c5land.img");
        QTest::newRow("ISO-8859-1, CR LF") << "ISO-8859-1" << none << "iso-8859-1" << true << latin << latin;
        QTest::newRow("ISO-8859-15") << "ISO-8859-15" << none << "ISO-8859-15" << false << euro << latin;
        QTest::newRow("ISO-8859-2") << "ISO-8859-2" << none << "ISO-8859-2" << false << polish << polish;
        QTest::newRow("windows-1252") << "WINDOWS-1252" << none << "windows-1252" << true << euro << latin;
        QTest::newRow("windows-1250") << "WINDOWS-1250" << none << "windows-1250" << false << polish << polish;
        QTest::newRow("Shift_JIS") << "SHIFT_JIS" << none << "Shift_JIS" << true << japanese << japanese;
        QTest::newRow("GB18030") << "GB18030" << none << "GB18030" << false << chinese << japanese;
        QTest::newRow("UTF-16 with a mark, CR LF") << "UTF-16LE" << QByteArray("\xFF\xFE") << "UTF-16" << true
                                                   << latin << japanese;
        QTest::newRow("UTF-16BE without a mark") << "UTF-16BE" << none << "UTF-16" << false << chinese << latin;
        // With neither mark nor declaration, the encoding can be told only from the pattern of the
        // bytes, where every ASCII character has a zero byte beside it.
        QTest::newRow("UTF-16LE, no declaration, CR LF") << "UTF-16LE" << none << QString() << true << latin << euro;
        // The length is given because the mark contains zero bytes. Without it the array would end
        // after FF FE, which is the UTF-16 mark.
        QTest::newRow("UTF-32 with a mark, CR LF") << "UTF-32LE" << QByteArray("\xFF\xFE\0\0", 4) << "UTF-32" << true
                                                   << japanese << latin;
        QTest::newRow("UTF-32BE with a mark") << "UTF-32BE" << QByteArray("\0\0\xFE\xFF", 4) << QString() << false
                                              << latin << chinese;
        // The ü is the single byte FC here, which cannot occur in UTF-8, so the reader has to fall
        // back.
        QTest::newRow("windows-1252 declaring nothing") << "WINDOWS-1252" << none << QString() << true << euro << latin;
        // A UTF-8 mark before a declaration of another byte encoding: read
        // in the declared one, as libxml2 reads it, and the mark kept.
        QTest::newRow("UTF-8 mark, ISO-8859-1 declared") << "ISO-8859-1" << QByteArray("\xEF\xBB\xBF") << "ISO-8859-1"
                                                         << false << latin << latin;
        QTest::newRow("UTF-8 mark, windows-1252 declared, CR LF")
            << "WINDOWS-1252" << QByteArray("\xEF\xBB\xBF") << "windows-1252" << true << euro << latin;
        // The listed and inserted names are the same text in these rows; encodings() adds " 2" to
        // the inserted one to keep them apart.
        for (const zwEncodingSample &sample : zwEncodingSamples())
            QTest::newRow(sample.declared) << sample.iconv << none << sample.declared << true << sample.text
                                           << sample.text;
    }
    void encodings()
    {
        QFETCH(QString, iconv);
        QFETCH(QByteArray, mark);
        QFETCH(QString, declared);
        QFETCH(bool, crlf);
        QFETCH(QString, listed);
        QFETCH(QString, inserted);
        const QString end = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
        const QString head = declared.isEmpty() ? QString()
                                                : QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(declared) + end;
        // The name also stands in the root's note attribute, outside the list. The text carried
        // through the template is thereby tested for the encoding, as well as the entries written
        // anew.
        const QString text = head + QStringLiteral("<mapload note=\"%1\">").arg(listed) + end
                             + QStringLiteral("    <mapfilelist>") + end
                             + QStringLiteral("        <mapfile name=\"%1\" type=\"detailed_map\"/>").arg(listed) + end
                             + QStringLiteral("    </mapfilelist>") + end + QStringLiteral("</mapload>") + end;
        // The encoding names that state a byte order make iconv write no mark of its own, so the
        // mark is put in front by hand.
        const QByteArray bytes = mark + zwIconvTo(text, iconv);
        // Guards against a conversion that yields nothing: the file would then hold at most the
        // mark, and the later failure would point at the wrong cause.
        QVERIFY(bytes.size() > mark.size());
        QVERIFY(writeFile(m_path, bytes));

        zepMapLoad maps;
        QString error;
        QVERIFY2(maps.readMapList(m_path, error), qPrintable(error));
        QCOMPARE(maps.items().size(), 1);
        QCOMPARE(maps.items().at(0)->name(), listed);
        // The suffix is needed where both names are equal. An insert is skipped if a listed name
        // contains the new one, and "X" does not contain "X 2".
        QVERIFY2(maps.insertMapName(inserted + QStringLiteral(" 2"), QStringLiteral("poi")), qPrintable(maps.writeError()));

        const QByteArray written = readFile(m_path);
        QVERIFY(written.startsWith(mark));
        bool ok = false;
        // The mark is cut off before the conversion, because it need not belong to the encoding of
        // the text: a UTF-8 mark can stand before ISO-8859-1 bytes.
        const QString back = zwIconvFrom(written.mid(mark.size()), iconv, &ok);
        QVERIFY2(ok, "iconv finds bytes the encoding cannot carry");
        QString expected = text;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The list is laid out afresh: entries move from eight to twelve spaces, the end tag from
        // four to eight, and an extra line end leaves a blank line. Everything around the list has
        // to match character for character.
        expected.replace(QStringLiteral("    <mapfilelist>\n        <mapfile name=\"%1\" type=\"detailed_map\"/>\n    </mapfilelist>")
                             .arg(listed),
                         QStringLiteral("    <mapfilelist>\n            <mapfile name=\"%1\" type=\"detailed_map\"/>\n"
                                        "            <mapfile name=\"%2 2\" type=\"poi\"/>\n        </mapfilelist>\n")
                             .arg(listed, inserted));
        QCOMPARE(back, expected);
        // xmllint reads what the declaration or mark names (a list that
        // names nothing is UTF-8 to it, UTF-16 needs one or the other, and
        // UTF-32 it does not read).
        const bool lint = (!declared.isEmpty() || !mark.isEmpty() || iconv == QLatin1String("UTF-8"))
                          && !iconv.startsWith(QLatin1String("UTF-32"));
        if (lint) {
            QCOMPARE(zwXmllintErrors(m_path), QString());
            QCOMPARE(zwXmllintXPath(m_path, QStringLiteral("string(//mapfile[2]/@name)")), inserted + QStringLiteral(" 2"));
            QCOMPARE(zwXmllintXPath(m_path, QStringLiteral("string(/mapload/@note)")), listed);
        }
        // Reading the result with a fresh object shows that the encoding is still recognised after
        // the rewrite, not only in the original file.
        zepMapLoad again;
        QVERIFY2(again.readMapList(m_path, error), qPrintable(error));
        QCOMPARE(again.items().size(), 2);
        QCOMPARE(again.items().at(1)->name(), inserted + QStringLiteral(" 2"));
    }

    // A name the list's encoding cannot hold is written as a character
    // reference: the file stays in its encoding (iconv reads it), xmllint
    // reads the name, and so does the next reading. A reference the file
    // held already is written back as one.
    void nameTheEncodingCannotHold_data()
    {
        QTest::addColumn<QString>("iconv");
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("listed");    // in the file, as references where needed
        QTest::addColumn<QString>("name");      // inserted
        QTest::addColumn<QString>("reference"); // what the file holds of it
        // Latin-1 has the ó but neither U+0141 nor U+017A, so only those two become references.
        QTest::newRow("ISO-8859-1") << "ISO-8859-1" << "ISO-8859-1" << QStringLiteral("a") << QStringLiteral("\u0141\u00f3d\u017a")
                                    << QStringLiteral("&#x141;\u00f3d&#x17A;");
        QTest::newRow("Shift_JIS") << "SHIFT_JIS" << "Shift_JIS" << QStringLiteral("a") << QStringLiteral("Caf\u00e9")
                                   << QStringLiteral("Caf&#xE9;");
        // U+1F600 takes two code units in a QString. It must come out as one reference, since a
        // reference to half of a surrogate pair is not allowed in XML. The euro sign exists in
        // windows-1250 and stays a plain byte.
        QTest::newRow("windows-1250") << "WINDOWS-1250" << "windows-1250" << QStringLiteral("a")
                                      << QStringLiteral("\u20ac\U0001F600") << QStringLiteral("\u20ac&#x1F600;");
        // Reading turns the reference into the character itself, so a rewrite must notice that
        // Latin-1 cannot hold it and write the reference again.
        QTest::newRow("Latin-1 list holding a reference")
            << "ISO-8859-1" << "ISO-8859-1" << QStringLiteral("&#x1F600;") << QStringLiteral("b") << QStringLiteral("b");
        // ISO-2022-JP switches between ASCII and kanji with escape sequences. The reference is
        // ASCII, so the writer must switch back before it and into kanji again after it.
        QTest::newRow("ISO-2022-JP, a reference between kanji")
            << "ISO-2022-JP" << "ISO-2022-JP" << QStringLiteral("a") << QStringLiteral("\u6771\u00e9\u4eac")
            << QStringLiteral("\u6771&#xE9;\u4eac");
    }
    void nameTheEncodingCannotHold()
    {
        QFETCH(QString, iconv);
        QFETCH(QString, declared);
        QFETCH(QString, listed);
        QFETCH(QString, name);
        QFETCH(QString, reference);
        const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<r>\n<mapfilelist>\n"
                                            "<mapfile name=\"%2\" type=\"t\"/>\n</mapfilelist>\n</r>\n")
                                 .arg(declared, listed);
        QVERIFY(writeFile(m_path, zwIconvTo(text, iconv)));
        zepMapLoad maps;
        QString error;
        QVERIFY2(maps.readMapList(m_path, error), qPrintable(error));
        // This is the parsed name, which differs from the listed text when that is a reference:
        // U+1F600 rather than "&#x1F600;".
        const QString first = maps.items().at(0)->name();
        QVERIFY2(maps.insertMapName(name, QStringLiteral("poi")), qPrintable(maps.writeError()));
        bool ok = false;
        const QString back = zwIconvFrom(readFile(m_path), iconv, &ok);
        QVERIFY2(ok, "iconv finds bytes the encoding cannot carry");
        // The raw text is searched for the reference, because a parser would resolve it and hide
        // how the name was written.
        QVERIFY2(back.contains(QStringLiteral("<mapfile name=\"%1\" type=\"poi\"/>").arg(reference)), qPrintable(back));
        QVERIFY2(back.contains(QStringLiteral("<mapfile name=\"%1\" type=\"t\"/>").arg(listed)), qPrintable(back));
        QCOMPARE(zwXmllintErrors(m_path), QString());
        QCOMPARE(zwXmllintXPath(m_path, QStringLiteral("string(//mapfile[2]/@name)")), name);
        QCOMPARE(zwXmllintXPath(m_path, QStringLiteral("string(//mapfile[1]/@name)")), first);
        zepMapLoad again;
        QVERIFY2(again.readMapList(m_path, error), qPrintable(error));
        QCOMPARE(again.items().at(0)->name(), first);
        QCOMPARE(again.items().at(1)->name(), name);
        // A change after it keeps both.
        QVERIFY(again.insertMapName(QStringLiteral("z"), QStringLiteral("poi")));
        QCOMPARE(zwXmllintXPath(m_path, QStringLiteral("string(//mapfile[2]/@name)")), name);
        // The folder holds the list alone, so the rewrites left no temporary file behind.
        QCOMPARE(tree(m_dir->path()), QStringList{"MapLoad.xml"});
    }

    // A name holding a character no XML document can carry, not even as a
    // reference, fails the change, naming the entry; nothing is written.
    void nameXmlCannotCarry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("shown");
        QTest::newRow("control character") << QStringLiteral("Map\u0001One") << QStringLiteral("poi")
                                           << QStringLiteral("the entry \"Map\\u0001One\" of type \"poi\"");
        // The type is checked as well as the name, and the message shows both so that the entry
        // can be found.
        QTest::newRow("escape in the type") << QStringLiteral("Map") << QStringLiteral("p\u001Bi")
                                            << QStringLiteral("the entry \"Map\" of type \"p\\u001Bi\"");
        QTest::newRow("U+FFFF") << QStringLiteral("Map\uFFFF") << QStringLiteral("poi")
                                << QStringLiteral("the entry \"Map\\uFFFF\" of type \"poi\"");
    }
    void nameXmlCannotCarry()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, shown);
        const QByteArray before("<r>\n<mapfilelist>\n<mapfile name=\"a\" type=\"t\"/>\n</mapfilelist>\n</r>\n");
        QVERIFY(writeFile(m_path, before));
        zepMapLoad maps;
        QString error;
        QVERIFY2(maps.readMapList(m_path, error), qPrintable(error));
        QVERIFY(!maps.insertMapName(name, type));
        QCOMPARE(maps.writeError(), shown + QStringLiteral(" holds a character the list cannot hold"));
        // The refusal must come before the file is replaced: the old bytes are intact, and the
        // next check finds no half-written file beside them.
        QCOMPARE(readFile(m_path), before);
        QCOMPARE(tree(m_dir->path()), QStringList{"MapLoad.xml"});
    }

    // Damaged or foreign files are refused, and nothing is written to them.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("input");
        // An empty text means that any message will do, which keeps the rows with XML errors free
        // of the parser's wording.
        QTest::addColumn<QString>("error"); // "@" stands for the path
        QTest::newRow("XML error")
            << QByteArray("<r><mapfilelist><mapfile name=\"a\" type=\"t\"/></mapfilelist><oops></r>") << "";
        QTest::newRow("cut short")
            << QByteArray("<r><mapfilelist><mapfile name=\"a\" type=\"t\"/></mapfilelist>") << "";
        QTest::newRow("zero byte") << QByteArray("<r><mapfilelist>\0</mapfilelist></r>", 36) << "";
        // The document is well-formed and has an entry, but there is no list element to show where
        // a rewrite should put the entries.
        QTest::newRow("no list")
            << QByteArray("<r><mapfile name=\"a\" type=\"t\"/></r>")
            << "Error reading @: no <mapfilelist> ... </mapfilelist>";
        QTest::newRow("no list end")
            << QByteArray("<r><mapfilelist><mapfile name=\"a\" type=\"t\"/></r>") << "";
        // The first end tag is in a comment before the list, and the start tag carries an
        // attribute, so the plain pair of tags is not found in order.
        QTest::newRow("end before start")
            << QByteArray("<r><!-- </mapfilelist> --><mapfilelist x=\"1\"></mapfilelist></r>")
            << "Error reading @: no <mapfilelist> ... </mapfilelist>";
    }
    // A list whose first tags are not the document's own list element is
    // refused: the list would be written where the document has none.
    void notTheDocumentsList_data()
    {
        QTest::addColumn<QByteArray>("input");
        // A search for the first start tag would stop in the comment, and the rewritten list would
        // replace the text from there on.
        QTest::newRow("start tag in a comment before the list")
            << QByteArray("<r><!-- <mapfilelist> --><mapfilelist><mapfile name=\"a\" type=\"t\"/></mapfilelist></r>");
        // Here the end tag in the comment comes first. Cutting the list there would leave the old
        // entry and the real end tag behind the new list.
        QTest::newRow("end tag in a comment inside the list")
            << QByteArray("<r><mapfilelist><!-- </mapfilelist> --><mapfile name=\"a\" type=\"t\"/></mapfilelist></r>");
        QTest::newRow("tags in a text before the list")
            << QByteArray("<r><n><![CDATA[<mapfilelist></mapfilelist>]]></n><mapfilelist></mapfilelist></r>");
        QTest::newRow("list tags only in a comment")
            << QByteArray("<r><!-- <mapfilelist></mapfilelist> --><mapfile name=\"a\" type=\"t\"/></r>");
        // Entries are lifted out together with their content, so a list inside one would vanish
        // with it and leave no place to write to.
        QTest::newRow("list inside an entry")
            << QByteArray("<r><mapfile name=\"a\" type=\"t\"><mapfilelist></mapfilelist></mapfile></r>");
        // The list is written back with a bare start tag, which would lose the attribute.
        QTest::newRow("list with attributes") << QByteArray("<r><mapfilelist v=\"1\"></mapfilelist></r>");
    }
    void notTheDocumentsList()
    {
        QFETCH(QByteArray, input);
        QVERIFY(writeFile(m_path, input));
        // The inputs have to be well-formed, so that the refusal is due to the place of the list
        // and not to an XML error.
        const ToolResult lint = run(QStringLiteral("xmllint"), {"--noout", m_path});
        QVERIFY2(lint.exitCode == 0, lint.err.constData());
        zepMapLoad maps;
        QString error;
        QVERIFY(!maps.readMapList(m_path, error));
        QCOMPARE(error, QStringLiteral("Error reading %1: no <mapfilelist> ... </mapfilelist>").arg(m_path));
        QVERIFY(!maps.insertMapName(QStringLiteral("new"), QStringLiteral("t")));
        QCOMPARE(readFile(m_path), input);
    }

    // A list of a size no unit writes, or one the outside-XML check
    // refuses, is not read.
    void hostileLists_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("reason");
        QTest::newRow("document type")
            << QByteArray("<!DOCTYPE r [<!ENTITY e \"xxxxxxxxxx\">]><r><mapfilelist><mapfile name=\"&e;\" type=\"t\"/>"
                          "</mapfilelist></r>")
            << zepXmlGuard::describe(zepXmlGuard::Refusal::Entity);
        // The attributes are numbered a0, a1 and so on, because a repeated name would be an XML
        // error and would hide the limit under test.
        QByteArray many = "<r><mapfilelist><mapfile";
        for (int i = 0; i < 100000; ++i)
            many += " a" + QByteArray::number(i) + "=\"\"";
        QTest::newRow("100,000 attributes")
            << many + "/></mapfilelist></r>" << zepXmlGuard::describe(zepXmlGuard::Refusal::TooManyAttributes);
        QTest::newRow("300 levels")
            << "<r>" + QByteArray("<a>").repeated(300) + "<mapfilelist></mapfilelist>" + QByteArray("</a>").repeated(300)
                   + "</r>"
            << zepXmlGuard::describe(zepXmlGuard::Refusal::TooDeep);
        const QByteArray head = "<r><mapfilelist></mapfilelist>";
        // The closing tag has four bytes and the padding leaves room for three, so the file is
        // exactly one byte larger than the limit.
        QTest::newRow("past the bound")
            << head + QByteArray(zepDeviceFile::kMapListLimit - head.size() - 3, ' ') + "</r>"
            << QStringLiteral("the file is %1 bytes, more than its limit of %2 bytes")
                   .arg(zepDeviceFile::kMapListLimit + 1)
                   .arg(zepDeviceFile::kMapListLimit);
    }
    void hostileLists()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, reason);
        QVERIFY(writeFile(m_path, input));
        zepMapLoad maps;
        QString error;
        QVERIFY(!maps.readMapList(m_path, error));
        QCOMPARE(error, QStringLiteral("Error reading %1: %2").arg(m_path, reason));
        // A refused read leaves the object without a list to change, so a later insert must fail
        // rather than replace the file with a list of one entry.
        QVERIFY(!maps.insertMapName(QStringLiteral("new"), QStringLiteral("t")));
        QCOMPARE(readFile(m_path), input);
        // One byte less is read.
        if (input.size() > zepDeviceFile::kMapListLimit) {
            // The byte at size - 5 is the last padding space, just before the four bytes of the
            // closing tag. Removing it gives a file of exactly the limit, which is accepted.
            QVERIFY(writeFile(m_path, input.remove(input.size() - 5, 1)));
            QVERIFY2(maps.readMapList(m_path, error), qPrintable(error));
        }
    }

    // A document type that declares nothing is read as if absent and
    // carried through a rewrite.
    void bareDocumentType()
    {
        // The document type names MapLoad while the root is r. That breaks validity but not
        // well-formedness, and xmllint checks only the latter here.
        const QByteArray input = "<?xml version=\"1.0\"?>\n<!DOCTYPE MapLoad>\n<r><mapfilelist><mapfile name=\"a\" "
                                 "type=\"t\"/></mapfilelist></r>\n";
        QVERIFY(writeFile(m_path, input));
        zepMapLoad maps;
        QString error;
        QVERIFY2(maps.readMapList(m_path, error), qPrintable(error));
        QVERIFY(maps.insertMapName(QStringLiteral("b"), QStringLiteral("t")));
        const QByteArray written = readFile(m_path);
        // The document type lies in the text before the list, so a rewrite must carry it through
        // in its place between the declaration and the root.
        QVERIFY(written.startsWith("<?xml version=\"1.0\"?>\n<!DOCTYPE MapLoad>\n<r>"));
        const ToolResult lint = run(QStringLiteral("xmllint"), {"--noout", m_path});
        QVERIFY2(lint.exitCode == 0, lint.err.constData());
        zepMapLoad again;
        QVERIFY(again.readMapList(m_path, error));
        QStringList names;
        for (const auto &item : again.items())
            names << item->name();
        QCOMPARE(names, (QStringList{"a", "b"}));
    }

    void refused()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, error);
        QVERIFY(writeFile(m_path, input));
        zepMapLoad maps;
        QString got;
        QVERIFY(!maps.readMapList(m_path, got));
        QVERIFY(!got.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(got, QString(error).replace('@', m_path));
        // After a failed read each way of writing has to refuse: the three changes, and
        // writeMapList when called directly with the path.
        QVERIFY(!maps.insertMapName(QStringLiteral("new"), QStringLiteral("t")));
        QVERIFY(!maps.deleteMapName(QStringLiteral("a")));
        QVERIFY(!maps.deleteMapType(QStringLiteral("t")));
        QVERIFY(!maps.writeMapList(m_path, got));
        QCOMPARE(readFile(m_path), input);
    }

    void missingFile()
    {
        zepMapLoad maps;
        QString error;
        QVERIFY(!maps.readMapList(m_path, error));
        QCOMPARE(error, QStringLiteral("Error opening file: %1").arg(m_path));
        QVERIFY(!maps.insertMapName(QStringLiteral("a"), QStringLiteral("b")));
        // The failed insert must not create the file either, since a new list would hold nothing
        // of what the unit had.
        QVERIFY(!QFileInfo::exists(m_path));
    }

    // The file is replaced, never truncated in place: a second name for
    // the old file still holds the old list.
    void replacedNotTruncated()
    {
        QVERIFY(writeFile(m_path, kList));
        const QString other = m_dir->filePath(QStringLiteral("old-name.xml"));
        // ln without options makes a hard link, so both names share one file. Writing in place
        // would change what both show, while a rename moves only MapLoad.xml to a new file.
        QVERIFY(run(QStringLiteral("ln"), {m_path, other}).exitCode == 0);
        zepMapLoad maps;
        QString error;
        QVERIFY(maps.readMapList(m_path, error));
        QVERIFY(maps.deleteMapName(QStringLiteral("eu")));
        QCOMPARE(readFile(other), kList);
        QVERIFY(readFile(m_path) != kList);
        // Hidden files are listed too, so a leftover temporary file with a leading dot would be
        // noticed.
        QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"MapLoad.xml", "old-name.xml"}));
    }

    void failedWrite()
    {
        const QString folder = m_dir->filePath(QStringLiteral("MAP"));
        m_path = folder + "/MapLoad.xml";
        QVERIFY(writeFile(m_path, kList));
        zepMapLoad maps;
        QString error;
        QVERIFY(maps.readMapList(m_path, error));
        // The folder goes away; a file of its name takes its place.
        QVERIFY(QDir(folder).removeRecursively());
        // With a plain file in the folder's place, nothing below that path can be opened by any
        // user, whereas removed permissions would not stop root.
        QVERIFY(writeFile(folder, "not a folder"));
        QVERIFY(!maps.insertMapName(QStringLiteral("JP"), QStringLiteral("t")));
        QVERIFY(!maps.writeMapList(m_path, error));
        QCOMPARE(error, QStringLiteral("Error opening file: %1").arg(m_path));
        // The failed insert is not kept in memory: the list has its three entries again, without
        // JP, so a later write could not bring it in unnoticed.
        QCOMPARE(maps.items().size(), 3);
        QCOMPARE(readFile(folder), QByteArray("not a folder"));
    }

    // Two changes on one object both reach the file.
    void twoChanges()
    {
        QVERIFY(writeFile(m_path, kList));
        zepMapLoad maps;
        QString error;
        QVERIFY(maps.readMapList(m_path, error));
        QVERIFY(maps.insertMapName(QStringLiteral("JP"), QStringLiteral("t")));
        // The list is not read again between the changes. The second works from the entries and
        // the template in memory, which therefore must include JP and still hold the marker after
        // the first write.
        QVERIFY(maps.deleteMapType(QStringLiteral("poi")));
        QCOMPARE(readFile(m_path), around(block(entry("EU_MAP", "detailed_map") + entry("us_base", "base")
                                                + entry("JP", "t"))));
    }

private:
    // Held by pointer so that init() can exchange it; replacing the old QTemporaryDir also removes
    // its folder with all files.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The list file of the current test, set by init(); it does not exist until the test writes
    // it.
    QString m_path;
};

ZW_TEST(TestZepMapLoad)
#include "tst_zepMapLoad.moc"
