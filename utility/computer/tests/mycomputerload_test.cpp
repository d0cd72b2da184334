// Links no component library: MyComputer must come from loading libHVutility.so by its ProgID.
#include "platform/component/componentregistry.h"
#include "platform/values/error.h"

#include <gtest/gtest.h>

using namespace hv;

// Guards against the library not registering its class when component creation loads it.
TEST(MyComputerLoad, ComponentCreationLoadsTheLibrary)
{
    const auto object = createObject(QStringLiteral("HVutility.MyComputer"), QStringLiteral("localhost"));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->typeName(), QStringLiteral("MyComputer"));
    try {
        createObject(QStringLiteral("HVutility.NoSuchClass"));
        ADD_FAILURE() << "an unknown class was made";
    } catch (const RaisedError &e) {
        EXPECT_EQ(e.number(), errnum::CannotCreateObject);
    }
    clearError();
}

// Guards against Manage or the token store's data object missing from the library's classes.
TEST(MyComputerLoad, TokenClassesAreMadeByProgId)
{
    for (const char *progId : {"HVutility.Manage", "HVutility.Database"}) {
        const auto object = createObject(QString::fromLatin1(progId));
        ASSERT_NE(object, nullptr) << progId;
        EXPECT_EQ(object->typeName(), QString::fromLatin1(progId).section(u'.', 1)) << progId;
    }
}
