#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace hv::gui {

// What a gallery page may use to build its window: the fixture database's
// data source and a user of it (empty for pages that need none).
struct GalleryContext
{
    QString dsn;
    QString userName;
    QString outputFolder; // where the pictures go: no page writes here

    // The folder for a page's own files (a project folder, a book file): a
    // temporary folder, removed when the program ends.
    static QString files();
};

// One picture of the gallery: a window or control built as a user would meet
// it. The gallery owns the widget that make() returns.
struct GalleryPage
{
    QString name; // the PNG's file name without extension
    std::function<QWidget *(const GalleryContext &)> make;
};

// The pages each library offers; a library adds its own through a function of
// its own that the gallery program calls (no static registration: a shared
// library's initialisers run only if something loads it).
class Gallery
{
public:
    static void add(const GalleryPage &page);
    static QList<GalleryPage> pages();
    static void clear();

    // Shows the widget off screen at its own size, lets it lay out and paint,
    // and writes it as a PNG. Returns false when the file cannot be written.
    static bool writePng(QWidget *widget, const QString &file);
};

} // namespace hv::gui
