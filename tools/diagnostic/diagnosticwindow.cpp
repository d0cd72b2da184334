/*
 * Main window of the diagnostic program: DSN and server fields with Diagnose, Post results and
 * Mail settings buttons above a read-only report box. Clicks and Enter in the DSN field hand over
 * to m_logic. The view methods show the report, keep events flowing during a run, ask for the mail
 * password and open the mail settings dialog. Field values, position and size come from the
 * settings kept under SettingsApp at construction and are written back once, at close or
 * destruction.
 */
#include "tools/diagnostic/diagnosticwindow.h"

#include "tools/diagnostic/diagnosticmaildialog.h"

#include "platform/settings/settingsstore.h"
#include "tools/reporttext.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextOption>
#include <QVBoxLayout>

namespace hv::diagnostic {

namespace {
const QString App = QString::fromLatin1(DiagnosticLogic::SettingsApp);
// Position and size are stored in twips at 15 per pixel; a stored width of 9600 opens as 640
// pixels.
constexpr int TwipsPerPixel = 15;
} // namespace

DiagnosticWindow::DiagnosticWindow(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Halvenor Diagnostic Utility"));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Data source name (DSN)")), 0, 0);
    m_dsn = new QLineEdit(QStringLiteral("HVCorvena"));
    m_dsn->setToolTip(QStringLiteral("Name of the database set up in ODBC"));
    grid->addWidget(m_dsn, 0, 1);
    m_diagnose = new QPushButton(QStringLiteral("Diagnose"));
    m_diagnose->setToolTip(QStringLiteral("Diagnose the specified server and database"));
    grid->addWidget(m_diagnose, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Server name")), 1, 0);
    m_server = new QLineEdit;
    m_server->setToolTip(QStringLiteral("Name of the host server (blank if the current system)"));
    grid->addWidget(m_server, 1, 1);
    m_post = new QPushButton(QStringLiteral("Post results"));
    m_post->setToolTip(QStringLiteral("E-mail the diagnostic results for analysis"));
    grid->addWidget(m_post, 1, 2);
    m_mailSettings = new QPushButton(QStringLiteral("Mail settings..."));
    m_mailSettings->setObjectName(QStringLiteral("cmdMailSettings"));
    m_mailSettings->setToolTip(QStringLiteral("Set the mail server and the support address for \"Post results\""));
    grid->addWidget(m_mailSettings, 1, 3);
    grid->setColumnStretch(1, 1);

    m_frame = new QGroupBox(QStringLiteral("Diagnostic results"));
    auto *frameLayout = new QVBoxLayout(m_frame);
    m_results = new QPlainTextEdit;
    m_results->setReadOnly(true);
    // A long line (a file's path) wraps in the box; the report keeps its lines.
    m_results->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_results->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_results->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_results->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    frameLayout->addWidget(m_results);

    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addWidget(m_frame, 1);

    connect(m_diagnose, &QPushButton::clicked, this, [this] { runDiagnostic(); });
    connect(m_post, &QPushButton::clicked, this, [this] { postResults(); });
    connect(m_mailSettings, &QPushButton::clicked, this, [this] { editMailSettings(); });
    // Enter in the DSN field runs the diagnostic through eventFilter instead of reaching the line
    // edit.
    m_dsn->installEventFilter(this);
    // Runs last, once the widgets exist, because it fills the two fields and sizes and places the
    // window.
    loadSettings();
}

DiagnosticWindow::~DiagnosticWindow()
{
    // The second of the two save points; once closeEvent has saved, this call writes nothing.
    saveSettings();
}

void DiagnosticWindow::runDiagnostic()
{
    m_logic.RunDiagnostic(m_dsn->text(), m_server->text());
}

void DiagnosticWindow::postResults()
{
    // An empty box means no run has written anything yet; PostResults itself also refuses an empty
    // report or a run in progress.
    if (m_results->toPlainText().isEmpty())
        return;
    m_logic.PostResults();
}

void DiagnosticWindow::reportChanged(const QString &report)
{
    m_results->setPlainText(tools::reportForDisplay(report));
    m_results->verticalScrollBar()->setValue(m_results->verticalScrollBar()->maximum());
}

void DiagnosticWindow::yield()
{
    // Dispatches pending events, clicks included, so a Diagnose click can arrive in the middle of
    // a run; the logic's m_running check is what turns it away.
    QCoreApplication::processEvents();
}

