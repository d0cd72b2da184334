#pragma once

#include "controls/shell/propertieslogic.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace hv::controls::shell {

// The modal properties dialog of the browsing controls: icon, name, type,
// location, size or contents, three dates, and the read-only and hidden
// attributes, changed with OK or Apply.
class PropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PropertiesDialog(QWidget *parent = nullptr);

    // Shows the item modally and returns when the dialog closes; a path that
    // names nothing gives the "Can not find" message and no dialog.
    static void showFile(const QString &path, const QString &displayName, QWidget *parent = nullptr);
    // Fills the dialog without showing it (the gallery and showFile).
    bool load(const QString &path, const QString &displayName);

    const PropertiesLogic &logic() const { return m_logic; }

private:
    void applyAttributes();
    void command(int index);

    PropertiesLogic m_logic;
    QLabel *m_picture;
    QLineEdit *m_text[7];
    QCheckBox *m_check[2];
    QPushButton *m_commands[3];
};

} // namespace hv::controls::shell
