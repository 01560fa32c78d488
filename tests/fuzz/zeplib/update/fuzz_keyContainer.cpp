// libFuzzer target for the key-container envelope and the key=value text it
// carries. The first byte picks the form of the rest: 0 an envelope as it
// arrives (any text: it opens or fails with the checksum failure); 1 the
// header and cipher text of an envelope whose digest the target writes
// itself, so the deciphering is reached, which a fuzzer cannot do through
// the MD5 gate; 3 a plain text the target seals first. The opened bytes are
// read as the key=value text of a download key and of a unit's identity
// file, and the text sealed again must open to itself.
//
// Build and run on demand:
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_keyContainer
//   mkdir -p build/fuzz/corpus-key
//   build/fuzz/tests/fuzz/fuzz_keyContainer build/fuzz/corpus-key tests/fuzz/zeplib/update/seeds-key \
//       -max_total_time=300 -max_len=4096
#include "../../fuzzsupport.h"
#include "zepKeyContainer.h"

#include <QCryptographicHash>

#include <cstdint>

namespace {
// The key=value rules: later lines win, and every pair's key is lower case.
void readPairs(const QString &text)
{
    zepKeyContainer container;
    const QHash<QString, QString> values = container.parseKeyValues(text);
    const QList<QPair<QString, QString>> pairs = zepKeyContainer::keyValuePairs(text);
    QHash<QString, QString> last;
    for (const auto &pair : pairs) {
        fuzz::check(pair.first == pair.first.toLower(), "a key keeps upper case");
        fuzz::check(!pair.first.contains(QLatin1Char('=')) && !pair.first.contains(QLatin1Char('\n')),
                    "a key holds a separator");
        last.insert(pair.first, pair.second);
    }
    fuzz::check(values == last, "parseKeyValues differs from its pairs");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QString envelope;
    if ((data[0] & 3) == 3) {
        envelope = zepKeyContainer().encode(QString::fromUtf8(rest));
    } else if (data[0] & 1) {
        // Header (59 bytes, short input padded) and cipher text; the digest
        // made to fit.
        QByteArray bytes = rest.left(zepKeyContainer::HeaderSize);
        bytes.append(QByteArray(zepKeyContainer::HeaderSize - bytes.size(), '\0'));
        const QByteArray cipher = rest.mid(zepKeyContainer::HeaderSize);
        bytes.replace(5, 16, QCryptographicHash::hash(cipher, QCryptographicHash::Md5));
        envelope = QString::fromLatin1((bytes + cipher).toBase64());
    } else {
        envelope = QString::fromUtf8(rest);
    }

    zepKeyContainer container;
    QByteArray plain;
    try {
        plain = container.decode(envelope);
    } catch (const char *failure) {
        fuzz::check(!(data[0] & 1), "a fitting digest was refused");
        fuzz::check(QByteArray(failure) == zepKeyContainer::ChecksumFailure, "an unknown failure");
        return 0;
    }
    // Readers take the text up to the first zero byte.
    const qsizetype end = plain.indexOf('\0');
    const QString text = QString::fromUtf8(end < 0 ? plain : plain.left(end));
    readPairs(text);

    const QByteArray sealed = text.toUtf8();
    const QByteArray opened = zepKeyContainer().decode(zepKeyContainer().encode(text));
    fuzz::check(opened.size() > sealed.size() && opened.size() - sealed.size() <= 8 && opened.size() % 8 == 0,
                "a sealed text has the wrong padding");
    fuzz::check(opened.left(sealed.size()) == sealed
                    && opened.mid(sealed.size()).count('\0') == opened.size() - sealed.size(),
                "a sealed text opens to another");
    return 0;
}
