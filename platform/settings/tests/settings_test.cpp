#include "platform/settings/protectedvalue.h"
#include "platform/settings/settingsstore.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace hv;

TEST(SettingsStore, StoresTextByApplicationSectionAndKey)
{
    EXPECT_EQ(SettingsStore::getSetting("HVTest", "Database", "UID", "fallback"), "fallback");
    EXPECT_FALSE(SettingsStore::value("HVTest", "Database", "UID").has_value());
    const struct
    {
        const char *key;
        const char *value;
    } cases[] = {{"UID", "ann"}, {"Empty", ""}, {"Comma", "a,b;c"}, {"Spaces", "  padded  "},
                 {"Unicode", "pässwörd ✓"}, {"Path", "/home/ann/My Files/trace.txt"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(SettingsStore::saveSetting("HVTest", "Database", c.key, QString::fromUtf8(c.value)));
        EXPECT_EQ(SettingsStore::value("HVTest", "Database", c.key), QString::fromUtf8(c.value));
    }
    EXPECT_TRUE(SettingsStore::fileOf("HVTest").startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    EXPECT_EQ(SettingsStore::getSetting("HVTest", "Server", "UID", "other section"), "other section");
    SettingsStore::deleteSetting("HVTest", "Database", "UID");
    EXPECT_FALSE(SettingsStore::value("HVTest", "Database", "UID").has_value());
}

// A value edited by hand with a comma must not come back empty.
TEST(SettingsStore, HandTypedCommaValueReadsWhole)
{
    SettingsStore::saveSetting("HVHand", "Database", "Other", "x");
    QFile file(SettingsStore::fileOf("HVHand"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("PWD=se,cret\n");
    file.close();
    EXPECT_EQ(SettingsStore::value("HVHand", "Database", "PWD"), "se,cret");
}

// Guards against every start-up rewriting the settings files for values that
// did not change: the file stays as it was (a hand-typed line too) until a
// value really changes.
TEST(SettingsStore, SavingTheStoredValueLeavesTheFileAlone)
{
    ASSERT_TRUE(SettingsStore::saveSetting("HVSame", "Server", "ServerForDataObject", ""));
    ASSERT_TRUE(SettingsStore::saveSetting("HVSame", "Server", "Name", "far"));
    QFile file(SettingsStore::fileOf("HVSame"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("Typed = by hand\n");
    file.close();
    auto text = [&] {
        QFile f(SettingsStore::fileOf("HVSame"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    const QString before = text();
    for (const char *key : {"ServerForDataObject", "Name"})
        EXPECT_TRUE(SettingsStore::saveSetting("HVSame", "Server", key, SettingsStore::getSetting("HVSame", "Server", key)));
    EXPECT_EQ(text(), before);
    ASSERT_TRUE(SettingsStore::saveSetting("HVSame", "Server", "Name", "near"));
    EXPECT_EQ(SettingsStore::getSetting("HVSame", "Server", "Name"), "near");
    EXPECT_EQ(SettingsStore::getSetting("HVSame", "Server", "Typed"), "by hand");
}

TEST(ProtectedValue, RoundTripsAndKeepsTheSecretOutOfTheText)
{
    const QString secret = QStringLiteral("s3cr3t pässword");
    const QString stored = ProtectedValue::protect(secret);
    EXPECT_TRUE(ProtectedValue::isProtected(stored));
    EXPECT_FALSE(stored.contains(secret));
    EXPECT_NE(stored, ProtectedValue::protect(secret)) << "a fresh nonce every time";
    EXPECT_EQ(ProtectedValue::unprotect(stored), secret);
    EXPECT_EQ(ProtectedValue::unprotect(ProtectedValue::protect(QString())), QString());

    // A value typed in clear is used as it is.
    EXPECT_EQ(ProtectedValue::unprotect("typed in clear"), "typed in clear");

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ProtectedValue::keyFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ProtectedValue, DamagedOrForeignValuesDoNotOpen)
{
    QString stored = ProtectedValue::protect("secret");
    // One bit changed in the sealed bytes (not in base64 padding bits, which decode away).
    const qsizetype marker = stored.indexOf(u':', 10) + 1;
    QByteArray box = QByteArray::fromBase64(stored.mid(marker).toLatin1());
    box[box.size() - 1] = char(box[box.size() - 1] ^ 0x01);
    const QString damaged = stored.left(marker) + QString::fromLatin1(box.toBase64());
    EXPECT_THROW(ProtectedValue::unprotect(damaged), std::runtime_error);
    EXPECT_THROW(ProtectedValue::unprotect("protected:1:AAAA"), std::runtime_error);

    // Another user's key (here: a new key) cannot open it.
    ASSERT_TRUE(QFile::remove(ProtectedValue::keyFile()));
    EXPECT_THROW(ProtectedValue::unprotect(stored), std::runtime_error);
}
