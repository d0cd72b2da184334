/*
 * Checks that a connection string built item by item keeps each value inside its own item and
 * parses back to the same items, that passwords are blanked for tracing, and that statements turn
 * only well-formed identifier marks into double-quoted names.
 */
#include "platform/odbc/connectionstring.h"
#include "platform/odbc/dialect.h"

#include <gtest/gtest.h>

using hv::odbc::ConnectionString;

// Guards against a value that adds items to a connection string, and against
// a password reaching a trace.
TEST(ConnectionString, QuotedValuesCannotAddItems)
{
    ConnectionString cs;
    cs.add("server", "");
    cs.add("uid", "ann");
    cs.add("pwd", "x;dsn=other");
    cs.add("dsn", "Corvena {test}");
    // A value holding ';' or a brace is wrapped in braces with each closing brace doubled, so the
    // dsn value ends in three closing braces; an empty value is written bare.
    EXPECT_EQ(cs.toString(), "server=;uid=ann;pwd={x;dsn=other};dsn={Corvena {test}}}");

    const ConnectionString back = ConnectionString::parse(cs.toString());
    // Four items show that the ';' inside the braced password did not start a fifth item.
    ASSERT_EQ(back.items().size(), 4);
    // Keys are looked up without regard to letter case.
    EXPECT_EQ(back.value("PWD"), "x;dsn=other");
    EXPECT_EQ(back.value("dsn"), "Corvena {test}");
}

TEST(ConnectionString, PasswordsAreLeftOut)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"server=S;uid=u;pwd=secret;dsn=D", "server=S;uid=u;pwd=;dsn=D"},
        {"server=;uid=;pwd=;dsn=D", "server=;uid=;pwd=;dsn=D"},
        {"DSN=D;UID=Ann;Password=abc", "DSN=D;UID=Ann;Password="},
        {"DSN=D;PWD={a;b}};c};UID=x", "DSN=D;PWD=;UID=x"},
        {"Pwd = s3 ;dsn=D", "Pwd =;dsn=D"},
        {"DSN=D;UID=pwd", "DSN=D;UID=pwd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        // Pwd and Password keys lose their value in any letter case, a braced value with doubled
        // braces is dropped whole, blanks around a key stay, and a value that only reads "pwd" is
        // left alone.
        EXPECT_EQ(ConnectionString::withoutPasswords(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

// A fixed statement's identifier marks must become exactly one quoted name
// each; ODBC escapes, literals and unfinished marks must pass untouched.
TEST(Dialect, StatementsQuoteOnlyTheirIdentifierMarks)
{
    const struct
    {
        const char *written;
        const char *sent;
    } cases[] = {
        {"SELECT * FROM {Projects} WHERE {ProjectID} = ?", R"(SELECT * FROM "Projects" WHERE "ProjectID" = ?)"},
        {"SELECT MAX({Unique_ID2}) FROM {T}", R"(SELECT MAX("Unique_ID2") FROM "T")"},
        {"SELECT {fn UCASE(x)} FROM t", "SELECT {fn UCASE(x)} FROM t"},
        {"SELECT * FROM {}", "SELECT * FROM {}"},
        {"SELECT {Name FROM {A;B}", "SELECT {Name FROM {A;B}"},
        {"{A}{B}", R"("A""B")"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hv::odbc::sql(c.written), QString::fromUtf8(c.sent)) << c.written;
}
