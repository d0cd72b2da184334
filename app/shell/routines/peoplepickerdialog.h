#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace hv {
class Recordset;
}

namespace hv::shell {

// "Select people" (frmSelectPeople): composes a person list, names joined by "; ", from the
// system's users and an address book.
class PeoplePickerDialog : public QDialog
{
    Q_OBJECT
public:
    // The address book: returns the names picked, joined by "; " ("" for none).
    using AddressBook = std::function<QString(QWidget *parent)>;

    // users: the Users code list (Name and ID per row). Without an address
    // book the users that have an e-mail address are offered as one.
    explicit PeoplePickerDialog(std::shared_ptr<Recordset> users, QWidget *parent = nullptr);
    void setAddressBook(AddressBook book) { m_addressBook = std::move(book); }

    // Shows the window modally with PeoplesNames; after OK PeoplesNames is
    // the composed text, after Cancel it is left as it was.
    void Find(QString &PeoplesNames);

    // The steps of Find around the modal run, for tests and the gallery.
    void start(const QString &PeoplesNames);
    bool finish(QString &PeoplesNames) const;

    // Appends a name, or an address book's "; "-joined names, as one piece.
    void appendName(const QString &name);
    QString PickFromAddressBook();
    // Nothing in the system sends mail through the picker.
    void SendMailMessage(const QString &MailTo, const QString &MailSubject, const QString &MailText);

private:
    QString usersWithAddresses(QWidget *parent) const;

    std::shared_ptr<Recordset> m_users;
    QListWidget *m_list;
    QPlainTextEdit *m_people;
    AddressBook m_addressBook;
    bool m_cancelled = true;
};

} // namespace hv::shell
