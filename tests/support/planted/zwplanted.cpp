// What another user could plant where the program loads libraries from: a
// Qt image format plug-in for "png" (the splash picture is one), which is
// also a plain shared library. Loading it in any way writes a line to the
// file $ZW_PLANTED_MARKER names, before anything asks it anything: a test
// that finds no such file knows it was never loaded.
#include <QImageIOPlugin>

#include <cstdio>
#include <cstdlib>

namespace {
__attribute__((constructor)) void markLoaded()
{
    const char *marker = std::getenv("ZW_PLANTED_MARKER");
    if (!marker || !*marker)
        return;
    if (FILE *file = std::fopen(marker, "a")) {
        std::fputs("loaded\n", file);
        std::fclose(file);
    }
}
} // namespace

class ZwPlantedPlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "zwplanted.json")

public:
    Capabilities capabilities(QIODevice *, const QByteArray &) const override { return {}; }
    QImageIOHandler *create(QIODevice *, const QByteArray &) const override { return nullptr; }
};

#include "zwplanted.moc"
