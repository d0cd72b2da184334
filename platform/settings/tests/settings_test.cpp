/*
 * Google Test cases that use the real settings folder, which must lie under XDG_CONFIG_HOME, and
 * its real key file. Some cases depend on state left by earlier steps: a value sealed at the start
 * of a case is later opened against a replaced or restored key. The robustness cases put a FIFO, a
 * link to /dev/zero, an oversized file or a bad key file in place of the real one. They then run
 * the calls through hv::test::inChild and compare its optional result in full.
 */
#include "platform/settings/protectedvalue.h"
#include "platform/settings/settingsstore.h"
#include "testsupport/inchild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace hv;

TEST(SettingsStore, StoresTextByApplicationSectionAndKey)
{
    // Nothing has been saved yet, so the default comes back and value reports the key as missing.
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
    // The same key in another section is a separate setting.
    EXPECT_EQ(SettingsStore::getSetting("HVTest", "Server", "UID", "other section"), "other section");
    // The return value is not checked; the next line confirms the key is gone.
    SettingsStore::deleteSetting("HVTest", "Database", "UID");
    EXPECT_FALSE(SettingsStore::value("HVTest", "Database", "UID").has_value());
}

// A value edited by hand with a comma must not come back empty.
TEST(SettingsStore, HandTypedCommaValueReadsWhole)
{
    // This creates the file with a [Database] group, so the appended line falls inside that group.
    SettingsStore::saveSetting("HVHand", "Database", "Other", "x");
    QFile file(SettingsStore::fileOf("HVHand"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    // An unquoted comma makes QSettings return a QStringList, which value joins with ',' back into
    // "se,cret".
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
    // A hand-typed line with blanks around '=', written the way QSettings would not write it
    // itself.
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
    // A real change rewrites the file; the next lines check that the hand-typed key is still read
    // as "by hand".
    ASSERT_TRUE(SettingsStore::saveSetting("HVSame", "Server", "Name", "near"));
    EXPECT_EQ(SettingsStore::getSetting("HVSame", "Server", "Name"), "near");
    EXPECT_EQ(SettingsStore::getSetting("HVSame", "Server", "Typed"), "by hand");
}

TEST(ProtectedValue, RoundTripsAndKeepsTheSecretOutOfTheText)
{
    const QString secret = QStringLiteral("s3cr3t pässword");
    const QString stored = ProtectedValue::protect(secret);
    EXPECT_TRUE(ProtectedValue::isProtected(stored));
    // Only base64 of sealed bytes follows the marker, so the clear text cannot appear in the
    // stored value.
    EXPECT_FALSE(stored.contains(secret));
    EXPECT_NE(stored, ProtectedValue::protect(secret)) << "a fresh nonce every time";
    EXPECT_EQ(ProtectedValue::unprotect(stored), secret);
    // An empty string seals to a 40-byte box and opens back to empty.
    EXPECT_EQ(ProtectedValue::unprotect(ProtectedValue::protect(QString())), QString());

    // A value typed in clear is used as it is.
    EXPECT_EQ(ProtectedValue::unprotect("typed in clear"), "typed in clear");

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ProtectedValue::keyFile()).constData(), &st), 0);
    // The key file created by protect must have exactly mode 0600 after the umask has been
    // applied.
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
    // The value is too short, so it is refused before any key is read.
    EXPECT_THROW(ProtectedValue::unprotect("protected:1:AAAA"), std::runtime_error);

    // Another user's key (here: a new key) cannot open it.
    ASSERT_TRUE(QFile::remove(ProtectedValue::keyFile()));
    // With the file gone, userKey creates a new random key, and the old value fails its MAC check.
    // The new key stays in place for later cases.
    EXPECT_THROW(ProtectedValue::unprotect(stored), std::runtime_error);
}

