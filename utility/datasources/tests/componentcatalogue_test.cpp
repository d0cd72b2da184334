/*
 * Tests the component catalogue through MyComputer's package and component calls, each against a
 * fresh sandbox root. The fixture builds two placeholder libraries whose manifests list their
 * classes. The tests add packages, install libraries into them, and read the catalogue file back
 * through a second ComponentCatalogue object to check what was stored. Other tests turn the
 * catalogue into bad JSON, a FIFO, a device link or JSON of the wrong shape, and check that every
 * call then answers empty and leaves the file's bytes as they were. The last test installs the
 * built utility library from the manifest beside it.
 */
#include "utility/datasources/componentcatalogue.h"
#include "utility/computer/computerinfo.h"
#include "utility/computer/mycomputer.h"

#include "testsupport/inchild.h"
#include "testsupport/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace hv;
using namespace hv::utility;

namespace {

// The three class ids only need to differ. A1 and A2 belong to library A and B to library B, so a
// returned id shows which library and which class answered.
const QString kClassA1 = QStringLiteral("{11111111-1111-4111-8111-111111111111}");
const QString kClassA2 = QStringLiteral("{22222222-2222-4222-8222-222222222222}");
const QString kClassB = QStringLiteral("{33333333-3333-4333-8333-333333333333}");

// ASSERT_TRUE in a void helper returns only from the helper, so a failed open marks the test
// failed while the caller carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Gives empty bytes when the file cannot be opened, so a "does not contain" check on a missing
// file still passes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A catalogue root and two component libraries with their manifests; the
// libraries are plain files, since installing never loads them.
class Catalogue : public testing::Test
{
protected:
    // Every test gets new sandbox folders, so no catalogue state carries over between tests.
    void SetUp() override
    {
        root = test::Sandbox::newFolder(QStringLiteral("catalogue"));
        libraries = test::Sandbox::newFolder(QStringLiteral("libraries"));
        libA = libraries + QStringLiteral("/libHVprobeA.so");
        libB = libraries + QStringLiteral("/libHVprobeB.so");
        writeFile(libA, "not loaded");
        writeFile(libB, "not loaded");
        // Each manifest is written at the path manifestPathOf gives for its library, which is
        // where installing reads it.
        writeFile(ComponentManifest::manifestPathOf(libA),
                  ComponentManifest::write({{QStringLiteral("HVprobeA.One"), kClassA1},
                                            {QStringLiteral("HVprobeA.Two"), kClassA2}}));
        writeFile(ComponentManifest::manifestPathOf(libB),
                  ComponentManifest::write({{QStringLiteral("HVprobeB.Only"), kClassB}}));
        // MyComputer gets the catalogue root as its host; the second member of Hosts is left
        // empty.
        computer = std::make_unique<MyComputer>(MyComputer::Hosts{root, {}});
    }

    QString root, libraries, libA, libB;
    std::unique_ptr<MyComputer> computer;
};

} // namespace

