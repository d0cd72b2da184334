/*
 * Registers gallery pages that each open a ConfigureWindow at a chosen wizard step, some of them
 * after an apply. Every page uses places whose program folder is the default database's folder,
 * created if missing, so the register script is written there.
 */
#include "tools/configure/gallerypages.h"

#include "tools/configure/configurewindow.h"

#include "db/defaultdatabase.h"
#include "platform/gui/gallery.h"

#include <QDir>
#include <QFileInfo>
#include <QRadioButton>

namespace hv::configure {

namespace {

// An apply writes its script into the gallery's own data folder, never beside the program.
ConfigureLogic::Places galleryPlaces()
{
    ConfigureLogic::Places places = ConfigureLogic::Places::installed();
    places.programFolder = QFileInfo(db::DefaultDatabase::defaultPath()).absolutePath();
    QDir().mkpath(places.programFolder);
    return places;
}

void addStep(const QString &name, bool server, int nextClicks, bool applied = false)
{
    gui::Gallery::add({name, [=](const gui::GalleryContext &) -> QWidget * {
                           auto *window = new ConfigureWindow(galleryPlaces());
                           window->show();
                           // The server option is chosen before stepping, because two Next clicks
                           // reach step 3 with it and step 4 without it.
                           if (server)
                               window->findChild<QRadioButton *>(QStringLiteral("optType1"))->setChecked(true);
                           for (int i = 0; i < nextClicks; ++i)
                               window->nextStep();
                           if (applied) {
                               // The embedded database the data source names.
                               const QString path = db::DefaultDatabase::defaultPath();
                               // The data source step needs the database file to exist, so it is
                               // created if absent.
                               if (!QFileInfo::exists(path))
                                   db::DefaultDatabase::createDatabaseFile(path);
                               window->apply();
                           }
                           return window;
                       }});
}

} // namespace

void addConfigureGalleryPages()
{
    addStep(QStringLiteral("configure-1-introduction"), false, 0);
    addStep(QStringLiteral("configure-2-options"), false, 1);
    addStep(QStringLiteral("configure-3-server"), true, 2);
    addStep(QStringLiteral("configure-4-apply"), false, 2);
    addStep(QStringLiteral("configure-4-applied"), false, 2, true);
}

} // namespace hv::configure
