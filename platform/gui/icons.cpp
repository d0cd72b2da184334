/*
 * Maps the program's image keys to ordered lists of freedesktop theme icon names and builds one
 * QIcon per key. Icons::icon finds the key case-insensitively in the table, has useInstalledTheme
 * set up the search paths and themes once, and tries each name with QIcon::fromTheme; an icon that
 * only comes in small sizes gets larger pixmaps from the theme's largest drawing of it. A key that
 * yields no theme icon gets a drawn initials tile and is recorded in drawnKeyList. Icons are
 * cached per lower-cased key for the run, and each theme's folder list is read once and reused.
 */
#include "platform/gui/icons.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

#include <algorithm>
#include <map>

namespace hv::gui {

namespace {

// One table row: key is a literal compared without case, names are theme icon names tried in
// order.
struct Entry
{
    const char *key;
    QStringList names;
};

// Image keys of the windows and the theme names that show them.
const QList<Entry> &table()
{
    // Built once on first use; the list and its entries stay in place, so pointers returned by
    // find stay valid.
    static const QList<Entry> entries = {
        // programs and commands
        {"Corvena", {"x-office-calendar", "view-calendar-tasks", "office-calendar"}},
        {"Logon", {"preferences-desktop-user-password", "dialog-password", "system-users", "avatar-default"}},
        {"Database", {"server-database", "network-server", "drive-harddisk"}},
        {"Password", {"lock", "dialog-password", "system-lock-screen"}},
        {"Exit", {"application-exit", "system-log-out"}},
        {"Summary", {"view-list-details", "view-list", "x-office-spreadsheet"}},
        {"Templates", {"folder-templates", "document-new-from-template", "folder"}},
        {"Setup", {"configure", "preferences-system", "preferences-other"}},
        {"About", {"help-about", "dialog-information"}},
        {"Help", {"help-contents", "help-browser", "system-help"}},
        {"HelpBook", {"help-contents", "accessories-dictionary", "x-office-document"}},
        {"SysInfo", {"hwinfo", "computer", "preferences-system-details"}},
        // list commands
        {"New", {"document-new", "list-add"}},
        {"Open", {"document-open", "folder-open"}},
        {"Save", {"document-save"}},
        {"Delete", {"edit-delete", "list-remove"}},
        {"Print", {"document-print", "printer"}},
        {"Refresh", {"view-refresh"}},
        {"Search", {"edit-find", "system-search"}},
        {"Report", {"document-preview", "x-office-document"}},
        {"Email", {"mail-send", "mail-message-new", "document-send"}},
        {"Archive", {"archive-insert", "package-x-generic"}},
        {"Wizard", {"tools-wizard", "system-run"}},
        {"Outline", {"view-time-schedule", "x-office-calendar"}},
        {"Boston", {"office-chart-scatter", "x-office-spreadsheet"}},
        {"BostonGrid", {"office-chart-scatter", "x-office-spreadsheet"}},
        {"Remove", {"edit-delete", "list-remove"}},
        {"Details", {"document-properties", "document-edit"}},
        {"RefreshAll", {"view-refresh", "system-software-update"}},
        {"Edit", {"document-properties", "document-edit"}},
        {"Quit", {"dialog-cancel", "window-close", "process-stop"}},
        {"Mail", {"mail-send", "mail-message-new", "document-send"}},
        {"Person", {"im-user", "user-identity", "contact-new", "avatar-default"}},
        {"Folder", {"folder-open", "folder"}},
        {"Map", {"view-grid", "map-flat", "view-list-icons"}},
        // the project window's commands
        {"Schedule", {"view-calendar-timeline", "view-time-schedule", "x-office-calendar"}},
        {"ProjectOpen", {"view-calendar-timeline", "view-time-schedule", "x-office-calendar"}},
        {"Expert", {"games-hint", "help-hint", "dialog-information"}},
        {"Resize", {"transform-scale", "zoom-fit-best"}},
        {"ProjectUpdate", {"view-pim-notes", "document-edit", "view-task"}},
        {"GoAhead", {"media-playback-start", "go-next"}},
        {"Hold", {"media-playback-pause", "process-stop"}},
        {"NextPhase", {"media-skip-forward", "go-last"}},
        {"WizardClose", {"project-development-close", "document-close", "task-complete", "emblem-default"}},
        // the administration program
        {"Administrator", {"preferences-system-users", "system-users", "user-properties", "avatar-default"}},
        {"UserActive", {"user-available", "im-user-online", "avatar-default", "user-identity"}},
        {"UserInactive", {"user-offline", "im-user-offline", "user-away", "dialog-cancel"}},
        {"SuperUserActive", {"user-admin", "system-users", "preferences-system-users", "avatar-default"}},
        {"SuperUserInactive", {"user-busy", "im-user-busy", "user-offline", "dialog-cancel"}},
        {"Option", {"preferences-other", "configure", "preferences-system"}},
        {"OptionBlank", {"document-new", "text-x-generic"}},
        {"EventInform", {"dialog-information", "emblem-information"}},
        {"EventNormal", {"view-calendar-day", "appointment-new", "x-office-calendar", "dialog-information"}},
        {"EventUrgent", {"dialog-warning", "emblem-important"}},
        {"List", {"view-list-text", "view-list", "format-list-unordered"}},
        {"AddNew", {"list-add", "document-new"}},
        {"Undo", {"edit-undo"}},
        {"Back", {"go-previous", "go-left"}},
        {"Forward", {"go-next", "go-right"}},
        // views and sorting
        {"ViewLarge", {"view-list-icons", "view-grid"}},
        {"ViewSmall", {"view-list-compact", "view-list-icons"}},
        {"ViewList", {"view-list-text", "view-list"}},
        {"ViewDetails", {"view-list-details", "view-list"}},
        {"SortUp", {"view-sort-ascending", "go-up"}},
        {"SortDown", {"view-sort-descending", "go-down"}},
        // project statuses
        {"New project", {"document-new", "emblem-new"}},
        {"Current", {"media-playback-start", "emblem-default"}},
        {"On hold", {"media-playback-pause", "process-stop"}},
        {"Finished", {"task-complete", "emblem-checked", "emblem-default"}},
        {"Suspect", {"dialog-warning", "emblem-important"}},
        {"Risky", {"dialog-error", "emblem-unreadable"}},
        // documents
        {"DocEmpty", {"document-new", "text-x-generic"}},
        {"DocDoesNotExist", {"emblem-unreadable", "dialog-error", "image-missing"}},
        {"DocBlank", {"text-x-generic", "x-office-document"}},
        {"DocLocal", {"x-office-document", "text-x-generic"}},
        {"DocNetwork", {"folder-remote", "network-server"}},
        // minutes
        {"Comment", {"dialog-messages", "mail-message", "text-x-generic"}},
        {"Decision", {"dialog-ok-apply", "emblem-important", "dialog-ok"}},
        {"ToDo", {"view-task", "task-due", "appointment-soon"}},
        {"ToDoDone", {"task-complete", "emblem-checked", "emblem-default"}},
        {"ToDoLate", {"task-past-due", "appointment-missed", "dialog-warning"}},
        {"Action", {"view-task", "task-new", "appointment-new"}},
        {"MarkAsDone", {"task-complete", "dialog-ok-apply", "emblem-checked", "emblem-default"}},
        {"Pending", {"appointment-recurring", "task-recurring", "view-refresh"}},
        // files and folders
        {"My Computer", {"computer", "computer-laptop"}},
        {"My Folders", {"user-home", "folder-home"}},
        {"File Folder", {"folder"}},
        {"FolderUnavailable", {"folder-locked", "folder-remote", "folder"}},
        {"Drive Unavailable", {"drive-harddisk", "media-removable"}},
    };
    return entries;
}

QStringList &drawnKeyList()
{
    // Holds each key in the case of its first request; icon() appends only on a cache miss, so a
    // key differing only in case is not added twice.
    static QStringList keys;
    return keys;
}

const Entry *find(const QString &key)
{
    for (const Entry &e : table())
        if (key.compare(QLatin1String(e.key), Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool themeInstalled(const QString &name)
{
    // A theme counts as installed when any search path holds <name>/index.theme.
    for (const QString &path : QIcon::themeSearchPaths())
        if (QFileInfo::exists(QDir(path).filePath(name + QStringLiteral("/index.theme"))))
            return true;
    return false;
}

// A theme's folders of one size, largest first; listed once per run, since
// the folders do not change while the program runs and listing them for
// every icon held the window.
struct SizedFolder
{
    int size = 0;
    QString path;
};

const QList<SizedFolder> &themeFolders(const QString &theme)
{
    // A theme found in no search path is stored as an empty list too, so it is not searched again.
    static std::map<QString, QList<SizedFolder>> listed; // kept in place as themes are added
    if (const auto it = listed.find(theme); it != listed.end())
        return it->second;
    QList<SizedFolder> folders;
    for (const QString &path : QIcon::themeSearchPaths()) {
        const QDir root(QDir(path).filePath(theme));
        if (!root.exists())
            continue;
        // Theme folders are context/size or size/context ("actions/22", "48x48/legacy").
        for (const QString &first : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString &second : QDir(root.filePath(first)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                // The size is the leading number of either folder name: "48x48/legacy" gives 48,
                // "actions/22" gives max(0, 22) = 22, while "scalable/apps" gives 0 and is
                // skipped.
                const int size = std::max(QStringView(first).split(u'x').first().toInt(),
                                          QStringView(second).split(u'x').first().toInt());
                if (size > 0)
                    folders.append({size, root.filePath(first + u'/' + second + u'/')});
            }
    }
    // Among folders of one size the first listed wins, as a walk in order would find it.
    std::stable_sort(folders.begin(), folders.end(),
                     [](const SizedFolder &a, const SizedFolder &b) { return a.size > b.size; });
    // Returns a reference into the map, which stays valid as later themes are inserted.
    return listed.emplace(theme, std::move(folders)).first->second;
}

// The drawing of a theme icon in its largest folder: a scalable file, or a
// picture of at least 48 pixels; empty when there is none.
QString largestDrawing(const QString &name)
{
    // The current theme is searched before the fallback theme, each from its largest folder down;
    // in each folder an .svg is taken at any size, a .png only in folders of 48 or more, so a
    // 22-pixel folder's .png is passed over.
    for (const QString &theme : {QIcon::themeName(), QIcon::fallbackThemeName()}) {
        for (const SizedFolder &folder : themeFolders(theme))
            for (const auto &[suffix, smallest] : {std::pair{".svg", 0}, std::pair{".png", 48}}) {
                const QString file = folder.path + name + QLatin1String(suffix);
                if (folder.size >= smallest && QFileInfo::exists(file))
                    return file;
            }
    }
    return {};
}

// A theme icon that only comes small (a toolbar's 16 and 22 pixels) looks
// lost in a list of large icons: its drawing is scaled up for those.
QIcon withLargeSizes(const QIcon &icon)
{
    // actualSize never exceeds the size asked for: an icon drawn only at 16 and 22 reports 22 for
    // 32 and goes on to be enlarged.
    if (icon.actualSize(QSize(32, 32)).width() >= 32 && icon.actualSize(QSize(48, 48)).width() >= 48)
        return icon;
    // name() is the theme name fromTheme found, so the same icon is searched for in the theme
    // folders.
    const QString file = largestDrawing(icon.name());
    if (file.isEmpty())
        return icon;
    const QIcon drawing(file);
    QIcon out;
    // The small sizes keep the theme's own pixmaps, drawn for those sizes.
    for (const int size : {16, 22, 24})
        out.addPixmap(icon.pixmap(size, size));
    for (const int size : {32, 48, 64}) {
        // A picture of 48 pixels gives no 64: the list then shows the 48.
        const QPixmap large = drawing.pixmap(size, size);
        // If any large size cannot be made, the original icon is returned whole rather than a
        // partly enlarged one.
        if (large.isNull() || large.width() < 32)
            return icon;
        out.addPixmap(large);
    }
    return out;
}

QIcon fromThemeNames(const QStringList &names)
{
    // Called before the first lookup so that the search paths and theme names are set when
    // fromTheme runs.
    Icons::useInstalledTheme();
    for (const QString &name : names) {
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull() && !icon.availableSizes().isEmpty())
            return withLargeSizes(icon);
        // Scalable icons report no fixed sizes; a pixmap shows whether they render.
        if (!icon.isNull() && !icon.pixmap(16, 16).isNull())
            return withLargeSizes(icon);
    }
    // An empty icon when no name renders, which icon() takes as the sign to draw a fallback.
    return {};
}

} // namespace

// Runs once per run through a static flag; later calls return at once.
void Icons::useInstalledTheme()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Some platforms (offscreen, a bare X session) search no theme folder at all.
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList standard = [] {
        QStringList out{QDir::homePath() + QStringLiteral("/.icons")};
        for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
            out << QDir(data).filePath(QStringLiteral("icons"));
        out << QStringLiteral("/usr/share/icons");
        return out;
    }();
    // Existing paths keep their place at the front; a standard folder is added only if it exists
    // and is not listed yet.
    for (const QString &path : standard)
        if (!paths.contains(path) && QFileInfo(path).isDir())
            paths << path;
    QIcon::setThemeSearchPaths(paths);
    QString theme = QIcon::themeName();
    // The theme is replaced when unset, "hicolor" or not installed, breeze before Adwaita; with
    // neither installed it stays as it was.
    if (theme.isEmpty() || theme == u"hicolor" || !themeInstalled(theme)) {
        for (const QString &candidate : {QStringLiteral("breeze"), QStringLiteral("Adwaita")})
            if (themeInstalled(candidate)) {
                QIcon::setThemeName(candidate);
                break;
            }
    }
    // The fallback is whichever of Adwaita and breeze is not the main theme: main breeze gives
    // Adwaita, main Adwaita gives breeze; it is set without checking that it is installed.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == u"hicolor")
        QIcon::setFallbackThemeName(QIcon::themeName() == u"Adwaita" ? QStringLiteral("breeze")
                                                                      : QStringLiteral("Adwaita"));
}

QStringList Icons::keys()
{
    // Keys in table order and in their table case.
    QStringList out;
    for (const Entry &e : table())
        out.append(QString::fromLatin1(e.key));
    return out;
}

QStringList Icons::themeNames(const QString &key)
{
    const Entry *e = find(key);
    // A copy of the names; empty for an unknown key.
    return e ? e->names : QStringList();
}

bool Icons::fromTheme(const QString &key)
{
    // Runs the full theme lookup on each call, bypassing icon()'s cache, and records nothing in
    // the drawn keys.
    return !fromThemeNames(themeNames(key)).isNull();
}

QIcon Icons::icon(const QString &key)
{
    // Kept for the whole run, so the theme set up on the first call decides every later icon.
    static QHash<QString, QIcon> cache;
    // Lower-casing matches find's case-insensitive lookup: "Current" and "current" share one
    // cached icon.
    const QString k = key.toLower();
    if (const auto it = cache.constFind(k); it != cache.constEnd())
        return *it;
    QIcon icon = fromThemeNames(themeNames(key));
    if (icon.isNull()) {
        // An unknown key has no theme names, so fromThemeNames returns empty and the key lands
        // here as well.
        drawnKeyList().append(key);
        icon = drawn(key);
    }
    cache.insert(k, icon);
    return icon;
}

QStringList Icons::drawnKeys()
{
    return drawnKeyList();
}

QIcon Icons::drawn(const QString &key)
{
    QString initials;
    for (const QString &word : key.split(u' ', Qt::SkipEmptyParts))
        initials += word.at(0).toUpper();
    // A one-letter key keeps its one letter; an empty or blank key gets no text, only the tile.
    if (initials.size() < 2 && key.size() > 1)
        initials = key.left(2);
    // Three or more words keep the first two initials, e.g. "A B C" gives "AB".
    initials = initials.left(2);
    // The hue comes from the lower-cased key, so a key asked for in any case gets the same colour;
    // saturation and value are fixed for even tiles.
    const QColor colour = QColor::fromHsv(int(qHash(key.toLower()) % 360), 140, 190);
    QIcon icon;
    for (const int size : {16, 22, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colour);
        p.setPen(colour.darker(140));
        // The half-pixel offset puts the one-pixel border on pixel centres so it stays sharp when
        // antialiased; corner radius is a fifth of the tile.
        p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 5.0, size / 5.0);
        QFont font;
        font.setBold(true);
        // About 45 percent of the tile, at least 7: sizes 16, 22, 32 and 48 give 7, 9, 14 and 21
        // pixels.
        font.setPixelSize(std::max(7, size * 9 / 20));
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, initials);
        // Painting is finished before the pixmap is copied into the icon.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace hv::gui