// Guards against packages and components not surviving the catalogue file, or the wrong match winning.
TEST_F(Catalogue, PackageAndTwoLibrariesRoundTrip)
{
    // A fresh catalogue holds no packages, so the lookup answers empty before anything is added.
    EXPECT_EQ(computer->MTSfindPackage(QStringLiteral("Halvenor")), QString());
    const QString key = computer->MTSaddNewPackage(QStringLiteral("Halvenor"), QStringLiteral("svcuser"),
                                                   QStringLiteral("s3cret-Pa55"),
                                                   Variant(QStringLiteral("MTS package for Halvenor")));
    ASSERT_FALSE(key.isEmpty());
    EXPECT_EQ(computer->MTSfindPackage(QStringLiteral("Halvenor")), key);
    // The same name in capitals finds nothing, so package names are compared with letter case.
    EXPECT_EQ(computer->MTSfindPackage(QStringLiteral("HALVENOR")), QString());

    // A library with several classes answers with the last one it lists.
    EXPECT_EQ(computer->MTSaddNewComponent(key, libA), kClassA2);
    // Library B lists one class, so its answer is that class.
    EXPECT_EQ(computer->MTSaddNewComponent(key, libB), kClassB);
    EXPECT_EQ(computer->MTSfindComponent(key, libA), kClassA2);
    EXPECT_EQ(computer->MTSfindComponent(key, libB), kClassB);
    // A path spelled with "/./" names the same file but finds nothing, so components are matched
    // by the path as stored, not by the file it resolves to.
    EXPECT_EQ(computer->MTSfindComponent(key, libraries + QStringLiteral("/./libHVprobeA.so")), QString());
    EXPECT_EQ(computer->MTSfindComponent(QStringLiteral("{00000000-0000-0000-0000-000000000000}"), libA), QString());

    // A second object reads what the first wrote.
    const auto packages = ComponentCatalogue(root).packages();
    // packages() gives an optional; an empty one would mean the file could not be read as a
    // catalogue.
    ASSERT_TRUE(packages.has_value());
    ASSERT_EQ(packages->size(), 1);
    const auto &p = packages->first();
    EXPECT_EQ(p.name, QStringLiteral("Halvenor"));
    EXPECT_EQ(p.identity, QStringLiteral("svcuser"));
    EXPECT_EQ(p.description, QStringLiteral("MTS package for Halvenor"));
    // Three components: library A brings two entries and library B one, kept in the order
    // installed. Index 0 is therefore A's first class and index 2 is B's only class.
    ASSERT_EQ(p.components.size(), 3);
    EXPECT_EQ(p.components.at(0).progId, QStringLiteral("HVprobeA.One"));
    EXPECT_EQ(p.components.at(2).library, libB);

    // The run-as password goes nowhere.
    EXPECT_FALSE(readFile(ComponentCatalogue(root).fileName()).contains("s3cret"));
    // Every file in the root is searched, not just the catalogue, so the password may not appear
    // in a lock or any other file written beside it.
    for (const QString &name : QDir(root).entryList(QDir::Files))
        EXPECT_FALSE(readFile(root + u'/' + name).contains("s3cret")) << qPrintable(name);
}

// Guards against one class ending up in two packages, or a copy of a library installed twice.
TEST_F(Catalogue, ASecondLibraryOfTheSameClassesIsRefused)
{
    // Both packages use the same user and an empty password; neither plays a part in the checks
    // below.
    const QString first = computer->MTSaddNewPackage(QStringLiteral("First"), QStringLiteral("u"), QString());
    const QString second = computer->MTSaddNewPackage(QStringLiteral("Second"), QStringLiteral("u"), QString());
    ASSERT_EQ(computer->MTSaddNewComponent(first, libA), kClassA2);

    // Installing the same library again into its own package is refused.
    EXPECT_EQ(computer->MTSaddNewComponent(first, libA), QString());
    // Installing it into a second package is refused too, because its classes already belong to
    // the first.
    EXPECT_EQ(computer->MTSaddNewComponent(second, libA), QString());
    // The copy sits at another path with its manifest copied beside it. It carries the same class
    // ids, so it is refused because of its classes, not its path.
    const QString copy = test::Sandbox::newFolder(QStringLiteral("copy")) + QStringLiteral("/libHVprobeA.so");
    ASSERT_TRUE(QFile::copy(libA, copy));
    ASSERT_TRUE(QFile::copy(ComponentManifest::manifestPathOf(libA), ComponentManifest::manifestPathOf(copy)));
    EXPECT_EQ(computer->MTSaddNewComponent(second, copy), QString());
    // The refused copy leaves no entry behind to be found.
    EXPECT_EQ(computer->MTSfindComponent(second, copy), QString());

    const auto packages = ComponentCatalogue(root).packages();
    ASSERT_TRUE(packages.has_value());
    // Packages come back in the order they were added: the first holds A's two classes and the
    // second holds none.
    EXPECT_EQ(packages->at(0).components.size(), 2);
    EXPECT_TRUE(packages->at(1).components.isEmpty());
}

