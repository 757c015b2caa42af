// Choosing the engine from Data/Database.cfg, and what the module does when
// the chosen server cannot be used.
#include "RatingsFolder.h"
#include "db/DatabaseConfig.h"
#include "db/DbError.h"
#include "db/Unit6.h"

#include <QFile>
#include <QSqlDatabase>
#include <gtest/gtest.h>

using db::Dialect;
using namespace std::chrono_literals;

namespace {

void WriteConfig(const RatingsFolder& folder, const QByteArray& text) {
    QFile file(folder.Path() + "/Data/Database.cfg");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

struct ConfigCase {
    const char* what;
    const char* file; // nullptr: no Database.cfg
    bool valid;
    Dialect dialect;
    const char* target; // "" for the folder's Ratings.mdb
};

const ConfigCase ConfigCases[] = {
    {"no file: the SQLite file as always", nullptr, true, Dialect::SQLite, ""},
    {"server and its connection string", "postgresql\nhost=club.lan dbname=ratings user=anna\n",
     true, Dialect::PostgreSQL, "host=club.lan dbname=ratings user=anna"},
    {"Windows line ends, spaces and letter case", "PostgreSQL\r\n  host=/run/pg port=5433 \r\n",
     true, Dialect::PostgreSQL, "host=/run/pg port=5433"},
    {"later lines are ignored", "postgresql\nhost=a\nhost=b\n", true, Dialect::PostgreSQL,
     "host=a"},
    {"another engine", "mysql\nhost=a\n", false, Dialect::SQLite, ""},
    {"no connection string", "postgresql\n", false, Dialect::SQLite, ""},
    {"blank second line", "postgresql\n   \nhost=a\n", false, Dialect::SQLite, ""},
    {"empty file", "", false, Dialect::SQLite, ""},
    {"UTF-8 byte-order mark", "\xEF\xBB\xBFpostgresql\nhost=a\n", true, Dialect::PostgreSQL, "host=a"},
    {"URI", "postgresql\npostgresql://anna@club.lan/ratings\n", true, Dialect::PostgreSQL,
     "postgresql://anna@club.lan/ratings"},
};

} // namespace

TEST(DatabaseConfig, ChoosesTheEngine) {
    for (const ConfigCase& c : ConfigCases) {
        SCOPED_TRACE(c.what);
        RatingsFolder folder(false);
        if (c.file)
            WriteConfig(folder, c.file);
        if (!c.valid) {
            EXPECT_THROW(db::ChooseDatabase(folder.Path()), db::ConnectionError);
            continue;
        }
        const db::DatabaseChoice choice = db::ChooseDatabase(folder.Path());
        EXPECT_EQ(choice.dialect, c.dialect);
        EXPECT_EQ(choice.target, *c.target ? QString(c.target) : folder.DatabaseFile());
    }
}

TEST(DatabaseConfig, ConnectionStringsAreReadAsLibpqReadsThem) {
    using P = QList<db::ConnectionParameter>;
    const struct {
        const char* given;
        P parameters; // empty: refused
    } cases[] = {
        {"host=a  dbname = b", {{"host", "a"}, {"dbname", "b"}}},
        {"password='se;cr et' application_name=x\\ y",
         {{"password", "se;cr et"}, {"application_name", "x y"}}},
        {"password='it\\'s'", {{"password", "it's"}}},
        {"postgresql://anna:p%40ss;w@club.lan:5433/rat%20ings?sslmode=require&application_name=a",
         {{"user", "anna"}, {"password", "p@ss;w"}, {"host", "club.lan"}, {"port", "5433"},
          {"dbname", "rat ings"}, {"sslmode", "require"}, {"application_name", "a"}}},
        {"postgres://%2Frun%2Fpg,[::1]:6000/db", {{"host", "/run/pg,::1"}, {"port", ",6000"}, {"dbname", "db"}}},
        {"postgresql://", {}},
        {"host", {}},
        {"host=a password='open", {}},
        {"postgresql://h/db?sslmode", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        if (c.parameters.isEmpty() && std::string(c.given) != "postgresql://") {
            EXPECT_THROW(db::ParseConnectionString(QString::fromUtf8(c.given)), db::ConnectionError);
            continue;
        }
        EXPECT_EQ(db::ParseConnectionString(QString::fromUtf8(c.given)), c.parameters);
    }
}

TEST(DatabaseConfig, TheDriverGetsEveryValueUnchangedAndTheBounds) {
    const struct {
        const char* given;
        const char* password; // as the driver's own field holds it
        int port;
        const char* options; // nullptr: refused
    } cases[] = {
        {"host=a dbname=b", "", -1,
         "connect_timeout='2' keepalives='1' keepalives_idle='5' keepalives_interval='2' "
         "keepalives_count='2' tcp_user_timeout='1500'"},
        {"password='x;y' port=5433 connect_timeout=7 keepalives=0 tcp_user_timeout=900", "x;y", 5433,
         "connect_timeout='7' keepalives='0' tcp_user_timeout='900' keepalives_idle='5' "
         "keepalives_interval='2' keepalives_count='2'"},
        {"postgresql://u:p@h/d?connect_timeout=3&application_name=it's", "p", -1,
         "connect_timeout='3' application_name='it\\'s' keepalives='1' keepalives_idle='5' "
         "keepalives_interval='2' keepalives_count='2' tcp_user_timeout='1500'"},
        {"host=a application_name='club;room'", "", -1, nullptr},
    };
    const QString name = QStringLiteral("config-test");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!c.options) {
            EXPECT_THROW(db::SetUpServerConnection(connection, c.given, 1500ms), db::ConnectionError);
            continue;
        }
        db::SetUpServerConnection(connection, c.given, 1500ms);
        EXPECT_EQ(connection.password(), c.password);
        EXPECT_EQ(connection.port(), c.port);
        EXPECT_EQ(connection.connectOptions(), c.options);
    }
    QSqlDatabase::removeDatabase(name);
}

