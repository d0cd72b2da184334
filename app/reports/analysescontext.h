#pragma once

#include "app/session/businesscall.h"
#include "platform/values/variant.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace hv::business {
class ProjectBusiness;
}

namespace hv::reports {

// The program-wide state the wizard and the analyses read: the database the
// user logged on to, the user, the user's options and the one business
// object. The main program fills it at start-up; tests fill it from a fixture.
struct AnalysesContext
{
    QString database; // ThisDatabase
    qint32 userID = 0;
    QString userName;
    QHash<QString, QString> userOptions; // settings section "Defaults", by key
    session::BusinessCall business;

    // The program's folder and people pickers: called with the present text,
    // they change it to what the person chose (a cancelled folder choice
    // gives the empty text, a cancelled people choice leaves it). Without
    // them the wizard uses the desktop's folder chooser and offers no people.
    std::function<void(QString &folder)> selectFolder;
    std::function<void(QString &people)> selectPeople;

    // Creates "HVCorvenaBusiness.BusinessRules" through component creation
    // and initialises it for the database and user. Raises when the object
    // cannot be made.
    static std::shared_ptr<business::ProjectBusiness> createBusiness(const QString &database, const QString &userName,
                                                                   const QString &server = {});

    // A database option through the business object, which stores a missing
    // one with its default. Without a business object, the default.
    Variant option(const QString &category, const QString &item, const Variant &fallback) const;
};

} // namespace hv::reports
