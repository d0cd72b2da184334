/*
 * Registers five gallery pages. Each builds one of the utility windows over its own logic object,
 * fills that logic with fixture values, and returns the window. The logic is heap-made and deleted
 * when its window is destroyed. The token editor page is the only one that touches a database: it
 * makes sure table Tokens exists in the gallery's data source and, when the table is empty, writes
 * a fixture set of tokens through the token store.
 */
#include "utility/utilitygallery.h"

#include "platform/gui/gallery.h"
#include "platform/recordset/recordset.h"
#include "platform/values/dates.h"
#include "platform/values/error.h"
#include "platform/values/variantarray.h"
#include "utility/logon/changepassworddialog.h"
#include "utility/connections/connectionsmanagerdialog.h"
#include "utility/tokens/holdingsdialog.h"
#include "utility/logon/logondialog.h"
#include "utility/tokens/tokeneditordialog.h"
#include "utility/tokens/tokenstore.h"

#include <QObject>

namespace hv::utility {

namespace {

// The window owns its decisions: they go when it goes.
template<class Logic, class Dialog>
Dialog *withOwnLogic(Logic *logic, Dialog *dialog)
{
    // The lambda captures only the pointer, and the pages never delete the logic themselves, so
    // the window's destroyed signal is its one owner.
    QObject::connect(dialog, &QObject::destroyed, [logic] { delete logic; });
    return dialog;
}

QWidget *connectionsPage(const gui::GalleryContext &)
{
    auto *manager = new ConnectionsManager;
    ConnectionsData &data = manager->data();
    // Default-constructed records sit at index 0 and 3 among the filled ones.
    data.records = {ConnectionRecord{},
                  {QStringLiteral("Sales"), QStringLiteral("HVSales"), QString()},
                  {QStringLiteral("Corvena projects"), QStringLiteral("HVCorvena"), QStringLiteral("dbserver1")},
                  {},
                  {QStringLiteral("Archive 2025"), QStringLiteral("HVArchive"), QStringLiteral("dbserver2")}};
    // LastConnection and CurrentConnection both point at the record at index 2.
    data.LastConnection = 2;
    manager->CurrentConnection = data.records.at(2);
    auto *dialog = withOwnLogic(manager, new ConnectionsManagerDialog(*manager));
    manager->FillList();
    return dialog;
}

// The fixture's tokens, written to the gallery's data source through the store.
std::shared_ptr<Recordset> galleryTokens(const QString &dsn)
{
    std::shared_ptr<Recordset> rs;
    // When the table cannot be made, a null recordset goes on to prepare.
    if (!tokenstore::createTokensTable(dsn))
        return rs;
    rs = tokenstore::GetRecords(Variant(dsn), Variant(QStringLiteral("Tokens"))).objectAs<Recordset>();
    // Rows already in the table are left as they are, so showing the page again adds no
    // duplicates, which the name key would refuse anyway.
    if (!rs || !rs->isOpen() || rs->recordCount() > 0)
        return rs;
    const struct
    {
        const char *name;
        const char *description;
        qint16 active;
    } tokens[] = {
        {"EditProjects", "May change any project's definition, dates and costs", 1},
        {"ViewCosts", "May see the cost columns of the project list", 1},
        {"ApproveBudget", "May approve a project's budget at a phase gate", 1},
        {"RunReports", "May produce and mail the standard reports", 1},
        {"Administer", "May manage users, options and lookup lists", 0},
    };
    // All rows are added in one step: the first failure stops the rest, and then nothing is
    // written.
    const bool added = tryStep([&] {
        for (const auto &token : tokens) {
            rs->addNew();
            rs->setValue(QStringLiteral("TokenName"), Variant(QString::fromUtf8(token.name)));
            rs->setValue(QStringLiteral("TokenDescription"), Variant(QString::fromUtf8(token.description)));
            rs->setValue(QStringLiteral("Active"), Variant(token.active));
            rs->setValue(QStringLiteral("CreatedBy"), Variant(QStringLiteral("Administrator")));
            rs->setValue(QStringLiteral("CreatedDate"), Variant(Date::fromParts(2026, 3, 2, 9, 15)));
            rs->setValue(QStringLiteral("UpdatedBy"), Variant(QStringLiteral("jsmith")));
            rs->setValue(QStringLiteral("UpdatedDate"), Variant(Date::fromParts(2026, 11, 20, 16, 40)));
            // Each update keeps the row pending in the recordset; writeRecords then sends all five
            // in one batch.
            rs->update();
        }
    });
    if (!added)
        return rs;
    // The write's result is ignored; the re-read shows what the table really holds.
    tokenstore::writeRecords(dsn, rs);
    return tokenstore::GetRecords(Variant(dsn), Variant(QStringLiteral("Tokens"))).objectAs<Recordset>();
}

QWidget *tokenEditorPage(const gui::GalleryContext &context)
{
    auto *logic = new TokenEditorLogic;
    auto *dialog = withOwnLogic(logic, new TokenEditorDialog(*logic));
    // The data source name is set before prepare, which leaves it as set.
    logic->dataSourceName = context.dsn;
    logic->prepare(galleryTokens(context.dsn), Variant(context.userName));
    // firstPaint runs after prepare, so the list is filled from the fixture recordset.
    logic->firstPaint();
    return dialog;
}

QWidget *holdingsPage(const gui::GalleryContext &)
{
    auto *logic = new HoldingsLogic;
    auto *dialog = withOwnLogic(logic, new HoldingsDialog(*logic));
    const VariantArray names = VariantArray::fromList(
        {Variant(QStringLiteral("EditProjects")), Variant(QStringLiteral("ViewCosts")),
         Variant(QStringLiteral("ApproveBudget")), Variant(QStringLiteral("RunReports")),
         Variant(QStringLiteral("Administer"))});
    logic->prepare(Variant(names), Variant(QStringLiteral("ViewCosts,RunReports,EditProjects")),
                   Variant(QStringLiteral("Programme managers")));
    return dialog;
}

QWidget *logonPage(const gui::GalleryContext &context)
{
    auto *logic = new LogonDialogLogic;
    logic->Preferences(Variant(QStringLiteral("Corvena")), Variant(QStringLiteral("Halvenor Systems")),
                       Variant(qint32(0)), Variant(qint32(1)));
    logic->conName = QStringLiteral("Head office");
    logic->dsn = context.dsn;
    // conName and dsn are set before the window is made; the user name and password come after
    // prepare, and refresh then shows them.
    auto *dialog = withOwnLogic(logic, new LogonDialog(*logic));
    logic->prepare();
    logic->username = context.userName.toLower();
    logic->password = QStringLiteral("password");
    dialog->refresh();
    return dialog;
}

QWidget *changePasswordPage(const gui::GalleryContext &)
{
    auto *logic = new ChangePasswordLogic;
    auto *dialog = withOwnLogic(logic, new ChangePasswordDialog(*logic));
    logic->prepareExpired(QStringLiteral("expired"));
    // The box is set after prepareExpired, and refresh shows it.
    logic->boxes[1] = QStringLiteral("chosen");
    dialog->refresh();
    return dialog;
}

} // namespace

void addUtilityGalleryPages()
{
    // Each page is registered under its own fixed key.
    gui::Gallery::add({QStringLiteral("utility-connections-manager"), connectionsPage});
    gui::Gallery::add({QStringLiteral("utility-token-editor"), tokenEditorPage});
    gui::Gallery::add({QStringLiteral("utility-token-holdings"), holdingsPage});
    gui::Gallery::add({QStringLiteral("utility-logon"), logonPage});
    gui::Gallery::add({QStringLiteral("utility-change-password"), changePasswordPage});
}

} // namespace hv::utility
