// Helpers of the own-provider tests: database descriptions, property lists,
// the stock sqlite3 shell and file digests.
#pragma once

#include "edbProvider.h"
#include "zwLastError.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstring>
#include <vector>

namespace edbtest {

// One property for PropList and describe. PropList passes on name, type and flags; describe reads
// the type alone.
struct Prop {
    QString name;
    WORD type;
    DWORD flags = 0;
};

// One sort order for describe. Ordinals count from 1 and point into the props list passed along
// with it.
struct Sort {
    std::vector<int> ordinals;
    WORD keyFlags = 0;
};

// Owns the UTF-16 names the CEPROPSPEC array points at.
struct PropList {
    explicit PropList(const std::vector<Prop> &props)
    {
        names.reserve(props.size());
        for (const Prop &p : props) {
            names.push_back(p.name.toStdU16String());
            CEPROPSPEC s{};
            s.wVersion = 1;
            // The ID is built from 0 and the type, so the name set below is what tells properties
            // of one type apart.
            s.propid = MakePropID(0, p.type);
            s.dwFlags = p.flags;
            specs.push_back(s);
        }
        // The pointers are taken once names has stopped growing: a reallocation would move short
        // strings, whose text lies inside the string object. They stay valid only as long as this
        // list lives and names is left alone.
        for (size_t i = 0; i < specs.size(); ++i)
            specs[i].pwszPropName = names[i].data();
    }
    WORD count() const { return WORD(specs.size()); }
    const CEPROPSPEC *data() const { return specs.data(); }
    std::vector<std::u16string> names;
    std::vector<CEPROPSPEC> specs;
};

inline CEDBASEINFOEX describe(const QString &name, const std::vector<Sort> &sorts = {}, const std::vector<Prop> &props = {})
{
    CEDBASEINFOEX info;
    std::memset(&info, 0, sizeof(info));
    // The sort specs are marked valid only when the caller gave some.
    info.dwFlags = CEDB_VALIDNAME | (sorts.empty() ? 0u : DWORD(CEDB_VALIDSORTSPEC));
    const std::u16string n = name.toStdU16String();
    // The size is in bytes, two per UTF-16 unit. A shorter name is ended by the zeros of the
    // memset.
    std::memcpy(info.szDbaseName, n.data(), std::min<size_t>(n.size(), CEDB_MAXDBASENAMELEN) * 2);
    info.wNumSortOrder = WORD(sorts.size());
    for (size_t s = 0; s < sorts.size() && s < CEDB_MAXSORTORDER; ++s) {
        info.rgSortSpecs[s].wNumProps = WORD(sorts[s].ordinals.size());
        info.rgSortSpecs[s].wKeyFlags = sorts[s].keyFlags;
        for (size_t k = 0; k < sorts[s].ordinals.size() && k < CEDB_MAXSORTPROP; ++k) {
            const int ord = sorts[s].ordinals[k];
            // With two props, ordinal 2 takes props[1].type, while 0 or 3 lies outside the list
            // and gets type 0.
            const WORD type = ord >= 1 && size_t(ord) <= props.size() ? props[size_t(ord - 1)].type : WORD(0);
            info.rgSortSpecs[s].rgPropID[k] = MakePropID(WORD(ord), type);
        }
    }
    return info;
}

inline QString shell(const QString &db, const QStringList &commands)
{
    QProcess p;
    p.start("sqlite3", QStringList{db} + commands);
    // The wait also fails when sqlite3 cannot be started, so that reads as "timeout" too.
    if (!p.waitForFinished(60000))
        return "timeout";
    // Error output follows normal output, so a test sees the shell's complaints in the same
    // string.
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

inline QByteArray md5(const QString &path)
{
    QFile f(path);
    // "missing" cannot be mistaken for a digest, which is 32 hex digits.
    if (!f.open(QIODevice::ReadOnly))
        return "missing";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
}

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An empty result stands for an empty file as well as for one that cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline std::u16string u16(const QString &s)
{
    return s.toStdU16String();
}

} // namespace edbtest
