// Field quoting, formula guard and report file names of the mileage reports.
#include "ZWMileageCsv.h"

#include <QRegularExpression>
#include <QSet>

namespace {
// Cuts text to at most bytes UTF-8 bytes, never inside a character.
QString cutToBytes(const QString &text, int bytes)
{
    QString out;
    int used = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond U+FFFF takes two QChars and has to be converted as a pair; its halves
        // alone have no UTF-8 form.
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString piece = text.mid(i, pair ? 2 : 1);
        const int size = int(piece.toUtf8().size());
        // Stops at the first character that does not fit, so the result is a prefix: "aé" cut to 2
        // bytes is "a", as é needs two. A bytes of zero or less gives an empty text.
        if (used + size > bytes)
            break;
        out += piece;
        used += size;
        if (pair)
            ++i;
    }
    return out;
}

QString safeBase(const QString &driver)
{
    QString base;
    base.reserve(driver.size());
    for (const QChar c : driver) {
        const char16_t u = c.unicode();
        // Replaced one for one, so different drivers can meet: "A:B" and "A?B" both become "A_B".
        // reportFileNames tells them apart.
        const bool forbidden = u < 0x20 || u == 0x7f || QStringLiteral("\\/:*?\"<>|").contains(c);
        base += forbidden ? QChar(u'_') : c;
    }
    return base;
}
} // namespace

bool ZWMileageCsv::isPlainNumber(const QString &text)
{
    // "5." and ".5" match, while "." and "1e" do not.
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(text).hasMatch();
}

QString ZWMileageCsv::quoteField(const QString &text, bool alwaysQuote)
{
    const bool needed = alwaysQuote || text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
                        || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!needed)
        return text;
    QString inner = text;
    // Inner quotes are doubled before the outer pair is added, or the outer ones would be doubled
    // too.
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString ZWMileageCsv::textField(const QString &text, bool alwaysQuote)
{
    static const QString triggers = QStringLiteral("=+-@\t\r");
    const bool formula = !text.isEmpty() && triggers.contains(text.at(0));
    // The apostrophe goes in before quoting and so lands inside the quotes: =1,2 becomes "'=1,2".
    return quoteField(formula ? QLatin1Char('\'') + text : text, alwaysQuote);
}

QString ZWMileageCsv::numberField(const QString &text)
{
    // The number test comes first because textField would put an apostrophe before the minus of
    // -97.5.
    return isPlainNumber(text) ? text : textField(text);
}

QStringList ZWMileageCsv::reportFileNames(const QStringList &drivers)
{
    static const QString extension = QStringLiteral(".csv");
    QStringList names;
    QSet<QString> taken; // folded to lower case: the folder may be case-blind
    for (const QString &driver : drivers) {
        const QString base = safeBase(driver);
        QString name;
        for (int n = 1;; ++n) {
            const QString suffix = n == 1 ? QString() : QStringLiteral(" (%1)").arg(n);
            // The suffix is paid for before the base is cut, so it is never lost: 251 bytes remain
            // for the base at first, 247 with " (2)".
            const int room = MaxFileNameBytes - int((suffix + extension).toUtf8().size());
            name = cutToBytes(base, room) + suffix + extension;
            if (!taken.contains(name.toLower()))
                break;
        }
        // The finished name is stored, so long names that differ only beyond the cut are numbered
        // as well.
        taken.insert(name.toLower());
        names.append(name);
    }
    return names;
}
