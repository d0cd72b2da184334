#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTreeView;

namespace hv::shell {

// The decisions of the folder picker, apart from its widgets.
class FolderPickerLogic
{
public:
    // The root the lists start from: "//server/share" (or "\\server\share")
    // for a network path, else the mount point that holds the path. An empty
    // text becomes the program's folder first (the caller's text too).
    static QString RootOfPath(QString &text);
    // Why a new folder of that name cannot be made ("" when it can): names
    // with "/", "." and ".." are refused. The name is taken trimmed.
    static QString NewFolderProblem(const QString &name);
    // Makes the folder inside parent; "" on success, else the message to show.
    static QString CreateNewFolder(const QString &parent, const QString &name);
};

// "Select folder" (frmSelectFolder): drive and folder lists, the folder's files, and a new
// folder made in place from the folder list's context menu.
class FolderPickerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FolderPickerDialog(QWidget *parent = nullptr);

    // Shows the dialog modally from MyFolder (the program's folder when
    // empty); afterwards MyFolder is the chosen folder, or "" after Cancel.
    static void Find(QString &MyFolder, QWidget *parent = nullptr);

    // The steps of Find without the modal run, for tests and the gallery.
    void start(QString &MyFolder);
    QString result() const { return m_result; }
    QString currentFolder() const;
    void setCurrentFolder(const QString &folder);
    // "&New folder" at a point of the folder list.
    void beginNewFolder(const QPoint &at);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void driveChanged(int index);
    void endNewFolder(bool create);

    QComboBox *m_drive;
    QTreeView *m_dir;
    QListView *m_files;
    QLabel *m_path;
    QLineEdit *m_newFolder;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QFileSystemModel *m_dirModel;
    QFileSystemModel *m_fileModel;
    QString m_result;
    QPoint m_menuPoint;
    bool m_endingNewFolder = false;
};

} // namespace hv::shell