TEST(DatabaseConfig, NoTextShowsAPassword) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"host=a password=s3cret user=b", "host=a password=*** user=b"},
        {"PASSWORD = 'se cr\\'et' x", "PASSWORD = *** x"},
        {"postgresql://anna:s3cret@h/db", "postgresql://anna:***@h/db"},
        {"postgres://h/db?password=s3cret&a=b", "postgres://h/db?password=***&a=b"},
        {"no secret here", "no secret here"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::HidePasswords(c.text), c.shown) << c.text;
    // A file without its engine line shows the line it found, but not the password.
    RatingsFolder folder(false);
    WriteConfig(folder, "host=club.lan password=s3cret\n");
    try {
        db::ChooseDatabase(folder.Path());
        ADD_FAILURE() << "a connection string was taken for an engine";
    } catch (const db::ConnectionError& error) {
        EXPECT_EQ(std::string(error.what()).find("s3cret"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("host=club.lan"), std::string::npos);
    }
}

TEST(DatabaseConfig, UnreachableServerReportsItsOwnTextAndEveryStepFails) {
    RatingsFolder folder(false);
    WriteConfig(folder, "postgresql\nhost=/nonexistent-vertan-socket port=5999 dbname=x\n");
    db::TDModule dm(folder.Path(), 0);
    try {
        dm.DataModuleCreate();
        ADD_FAILURE() << "connected to a server that does not exist";
    } catch (const db::ConnectionError& error) {
        // libpq's message names the socket it tried.
        EXPECT_NE(std::string(error.what()).find("/nonexistent-vertan-socket/.s.PGSQL.5999"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(dm.IBPlayers.Active());
    EXPECT_THROW(dm.GenID("GAMES"), db::DbError);
    EXPECT_THROW(dm.OpenPlayerList(), db::DbError);
    EXPECT_FALSE(QFile::exists(folder.DatabaseFile()));
}

TEST(DatabaseConfig, UnusableFileIsReportedWhenTheModuleConnects) {
    RatingsFolder folder; // a usable Ratings.mdb is there, but the file names another engine
    WriteConfig(folder, "oracle\nhost=a\n");
    db::TDModule dm(folder.Path(), 0);
    try {
        dm.DataModuleCreate();
        ADD_FAILURE() << "an unknown engine was accepted";
    } catch (const db::ConnectionError& error) {
        EXPECT_NE(std::string(error.what()).find("\"oracle\""), std::string::npos) << error.what();
    }
    EXPECT_THROW(dm.OpenPlayerList(), db::ConnectionError);
}