// Guards against duplicate names answering with the first package, or a missing description kept as anything but empty.
TEST_F(Catalogue, LastPackageOfANameWinsAndDescriptionDefaultsToEmpty)
{
    // Two packages of one name both get created, each with its own key, and a lookup by that name
    // answers with the later one.
    const QString one = computer->MTSaddNewPackage(QStringLiteral("Twice"), QStringLiteral("u"), QStringLiteral("p"));
    const QString two = computer->MTSaddNewPackage(QStringLiteral("Twice"), QStringLiteral("u"), QStringLiteral("p"));
    ASSERT_FALSE(one.isEmpty());
    ASSERT_NE(one, two);
    EXPECT_EQ(computer->MTSfindPackage(QStringLiteral("Twice")), two);
    const auto packages = ComponentCatalogue(root).packages();
    ASSERT_TRUE(packages.has_value());
    // No description argument was passed, and the stored description reads back as empty text.
    EXPECT_EQ(packages->at(0).description, QString());
}

// Guards against libraries without a usable manifest, unknown packages and a damaged catalogue giving answers.
TEST_F(Catalogue, RefusalsGiveEmptyAndLeaveTheFileAlone)
{
    const QString key = computer->MTSaddNewPackage(QStringLiteral("P"), QStringLiteral("u"), QStringLiteral("p"));
    const QString bare = libraries + QStringLiteral("/libHVbare.so");
    writeFile(bare, "x");
    // A library with no manifest beside it cannot be installed.
    EXPECT_EQ(computer->MTSaddNewComponent(key, bare), QString());
    // The manifest's progId contains a space, so the manifest is unusable and the library stays
    // uninstallable.
    writeFile(ComponentManifest::manifestPathOf(bare),
              R"({"format":"halvenor-component-manifest/1",)"
              R"("classes":[{"progId":"bad id","classId":"{11111111-1111-4111-8111-111111111119}"}]})");
    EXPECT_EQ(computer->MTSaddNewComponent(key, bare), QString());
    // No library file is ever written at this path. It is refused both without a manifest and with
    // one that lists a class still free here, so a manifest alone is not enough.
    const QString nowhere = libraries + QStringLiteral("/libNowhere.so");
    EXPECT_EQ(computer->MTSaddNewComponent(key, nowhere), QString());
    writeFile(ComponentManifest::manifestPathOf(nowhere),
              ComponentManifest::write({{QStringLiteral("HVnowhere.X"), kClassB}}));
    EXPECT_EQ(computer->MTSaddNewComponent(key, nowhere), QString());
    // An unknown package key is refused even for a good library.
    EXPECT_EQ(computer->MTSaddNewComponent(QStringLiteral("{no-such-key}"), libA), QString());

    const QString file = ComponentCatalogue(root).fileName();
    // Once the catalogue is not valid JSON, lookups answer empty and changes are refused rather
    // than starting a new catalogue.
    writeFile(file, "{ damaged");
    EXPECT_EQ(computer->MTSfindPackage(QStringLiteral("P")), QString());
    EXPECT_EQ(computer->MTSaddNewPackage(QStringLiteral("Q"), QStringLiteral("u"), QStringLiteral("p")), QString());
    EXPECT_EQ(computer->MTSaddNewComponent(key, libA), QString());
    // The damaged bytes are still in the file, so no call rewrote it.
    EXPECT_EQ(readFile(file), QByteArray("{ damaged"));
}

// Guards against a catalogue that is a FIFO hanging addPackage with the lock held (and the lock
// left behind), or a device read without end.
TEST_F(Catalogue, OnlyARegularFileIsRead)
{
    const QString file = ComponentCatalogue(root).fileName();
    // The lock file has this fixed name in the catalogue root and must be gone after each run.
    const QString lock = QDir(root).filePath(QStringLiteral("component-host.lock"));
    // Two cases: a symbolic link to /dev/zero, which reads without end, and a FIFO, whose open for
    // reading blocks until a writer appears.
    for (const bool device : {false, true}) {
        const char *target = device ? "/dev/zero" : "a FIFO";
        QFile::remove(file);
        if (device)
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), file));
        else
            ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        // The calls run through test::inChild with a MyComputer built inside the lambda. The three
        // answers are joined with "|", so "||" shows that each one was empty.
        const auto outcome = test::inChild([&] {
            MyComputer here(MyComputer::Hosts{root, {}});
            return here.MTSaddNewPackage(QStringLiteral("P"), QStringLiteral("u"), QStringLiteral("p")) + u'|'
                   + here.MTSfindPackage(QStringLiteral("P")) + u'|'
                   + here.MTSaddNewComponent(QStringLiteral("{no-such-key}"), libA);
        });
        EXPECT_EQ(outcome, std::optional<QString>(QStringLiteral("||"))) << target;
        // The lock must be released even though the catalogue was refused.
        EXPECT_FALSE(QFileInfo::exists(lock)) << target;
        const QFileInfo left(file);
        // The link or FIFO is still in place, so the refusal did not replace it with a new regular
        // file.
        EXPECT_TRUE(left.isSymLink() || !left.isFile()) << "the catalogue is left as it was";
    }
}

