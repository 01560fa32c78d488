// Whole-file reads through the storage access interface: the size call, the
// bounded read, and files that cannot be opened.
#include "zwtest.h"

#include "udaLoadFile.h"
#include "zwLastError.h"

#include <QFile>
#include <QTemporaryDir>

class TestUdaLoadFile : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

    // Returns an empty path when the file can't be opened or written in full.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return path;
    }

private slots:
    void sizeThenContent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // The length is given because the first byte is zero, which would otherwise end the data:
        // six control or high bytes and the five of " tail" make 11.
        QTest::newRow("binary with zeros") << QByteArray("\0\x01\xff\r\n\x1a tail", 11);
        QTest::newRow("64 KiB") << QByteArray(65536, 'x');
    }
    void sizeThenContent()
    {
        QFETCH(QByteArray, bytes);
        // A name that needs more than one UTF-8 byte per unit reaches the file.
        const QString path = write(QString::fromUtf8("layout-\xc3\xa9t\xc3\xa9.bin"), bytes);
        QVERIFY(!path.isEmpty());
        const std::u16string name = path.toStdU16String();
        // A start value that matches no row, so the 0 for the empty file must come from the call.
        DWORD length = 12345;
        // Without a buffer the call reports the size; the second call then takes that length as
        // its limit.
        QCOMPARE(UdaLoadFile(name.c_str(), 0, nullptr, &length), TRUE);
        QCOMPARE(length, DWORD(bytes.size()));
        // The eight extra bytes show whether the read goes past the length it was given.
        QByteArray buffer(int(length) + 8, '\x55');
        QCOMPARE(UdaLoadFile(name.c_str(), 0, reinterpret_cast<BYTE *>(buffer.data()), &length), TRUE);
        QCOMPARE(length, DWORD(bytes.size()));
        QCOMPARE(buffer.left(bytes.size()), bytes);
        QCOMPARE(buffer.mid(bytes.size()), QByteArray(8, '\x55'));
    }

    void smallBufferReadsOnlyItsLength()
    {
        const QString path = write("big.bin", "0123456789");
        const std::u16string name = path.toStdU16String();
        // One byte more than the read may fill: it stays zero and ends the string for the
        // comparison below.
        char buffer[5] = {};
        DWORD length = 4;
        QCOMPARE(UdaLoadFile(name.c_str(), 0, reinterpret_cast<BYTE *>(buffer), &length), TRUE);
        QCOMPARE(length, DWORD(4));
        QCOMPARE(QByteArray(buffer), QByteArray("0123"));
    }

    void unopenable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << dir.filePath("absent.bin") << ERROR_FILE_NOT_FOUND;
        QTest::newRow("folder") << dir.path() << ERROR_FILE_NOT_FOUND;
        // The name arrives as an empty string, not as a null pointer, which missingArguments()
        // covers.
        QTest::newRow("empty name") << QString() << ERROR_FILE_NOT_FOUND;
    }
    void unopenable()
    {
        QFETCH(QString, path);
        QFETCH(int, error);
        const std::u16string name = path.toStdU16String();
        // A failed call must leave the caller's length alone, so 77 has to survive.
        DWORD length = 77;
        // Cleared first, so the error checked below can't be left over from an earlier call.
        zwSetLastError(0);
        QCOMPARE(UdaLoadFile(name.c_str(), 0, nullptr, &length), FALSE);
        QCOMPARE(zwGetLastError(), error);
        QCOMPARE(length, DWORD(77));
    }

    void missingArguments()
    {
        const std::u16string name = write("a.bin", "abc").toStdU16String();
        zwSetLastError(0);
        QCOMPARE(UdaLoadFile(name.c_str(), 0, nullptr, nullptr), FALSE);
        QCOMPARE(zwGetLastError(), ERROR_INVALID_PARAMETER);
        DWORD length = 0;
        QCOMPARE(UdaLoadFile(nullptr, 0, nullptr, &length), FALSE);
    }
};

ZW_TEST(TestUdaLoadFile)
#include "tst_udaLoadFile.moc"
