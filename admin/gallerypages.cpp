#include "admin/gallerypages.h"

#include "admin/admineditors.h"
#include "admin/adminwindow.h"
#include "admin/listdialog.h"
#include "admin/optiondialog.h"
#include "admin/userdialog.h"

#include "shell/logon/logonwindow.h"

#include "gui/gallery.h"
#include "session/session.h"
#include "settings/settingsstore.h"
#include "values/error.h"
#include "hvversion.h"

namespace hv::admin {

namespace {

// One session, state and set of windows for the gallery's run.
struct AdminWorld
{
    session::Session session;
    AdminState state{session};
    ProgramEditors editors{state};
    AdminLogic logic{state, editors};
    bool ready = false;
};

AdminWorld &world(const gui::GalleryContext &context)
{
    static auto *w = new AdminWorld; // lives until the gallery ends
    if (!w->ready) {
        w->ready = true;
        w->state.ThisDatabase = context.dsn;
        w->state.ThisUserName = context.userName;
        w->state.ThisUserSecurity = AdminState::SecurityEditEverything;
        w->session.createLogonObject(QString());
        w->logic.Load();
    }
    return *w;
}

QWidget *mainWindowOnTab(const gui::GalleryContext &context, int tab)
{
    AdminWorld &w = world(context);
    w.logic.SelectTab(tab);
    auto *window = new AdminWindow(w.logic);
    window->resize(860, 420);
    if (tab == 1)
        w.logic.selectKey(AdminLogic::Users, QStringLiteral("K1"));
    return window;
}

// The account of the fixture's user, as the editor opens it.
QWidget *userEditor(const gui::GalleryContext &context)
{
    AdminWorld &w = world(context);
    w.state.rsUsers = w.state.getTable(QStringLiteral("Users"));
    tryStep([&] {
        w.state.rsUsers->moveFirst();
        w.state.rsUsers->find(QStringLiteral("UserID = 1"));
    });
    clearError();
    auto *dialog = new UserDialog(w.editors.userLogic());
    w.editors.userLogic().prepareModify();
    dialog->refresh();
    return dialog;
}

QWidget *optionEditor(const gui::GalleryContext &context)
{
    AdminWorld &w = world(context);
    w.state.rsOptions = w.state.getTable(QStringLiteral("Options"));
    tryStep([&] { w.state.rsOptions->moveFirst(); });
    clearError();
    auto *dialog = new OptionDialog(w.editors.optionLogic());
    w.editors.optionLogic().prepareModify();
    dialog->refresh();
    return dialog;
}

QWidget *listEditor(const gui::GalleryContext &context)
{
    AdminWorld &w = world(context);
    auto *dialog = new ListDialog(w.editors.listLogic());
    w.editors.listLogic().prepareList(QStringLiteral("ListStatus"), true, true, true);
    w.editors.listLogic().select(1);
    dialog->refresh();
    return dialog;
}

QWidget *logonWindow(const gui::GalleryContext &context)
{
    const QString app = QStringLiteral("Halvenor");
    const QString section = QStringLiteral("Database");
    SettingsStore::saveSetting(app, section, QStringLiteral("Description01"), QStringLiteral("Corvena on this computer"));
    SettingsStore::saveSetting(app, section, QStringLiteral("Name01"), context.dsn);
    SettingsStore::saveSetting(app, section, QStringLiteral("Server01"), QString());
    SettingsStore::saveSetting(app, QStringLiteral("Logon"), QStringLiteral("LastLogonAs"), context.userName);
    shell::LogonConfig config;
    config.productName = AdminState::productName();
    config.programTitle = AdminState::productName();
    config.version = QStringLiteral(HV_VERSION);
    config.helpPage = QString::fromLatin1(AdminLogic::HelpPage);
    auto *window = new shell::LogonWindow(world(context).session, config);
    window->prepareLogon();
    window->refresh();
    return window;
}

} // namespace

void addAdminGalleryPages()
{
    gui::Gallery::add({QStringLiteral("admin-users"), [](const gui::GalleryContext &c) { return mainWindowOnTab(c, 1); }});
    gui::Gallery::add(
        {QStringLiteral("admin-options"), [](const gui::GalleryContext &c) { return mainWindowOnTab(c, 2); }});
    gui::Gallery::add({QStringLiteral("admin-events"), [](const gui::GalleryContext &c) { return mainWindowOnTab(c, 3); }});
    gui::Gallery::add({QStringLiteral("admin-lists"), [](const gui::GalleryContext &c) { return mainWindowOnTab(c, 4); }});
    gui::Gallery::add({QStringLiteral("admin-user-editor"), userEditor});
    gui::Gallery::add({QStringLiteral("admin-option-editor"), optionEditor});
    gui::Gallery::add({QStringLiteral("admin-list-editor"), listEditor});
    gui::Gallery::add({QStringLiteral("admin-logon"), logonWindow});
}

} // namespace hv::admin
