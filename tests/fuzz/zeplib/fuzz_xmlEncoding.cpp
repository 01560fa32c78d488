// libFuzzer target for the encoding layer of outside XML: the answer for
// any prefix of a document, where there is one yet, is the answer for the
// whole document (a reader that chooses from the first block it has never
// chooses other than one that had it all); the stream decoder gives, block
// by block, what it gives for the whole, and fails alike; and what it
// decodes, encoded again in the same encoding, decodes to the same text.
//
// Build and run (seeds: document starts in many encodings, cut and whole):
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZW_FUZZ=ON -DZW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fuzz_xmlEncoding
//   mkdir -p build/fuzz/corpus-encoding
//   build/fuzz/tests/fuzz/fuzz_xmlEncoding build/fuzz/corpus-encoding tests/fuzz/zeplib/seeds-encoding \
//       -max_total_time=180 -max_len=8192 -rss_limit_mb=512
#include "zepXmlEncoding.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_xmlEncoding: %s\n", what);
        std::abort();
    }
}

bool same(const zepXmlEncoding::Choice &a, const zepXmlEncoding::Choice &b)
{
    return a.verdict == b.verdict && a.width == b.width && a.name == b.name && a.declared == b.declared
           && a.byteOrderMark == b.byteOrderMark && a.multiByte == b.multiByte;
}

// The prefix lengths looked at: every one near the start, where marks and
// declarations stand, then a spread up to past the head the choice reads.
bool looked(qsizetype n)
{
    return n <= 320 || n % 61 == 0 || n >= zepXmlEncoding::kHeadBytes - 4;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<zepXmlEncoding::Choice> whole = zepXmlEncoding::choose(bytes, true);
    check(whole.has_value(), "no answer for a whole document");
    const qsizetype last = qMin<qsizetype>(bytes.size(), zepXmlEncoding::kHeadBytes + 4);
    for (qsizetype n = 0; n <= last; ++n) {
        if (!looked(n))
            continue;
        const std::optional<zepXmlEncoding::Choice> early = zepXmlEncoding::choose(bytes.left(n), false);
        if (early && !same(*early, *whole)) {
            std::fprintf(stderr, "prefix of %lld bytes: %s/%s, whole: %s/%s\n", static_cast<long long>(n),
                         early->name.constData(), qPrintable(early->declared), whole->name.constData(),
                         qPrintable(whole->declared));
            check(false, "a prefix's answer contradicts the whole document's");
        }
    }
    if (whole->verdict != zepXmlEncoding::Verdict::Taken)
        return 0;

    // Decoded whole, and in two blocks cut where the first byte says.
    QString text;
    const bool decoded = zepXmlEncoding::decode(bytes, *whole, text);
    const QByteArray body = bytes.mid(whole->byteOrderMark);
    const qsizetype cut = body.isEmpty() ? 0 : qsizetype(uchar(body.at(0))) % (body.size() + 1);
    zepXmlEncoding::Decoder blocks(*whole);
    QString pieces = blocks.decode(body.left(cut), false);
    pieces += blocks.decode(body.mid(cut), true);
    check(blocks.failed() == !decoded, "blocks fail where the whole does not, or the other way");
    if (!decoded)
        return 0;
    check(pieces == text, "blocks decode to another text than the whole");
    check(text.size() <= body.size(), "more characters than bytes");

    // Written back in its encoding, the text reads as it was.
    QByteArray again;
    if (zepXmlEncoding::encode(text, *whole, again)) {
        QString back;
        check(zepXmlEncoding::decode(again, *whole, back), "a written text does not decode");
        check(back == text, "a written text decodes to another text");
    }
    return 0;
}
