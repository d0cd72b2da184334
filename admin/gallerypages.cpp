/*
 * Registers gallery pages that show the administration windows filled with sample data. All pages
 * share one AdminWorld made on first use: its session, state, editors and logic, each built on the
 * ones before it. world sets the database and user from the gallery context, gives full security,
 * creates the logon object, adds sample users and options, and waits for the logic to finish
 * loading. Each page then builds its window, prepares the logic as an opening would and refreshes
 * the window, without running it modally.
 */
#include "admin/gallerypages.h"

#include "app/session/result.h"
#include "admin/admineditors.h"
#include "admin/adminwindow.h"
#include "admin/listdialog.h"
#include "admin/databaseoptiondialog.h"
#include "admin/userdialog.h"

#include "app/shell/logon/logonwindow.h"

#include "platform/gui/gallery.h"
#include "app/session/session.h"
#include "platform/settings/settingsstore.h"
#include "platform/values/error.h"
#include "hvversion.h"

#include <QEventLoop>

namespace hv::admin {

namespace {

// One session, state and set of windows for the gallery's run.
struct AdminWorld
{
    // Members are built in declaration order, so each one after the session finds the objects it
    // takes already made.
    session::Session session;
    AdminState state{session};
    ProgramEditors editors{state};
    AdminLogic logic{state, editors};
    bool ready = false;
};

// A few accounts and options beside the fixture's own, as a real office has them.
void addPeople(AdminState &state)
{
    // Expiry and logon dates are set relative to today.
    const Date now = Date::now();
    auto users = state.getTable(QStringLiteral("Users"));
    // expiresIn is in days, with 0 for no expiry date; failures sets the failure count and the
    // logon dates.
    const struct
    {
        const char *name, *first, *last;
        qint32 security;
        bool active;
        double expiresIn;
        qint16 failures;
    } people[] = {{"Lee", "Ann", "Lee", 4, true, 0, 0},
                  {"Okafor", "Chidi", "Okafor", 1, true, 90, 2},
                  {"Marsh", "Dana", "Marsh", 2, false, 0, 5},
                  {"Varga", "Eszter", "Varga", 8, true, -3, 0}};
    for (const auto &p : people)
        session::trapped([&] {
            const auto id = state.session().getUniqueID(state.ThisDatabase, QStringLiteral("UserID"));
            users->addNew();
            users->setValue(QStringLiteral("UserID"), Variant(id.value));
            users->setValue(QStringLiteral("Name"), Variant(QString::fromLatin1(p.name)));
            users->setValue(QStringLiteral("Firstname"), Variant(QString::fromLatin1(p.first)));
            users->setValue(QStringLiteral("Lastname"), Variant(QString::fromLatin1(p.last)));
            users->setValue(QStringLiteral("Security"), Variant(p.security));
            users->setValue(QStringLiteral("Active"), Variant(qint16(p.active ? 1 : 0)));
            users->setValue(QStringLiteral("ExpiryDate"), Variant(p.expiresIn == 0 ? Date() : now.addDays(p.expiresIn)));
            users->setValue(QStringLiteral("LogonFailCount"), Variant(p.failures));
            // The last logon lies failures + 1 days back and the last failure failures days back,
            // e.g. 2 failures give three and two days ago.
            users->setValue(QStringLiteral("LogonLastDate"), Variant(now.addDays(-p.failures - 1)));
            if (p.failures)
                users->setValue(QStringLiteral("LogonFailDate"), Variant(now.addDays(-p.failures)));
            users->setValue(QStringLiteral("Password"), Variant(QString()));
            users->update();
        });
    // Writes the new user rows; a failure is shown as a message rather than raised.
    state.BatchUpdate(users, QStringLiteral("Users"));
    auto options = state.getTable(QStringLiteral("Options"));
    // Each row is category, item, value, in that order.
    const char *rows[][3] = {{"Logon", "HackerProtectCount", "5"},
                             {"Policy", "CreateUsername", "Lastname"},
                             {"NPV", "DiscountRate", "0.15"},
                             {"Reports", "Status reportSubject", ""}};
    for (const auto &r : rows)
        session::trapped([&] {
            const auto id = state.session().getUniqueID(state.ThisDatabase, QStringLiteral("OptionID"));
            options->addNew();
            options->setValue(QStringLiteral("OptionID"), Variant(id.value));
            options->setValue(QStringLiteral("Category"), Variant(QString::fromLatin1(r[0])));
            options->setValue(QStringLiteral("Item"), Variant(QString::fromLatin1(r[1])));
            options->setValue(QStringLiteral("Value"), Variant(QString::fromLatin1(r[2])));
            options->update();
        });
    state.BatchUpdate(options, QStringLiteral("Options"));
}

AdminWorld &world(const gui::GalleryContext &context)
{
    // Created once and never deleted, so every page uses the same data; ready makes the setup run
    // only once.
    static auto *w = new AdminWorld; // lives until the gallery ends
    if (!w->ready) {
        w->ready = true;
        w->state.ThisDatabase = context.dsn;
        w->state.ThisUserName = context.userName;
        // Full security, so every command the logic offers can be shown.
        w->state.ThisUserSecurity = AdminState::SecurityEditEverything;
        w->session.createLogonObject(QString());
        addPeople(w->state);
        // The local loop waits only if Load is still running; if loading already finished, loaded
        // has been emitted and exec would never return.
        QEventLoop filled;
        QObject::connect(&w->logic, &AdminLogic::loaded, &filled, &QEventLoop::quit);
        w->logic.Load();
        if (w->logic.loading())
            filled.exec();
    }
    return *w;
}

QWidget *mainWindowOnTab(const gui::GalleryContext &context, int tab)
{
    AdminWorld &w = world(context);
    // The tab is chosen before the window is made, so the constructor's refresh already shows it.
    w.logic.SelectTab(tab);
    auto *window = new AdminWindow(w.logic);
    // Replaces the default size set in the constructor.
    window->resize(860, 420);
    if (tab == 1)
        w.logic.selectKey(AdminLogic::Users, QStringLiteral("K1"));
    window->show(); // at this size, not the hint's
    return window;
}

// The account of the fixture's user, as the editor opens it.
QWidget *userEditor(const gui::GalleryContext &context)
{
    AdminWorld &w = world(context);
    // A fresh copy of the users table, positioned on the row with UserID 1.
    w.state.usersTable = w.state.getTable(QStringLiteral("Users"));
    session::trapped([&] {
        w.state.usersTable->moveFirst();
        w.state.usersTable->find(QStringLiteral("UserID = 1"));
    });
    auto *dialog = new UserDialog(w.editors.userLogic());
    // Prepared after the dialog is made, then shown by refresh, as an opening would do before the
    // modal showing.
    w.editors.userLogic().prepareModify();
    dialog->refresh();
    return dialog;
}

QWidget *optionEditor(const gui::GalleryContext &context)
{
    AdminWorld &w = world(context);
    w.state.optionsTable = w.state.getTable(QStringLiteral("Options"));
    session::trapped([&] { w.state.optionsTable->moveFirst(); });
    auto *dialog = new DatabaseOptionDialog(w.editors.optionLogic());
    w.editors.optionLogic().prepareModify();
    dialog->refresh();
    return dialog;
}

QWidget *listEditor(const gui::GalleryContext &context)
{
    AdminWorld &w = world(context);
    auto *dialog = new ListDialog(w.editors.listLogic());
    w.editors.listLogic().prepareList(QStringLiteral("ListStatus"), true, true, true);
    // Selects a row so the editor shows one in its selected state.
    w.editors.listLogic().select(1);
    dialog->refresh();
    return dialog;
}

QWidget *logonWindow(const gui::GalleryContext &context)
{
    // Stores one database entry and a last logon name in the settings, so the logon window opens
    // with them filled in.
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
    // Prepares the window and draws it without attempting a logon.
    window->prepareLogon();
    window->refresh();
    return window;
}

} // namespace

// Each name maps to a page builder; the four main-window pages use tabs 1 to 4.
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
