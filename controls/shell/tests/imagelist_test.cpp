#include "controls/shell/imagelist.h"

#include <QPixmap>

#include <gtest/gtest.h>

using namespace hv::controls::shell;

namespace {

QPixmap picture()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::red);
    return pm;
}

QStringList keysOf(const ImageList &list)
{
    QStringList out;
    for (int i = 1; i <= list.count(); ++i)
        out << list.at(i)->key;
    return out;
}

// Every key found at the index the members report, and no other key found.
void expectIndexed(const ImageList &list, const QStringList &gone = {})
{
    for (int i = 1; i <= list.count(); ++i)
        EXPECT_EQ(list.indexOf(list.at(i)->key), i) << qPrintable(list.at(i)->key);
    for (const QString &key : gone)
        EXPECT_EQ(list.indexOf(key), 0) << qPrintable(key);
}

} // namespace

// Guards against a key lookup that drifts from the images' order after
// removals by index, by key and by tag, or after a key changes.
TEST(ImageList, KeysFollowTheImagesThroughEveryChange)
{
    ImageList list(16);
    for (const char *key : {"a", "b", "c", "d", "e", "f"})
        ASSERT_EQ(list.add(key, picture(), QString(key) == "b" || QString(key) == "e" ? "exe" : ""), 0);
    EXPECT_EQ(list.add("c", picture()), ImageList::KeyNotUnique);
    EXPECT_EQ(list.add("", picture()), ImageList::KeyNotUnique);
    EXPECT_EQ(list.add("g", QPixmap()), ImageList::InvalidPicture);
    expectIndexed(list, {"g", ""});

    EXPECT_EQ(list.remove(QVariant(3)), 0); // "c" by index
    EXPECT_EQ(keysOf(list), (QStringList{"a", "b", "d", "e", "f"}));
    expectIndexed(list, {"c"});
    EXPECT_EQ(list.remove(QVariant(QStringLiteral("a"))), 0);
    EXPECT_EQ(list.remove(QVariant(QStringLiteral("a"))), ImageList::ElementNotFound);
    expectIndexed(list, {"a"});

    EXPECT_TRUE(list.removeTagged("EXE"));
    EXPECT_EQ(keysOf(list), (QStringList{"d", "f"}));
    expectIndexed(list, {"b", "e"});
    EXPECT_FALSE(list.removeTagged("exe"));

    EXPECT_FALSE(list.setKey(1, "f")); // held by the second
    EXPECT_TRUE(list.setKey(1, "d"));  // its own
    EXPECT_TRUE(list.setKey(1, "x"));
    EXPECT_EQ(list.add("d", picture()), 0); // the old key is free again
    EXPECT_EQ(keysOf(list), (QStringList{"x", "f", "d"}));
    expectIndexed(list, {});
    EXPECT_FALSE(list.setKey(9, "y"));
}

// Guards against a list of thousands of keys (a folder of many extensions) that
// loses one of them or reports another's index.
TEST(ImageList, ThousandsOfKeys)
{
    ImageList list(16);
    const QPixmap pm = picture();
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(list.add(QStringLiteral("x%1").arg(i), pm, i % 2 ? "exe" : ""), 0);
    EXPECT_EQ(list.add(QStringLiteral("x4999"), pm), ImageList::KeyNotUnique);
    EXPECT_TRUE(list.removeTagged("exe"));
    ASSERT_EQ(list.count(), 2500);
    for (int i = 0; i < 5000; ++i)
        EXPECT_EQ(list.indexOf(QStringLiteral("x%1").arg(i)), i % 2 ? 0 : i / 2 + 1);
}