// Guards against a catalogue of the wrong shape read as empty and then replaced by the next change.
TEST_F(Catalogue, AWrongShapeIsDamage)
{
    const QString file = ComponentCatalogue(root).fileName();
    // Every case carries the right format tag, so only the shape of "packages" and its members
    // differs.
    const QByteArray head = R"({"format":"halvenor-component-host/1")";
    // Each case breaks one rule: "packages" missing or not an array, a package that is not an
    // object, components that are not an array or hold a non-object, or a member whose JSON type
    // is not a string.
    for (const QByteArray &bytes :
         {head + "}", head + R"(,"packages":{}})", head + R"(,"packages":"none"})", head + R"(,"packages":[1]})",
          head + R"(,"packages":[{"key":"{K}","name":"P","components":{}}]})",
          head + R"(,"packages":[{"key":"{K}","name":"P","components":[7]}]})",
          // A member of the wrong type would be written back as "".
          head + R"(,"packages":[{"key":7,"name":"P","components":[]}]})",
          head + R"(,"packages":[{"key":"{K}","name":["P"],"components":[]}]})",
          head + R"(,"packages":[{"key":"{K}","name":"P","identity":{},"components":[]}]})",
          head + R"(,"packages":[{"key":"{K}","name":"P","description":null,"components":[]}]})",
          head + R"(,"packages":[{"key":"{K}","name":"P","components":[{"library":1,"classId":"{C}"}]}]})",
          head + R"(,"packages":[{"key":"{K}","name":"P","components":[{"library":"l","progId":false}]}]})"}) {
        writeFile(file, bytes);
        EXPECT_EQ(computer->MTSaddNewPackage(QStringLiteral("Q"), QStringLiteral("u"), QStringLiteral("p")), QString())
            << bytes.constData();
        EXPECT_EQ(computer->MTSfindPackage(QStringLiteral("P")), QString()) << bytes.constData();
        // Neither the refused add nor the lookup wrote to the file.
        EXPECT_EQ(readFile(file), bytes);
    }
    // A minimal package with no identity or description is accepted and its key is answered as
    // stored, so the cases above failed on shape alone.
    writeFile(file, head + R"(,"packages":[{"key":"{K}","name":"P","components":[]}]})");
    EXPECT_EQ(computer->MTSfindPackage(QStringLiteral("P")), QStringLiteral("{K}"));
}

// Guards against the build leaving the library without the manifest that installing it needs.
TEST_F(Catalogue, TheBuiltLibraryInstallsFromItsManifest)
{
    // The library name is appended straight to the folder, so the folder must end with a
    // separator.
    const QString library = computer::windowsSystemDir() + QStringLiteral("libHVutility.so");
    // read is given the library path, the same way installing is, and an empty optional would mean
    // no usable manifest.
    const auto classes = ComponentManifest::read(library);
    ASSERT_TRUE(classes.has_value());
    QStringList progIds;
    for (const auto &c : *classes)
        progIds.append(c.progId);
    // The list is checked in manifest order because the install answer below is the last class
    // listed.
    EXPECT_EQ(progIds, (QStringList{QStringLiteral("HVutility.MyComputer"), QStringLiteral("HVutility.Manage"),
                                    QStringLiteral("HVutility.Database"), QStringLiteral("HVutility.Logon"),
                                    QStringLiteral("HVdb2.Data")}));
    const QString key =
        computer->MTSaddNewPackage(QStringLiteral("Halvenor"), QStringLiteral("u"), QStringLiteral("p"));
    // The answer names the last class the library brought.
    EXPECT_EQ(computer->MTSaddNewComponent(key, library), classes->last().classId);
}
