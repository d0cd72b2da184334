#pragma once

#include "data/datarules.h"
#include "platform/odbc/odbcstatement.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/sandbox.h"
#include "testsupport/testdatabase.h"

#include <QFile>

#include <memory>

// Tests of the data component against a database of each engine: settings of
// their own that name the test database's user, and a trace file.
class DataRulesTest : public hv::test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        hv::test::useDatabaseSettings("HVCorvena", db());
        m_trace = hv::test::Sandbox::newFolder("trace") + "/trace.txt";
        setting("DiagnosticFilename", m_trace);
        prepare();
        rules = std::make_unique<hv::data::DataRules>();
    }

    // Rows a test needs before the data object is made.
    virtual void prepare() {}

    static void setting(const char *key, const QString &value)
    {
        hv::SettingsStore::saveSetting("HVCorvena", "Database", key, value);
    }

    QString traceText() const
    {
        QFile f(m_trace);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The first column of the first row of a statement, as a whole number.
    qint64 count(const QString &sql)
    {
        auto c = db().connect();
        hv::odbc::OdbcStatement s(*c);
        s.executeDirect(sql);
        s.fetch();
        return s.integer(1).value_or(-1);
    }

    std::unique_ptr<hv::data::DataRules> rules;
    QString m_trace;
};