// Guards against a FIFO or a device in place of a program's settings file hanging the program at start,
// and against a write through it: each is refused at once and left as it is.
TEST(SettingsStore, OnlyARegularSettingsFileWithinItsBoundIsUsed)
{
    const QString folder = SettingsStore::folder();
    // Removes whatever is at the application's settings path and returns whether make could create
    // the replacement.
    const auto place = [&](const QString &application, const std::function<bool(const QString &)> &make) {
        QFile::remove(SettingsStore::fileOf(application));
        return make(SettingsStore::fileOf(application));
    };
    // The FIFO and the links below need the folder to exist.
    ASSERT_TRUE(SettingsStore::saveSetting("HVMade", "S", "K", "v")); // makes the folder
    ASSERT_TRUE(place("HVFifo", [](const QString &path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }));
    ASSERT_TRUE(place("HVZero", [](const QString &path) { return QFile::link(QStringLiteral("/dev/zero"), path); }));
    // 5 MiB is larger than the 4 MiB bound in settingsstore.cpp, so reading this file comes back
    // truncated.
    ASSERT_TRUE(place("HVHuge", [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("[S]\nK=v\n") > 0 && file.resize(5 * 1024 * 1024);
    }));
    for (const char *application : {"HVFifo", "HVZero", "HVHuge"}) {
        const auto outcome = hv::test::inChild([&] {
            return QStringList{SettingsStore::getSetting(application, "S", "K", "default"),
                               SettingsStore::typedValue(application, "S", "K").value_or("none"),
                               SettingsStore::saveSetting(application, "S", "K", "w") ? "saved" : "refused",
                               SettingsStore::deleteSetting(application, "S", "K") ? "deleted" : "refused"}
                .join(u' ');
        });
        // Each call falls back: value and typedValue give nullopt for an unread or truncated file,
        // and isUsable rejects it for save and delete.
        EXPECT_EQ(outcome, std::optional<QString>("default none refused refused")) << application;
    }
    struct stat st{};
    // lstat is used here so that the check looks at the link itself: each planted item must still
    // be there, unchanged, after the refused writes.
    ASSERT_EQ(::lstat(QFile::encodeName(SettingsStore::fileOf("HVFifo")).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(QFile::encodeName(SettingsStore::fileOf("HVZero")).constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(QFileInfo(SettingsStore::fileOf("HVHuge")).size(), 5 * 1024 * 1024);
    // A link to a regular file is a settings file.
    ASSERT_TRUE(place("HVLinked", [](const QString &path) { return QFile::link(SettingsStore::fileOf("HVMade"), path); }));
    // The check is on the file reached through the link, so a link to a regular file within the
    // bound reads normally both ways.
    EXPECT_EQ(SettingsStore::value("HVLinked", "S", "K"), "v");
    EXPECT_EQ(SettingsStore::typedValue("HVLinked", "S", "K"), "v");
    EXPECT_TRUE(folder.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}

// Guards against a key file that is a FIFO hanging the program, or one that is no key (a device, a folder,
// others may read it, short) being used or replaced.
TEST(ProtectedValue, OnlyARegularPrivateKeyFileIsUsed)
{
    const QString stored = ProtectedValue::protect("secret");
    const QString key = ProtectedValue::keyFile();
    const QString saved = key + QStringLiteral(".saved");
    QFile::remove(saved);
    // The key is moved aside so each case can plant something at its path; it is restored at the
    // end.
    ASSERT_TRUE(QFile::rename(key, saved));
    const struct
    {
        const char *name;
        std::function<bool()> make;
        const char *refusal;
    } cases[] = {
        {"fifo", [&] { return ::mkfifo(QFile::encodeName(key).constData(), 0600) == 0; }, "is not a regular file"},
        {"device", [&] { return QFile::link(QStringLiteral("/dev/zero"), key); }, "is not a regular file"},
        {"folder", [&] { return QDir().mkdir(key); }, "is not a regular file"},
        {"readable", [&] { return QFile::copy(saved, key) && ::chmod(QFile::encodeName(key).constData(), 0644) == 0; },
         "may be read by other users"},
        {"short", [&] {
             QFile file(key);
             // The file holds 5 bytes with mode 0600, so only the size check refuses it.
             return file.open(QIODevice::WriteOnly) && file.write("short") == 5 && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
         }, "is damaged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make());
        const auto outcome = hv::test::inChild([&] {
            try {
                // Returns the refusal message as the outcome; a successful open would return
                // "secret", which contains none of the expected messages.
                return ProtectedValue::unprotect(stored);
            } catch (const std::runtime_error &e) {
                return QString::fromUtf8(e.what());
            }
        });
        ASSERT_TRUE(outcome.has_value());
        EXPECT_TRUE(outcome->contains(QString::fromUtf8(c.refusal))) << qPrintable(*outcome);
        QFileInfo left(key);
        // exists follows links, and isSymLink also covers a link whose target is gone. userKey
        // creates a key only for Missing, so whatever was planted must still be there.
        EXPECT_TRUE(left.exists() || left.isSymLink()) << "the file in the key's place is kept";
        // A real folder needs rmdir; QFile::remove removes the link itself, not its target.
        if (left.isDir() && !left.isSymLink())
            QDir().rmdir(key);
        else
            QFile::remove(key);
    }
    ASSERT_TRUE(QFile::rename(saved, key));
    // Opening the value sealed at the start shows that no case altered or replaced the real key.
    EXPECT_EQ(ProtectedValue::unprotect(stored), "secret");
}