std::optional<QString> DiagnosticWindow::askMailPassword(const QString &account)
{
    bool ok = false;
    const QString password = QInputDialog::getText(this, windowTitle(),
                                                   QStringLiteral("Mail password for %1:").arg(account),
                                                   QLineEdit::Password, QString(), &ok);
    // Cancel gives no value, while OK with an empty field gives an empty password.
    if (!ok)
        return std::nullopt;
    return password;
}

bool DiagnosticWindow::editMailSettings()
{
    DiagnosticMailDialog dialog(this);
    return dialog.exec() == QDialog::Accepted;
}

bool DiagnosticWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dsn && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            runDiagnostic();
            // The key is consumed so the line edit does not handle it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DiagnosticWindow::closeEvent(QCloseEvent *event)
{
    saveSettings();
    event->accept();
}

void DiagnosticWindow::loadSettings()
{
    m_dsn->setText(SettingsStore::getSetting(App, QStringLiteral("Input"), QStringLiteral("DSN"), QStringLiteral("HVCorvena")));
    m_server->setText(SettingsStore::getSetting(App, QStringLiteral("Input"), QStringLiteral("ServerUsed"), QString()));
    const QString storedLeft = SettingsStore::getSetting(App, QStringLiteral("Form"), QStringLiteral("Left"), QString());
    const QString storedTop = SettingsStore::getSetting(App, QStringLiteral("Form"), QStringLiteral("Top"), QString());
    // A stored position below zero, or text that is not a number, becomes 0.
    const int left = qMax(0, storedLeft.toInt());
    const int top = qMax(0, storedTop.toInt());
    // The defaults of 5000 by 4000 twips give 333 by 266 pixels, which the minimums below raise to
    // 640 by 420.
    int width = SettingsStore::getSetting(App, QStringLiteral("Form"), QStringLiteral("Width"), QStringLiteral("5000")).toInt();
    int height = SettingsStore::getSetting(App, QStringLiteral("Form"), QStringLiteral("Height"), QStringLiteral("4000")).toInt();
    // A window too small to use comes back at a usable size.
    if (width <= 1000)
        width = 5000;
    if (height <= 1000)
        height = 5000;
    // The stored size is too small for the report; the window starts wider.
    resize(qMax(width / TwipsPerPixel, 640), qMax(height / TwipsPerPixel, 420));
    // Only a window with neither coordinate stored is centred; if one coordinate is stored, the
    // stored place is used and the missing coordinate counts as 0.
    if (storedLeft.isEmpty() && storedTop.isEmpty()) {
        // Never placed before: centred on the screen, as the other windows open.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect room = screen->availableGeometry();
            QRect place(QPoint(), size());
            place.moveCenter(room.center());
            // Kept from going left of or above the usable area, so a window larger than the screen
            // shows its top left corner.
            move(qMax(room.left(), place.left()), qMax(room.top(), place.top()));
        }
        return;
    }
    move(left / TwipsPerPixel, top / TwipsPerPixel);
}

void DiagnosticWindow::saveSettings()
{
    // m_saved makes closeEvent and the destructor write only once between them.
    if (m_saved)
        return;
    m_saved = true;
    SettingsStore::saveSetting(App, QStringLiteral("Input"), QStringLiteral("DSN"), m_dsn->text());
    SettingsStore::saveSetting(App, QStringLiteral("Input"), QStringLiteral("ServerUsed"), m_server->text());
    // The two fields are saved even when the window is minimised, but the position and size are
    // then left as last stored.
    if (isMinimized())
        return;
    // Pixels times 15, the unit that loadSettings divides by.
    SettingsStore::saveSetting(App, QStringLiteral("Form"), QStringLiteral("Left"), QString::number(x() * TwipsPerPixel));
    SettingsStore::saveSetting(App, QStringLiteral("Form"), QStringLiteral("Top"), QString::number(y() * TwipsPerPixel));
    SettingsStore::saveSetting(App, QStringLiteral("Form"), QStringLiteral("Width"), QString::number(width() * TwipsPerPixel));
    SettingsStore::saveSetting(App, QStringLiteral("Form"), QStringLiteral("Height"), QString::number(height() * TwipsPerPixel));
}

} // namespace hv::diagnostic
