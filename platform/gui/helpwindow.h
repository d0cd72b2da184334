#pragma once

#include "platform/gui/desktop.h"

#include <QWidget>

class QTextBrowser;
class QToolButton;

namespace hv::gui {

// The program's own help window: the project's help pages in a text browser,
// links between them followed inside the window, outside links handed to the
// desktop. One window per program, raised again on every request.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);
    ~HelpWindow() override;

    // Shows a page of the help folder by its file name; an unknown name shows index.html.
    bool showPage(const QString &page);
    QString currentPage() const;
    QTextBrowser *browser() const { return m_browser; }

    // The program's one window, made on first use.
    static HelpWindow *instance();

    // Shows the window for the window that asked: beside it and inside its screen when the help window
    // is not open yet, and, while a modal dialog waits, as that dialog's own window, since a modal dialog
    // blocks the keyboard and mouse of every other window.
    void showFor(QWidget *asking, QWidget *modal);
    // Where the help window stands beside a window: to its right when it fits on the screen, else to its
    // left, else narrower on the side with more room, else at the screen's right edge; at the window's top,
    // and whole inside the screen's free area.
    static QRect placeBeside(const QRect &asking, const QSize &help, const QRect &screen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Becomes a window of its own again, where it stands.
    void leaveOwner();

    QWidget *m_owner = nullptr;
    QTextBrowser *m_browser = nullptr;
    QToolButton *m_back = nullptr;
    QToolButton *m_forward = nullptr;
    QToolButton *m_home = nullptr;
};

// The help page of a window, kept on the window so that one F1 key of the
// program can open the page of whichever window holds the focus.
void setHelpPage(QWidget *window, const QString &page);
// The page of the nearest window at or above widget that has one; fallback otherwise.
QString helpPageFor(const QWidget *widget, const QString &fallback);

// The real desktop, with help shown in the program's help window instead of a browser.
class HelpWindowDesktop : public RealDesktop
{
public:
    bool help(const QString &page) override;
};

} // namespace hv::gui
