/// NAME
///   db_url_test - what the panel takes for a database URL

#include <string>

#include <gtest/gtest.h>

#include "panel/db/database.h"
#include "panel/db/url.h"
#include "tests/panel/db_fixture.h"

namespace {

using db_test::ErrorOf;
using panel::db::ParseUrl;
using panel::db::PrintableUrl;

std::string Refusal(const std::string& url) {
  return ErrorOf([&] { ParseUrl(url); });
}

std::string Message(const std::string& url, const std::string& why) {
  return "database: " + url + ": " + why;
}

const std::string kWhatToWrite =
    "write sqlite3:///ABSOLUTE/PATH or postgresql://HOST/DATABASE?user=NAME";

TEST(DatabaseUrl, NamesAnSqliteFileByItsAbsolutePath) {
  const panel::db::Location location = ParseUrl("sqlite3:///var/lib/a panel=1/panel.db");
  EXPECT_EQ(location.kind, panel::db::Kind::kSqlite);
  EXPECT_EQ(location.file, "/var/lib/a panel=1/panel.db");
}

TEST(DatabaseUrl, RefusesAnSqlitePathThatIsNotAFileFromTheRoot) {
  for (const std::string url : {"sqlite3://panel.db", "sqlite3://", "sqlite3:///", "sqlite3:///a/",
                                "sqlite3:/var/lib/panel.db"}) {
    EXPECT_EQ(Refusal(url), Message(url, kWhatToWrite));
  }
}

TEST(DatabaseUrl, RefusesADoubleQuoteInAnSqlitePath) {
  EXPECT_EQ(Refusal("sqlite3:///a\"b"),
            "database: sqlite3:///a\"b: the path must not hold a double quote");
}

TEST(DatabaseUrl, RefusesOtherKindsOfDatabases) {
  for (const std::string url : {"", "panel.db", "mysql://host/panel", "postgres://host/panel"}) {
    EXPECT_EQ(Refusal(url).find("database: "), 0U);
    EXPECT_NE(Refusal(url).find(kWhatToWrite), std::string::npos);
  }
}

TEST(DatabaseUrl, RefusesControlCharacters) {
  EXPECT_EQ(Refusal("sqlite3:///a\nb"),
            "database: sqlite3:///a\nb: must not hold control characters");
}

TEST(DatabaseUrl, GivesAPostgresqlServerTenSecondsToAnswerAndAMinuteToBeGone) {
  const std::string times =
      "connect_timeout=10&keepalives_idle=30&keepalives_interval=10&keepalives_count=3";
  EXPECT_EQ(ParseUrl("postgresql://host/panel").connect_string, "postgresql://host/panel?" + times);
  EXPECT_EQ(ParseUrl("postgresql://host/panel?user=a").connect_string,
            "postgresql://host/panel?user=a&" + times);
}

TEST(DatabaseUrl, LeavesTimesOfItsOwn) {
  EXPECT_EQ(ParseUrl("postgresql:///panel?keepalives_count=1&connect_timeout=2&"
                     "keepalives_idle=5")
                .connect_string,
            "postgresql:///panel?keepalives_count=1&connect_timeout=2&keepalives_idle=5&"
            "keepalives_interval=10");
}

TEST(DatabaseUrl, RefusesAPostgresqlUrlWithoutADatabase) {
  for (const std::string url : {"postgresql://", "postgresql://host", "postgresql://host/",
                                "postgresql://host/?user=a", "postgresql://host?user=a/b"}) {
    EXPECT_EQ(Refusal(url), Message(url, kWhatToWrite));
  }
}

TEST(DatabaseUrl, RefusesWhatMustBeEncodedInAPostgresqlUrl) {
  EXPECT_EQ(Refusal("postgresql://host/panel?user=a b"),
            "database: postgresql://host/panel?user=a b: "
            "write %XX for blanks, quotes and letters outside ASCII");
  EXPECT_EQ(Refusal("postgresql://me@there@host/panel"),
            "database: postgresql://me@there@host/panel: "
            "write %40 for the \"@\" of a name or a password");
}

TEST(DatabaseUrl, IsShownWithoutItsPassword) {
  EXPECT_EQ(PrintableUrl("postgresql://me:secret@host/panel?user=a"),
            "postgresql://me:***@host/panel?user=a");
  EXPECT_EQ(PrintableUrl("postgresql://host:5432/panel?user=a&password=secret&sslmode=require"),
            "postgresql://host:5432/panel?user=a&password=***&sslmode=require");
  EXPECT_EQ(PrintableUrl("postgresql://me:secret@host/panel?sslpassword=other"),
            "postgresql://me:***@host/panel?sslpassword=***");
}

TEST(DatabaseUrl, HidesAPasswordThatShouldHaveBeenEncoded) {
  EXPECT_EQ(PrintableUrl("postgresql://me:se/cr@et?@host/panel"), "postgresql://me:***@host/panel");
  EXPECT_EQ(PrintableUrl("postgresql://me:se?cret@host/panel"), "postgresql://me:***@host/panel");
  EXPECT_EQ(PrintableUrl("postgresql://me:secret@host"), "postgresql://me:***@host");
}

TEST(DatabaseUrl, HidesThePasswordOfASchemeThatItDoesNotKnow) {
  EXPECT_EQ(PrintableUrl("mysql://me:secret@host/panel"), "mysql://me:***@host/panel");
}

TEST(DatabaseUrl, IsShownAsItIsWithoutAPassword) {
  for (const std::string url : {"postgresql://host:5432/panel?user=a@b", "postgresql:///panel",
                                "sqlite3:///srv/a:b@c/panel.db"}) {
    EXPECT_EQ(PrintableUrl(url), url);
  }
}

TEST(DatabaseUrl, KeepsThePasswordOutOfTheDatabasesMessages) {
  EXPECT_EQ(panel::db::WithoutPassword("cannot read \"me:secret@host\", no secret",
                                       "postgresql://me:secret@host/panel"),
            "cannot read \"me:***@host\", no ***");
}

TEST(DatabaseUrl, KeepsThePasswordOutOfAFailedConnection) {
  const std::string url = "postgresql://me:secret@127.0.0.1:1/panel?connect_timeout=1";
  const std::string message = ErrorOf([&] { const panel::db::Database database(url); });
  EXPECT_EQ(message.find("database: postgresql://me:***@127.0.0.1:1/panel"), 0U) << message;
  EXPECT_EQ(message.find("secret"), std::string::npos) << message;
}

TEST(DatabaseUrl, KeepsThePasswordOutOfWhatTheServersLibraryRefuses) {
  const std::string url = "postgresql://me:secret@host/panel?no_such_parameter=secret";
  const std::string message = ErrorOf([&] { const panel::db::Database database(url); });
  EXPECT_NE(message.find("no_such_parameter"), std::string::npos) << message;
  EXPECT_EQ(message.find("me:secret"), std::string::npos) << message;
}

}  // namespace
