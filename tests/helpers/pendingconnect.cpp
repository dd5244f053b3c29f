// Ends while a connect is still under way, as the program does after a connection test was
// given up: "pendingconnect <simulator root> <data source>". It connects once, makes the
// server silent, starts an asynchronous connect and returns from main at once, releasing the
// SQL client on the way out as the program does. The server answers only once the static
// objects made during the run are gone, and that tear-down then lasts a while, so a connect
// left running would reach into what is already destroyed.
#include "platform/core/ScopeGuard.h"
#include "platform/sql/Connection.h"
#include "platform/sql/sim/SimControls.h"
#include "platform/sql/sim/SimDriver.h"
#include "platform/sql/sim/SimLogins.h"
#include "platform/sql/sim/SimServer.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace {

using namespace tarnwick;

struct TAnswerDuringTearDown {
    std::filesystem::path Server;
    ~TAnswerDuringTearDown()
    {
        if (Server.empty()) return;
        sql::sim::TServerSettings settings = sql::sim::ReadSettings(Server);
        settings.State = sql::sim::TServerState::Running;
        sql::sim::WriteSettings(Server, settings);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
};

std::string ConnectionString(const std::string& dataSource)
{
    return "Provider=SQLOLEDB.1;Password=" + sql::sim::FindSimLogin("TaxSoft")->Password +
           ";User ID=TaxSoft;Initial Catalog=TaxMaster;Data Source=" + dataSource + ";";
}

} // namespace

int main(int argc, char** argv)
{
    // Made first, so it goes last.
    static TAnswerDuringTearDown answer;
    if (argc != 3) {
        std::cerr << "usage: pendingconnect <simulator root> <data source>\n";
        return 2;
    }
    const std::filesystem::path root = argv[1];
    const std::string dataSource = argv[2];
    sql::SetDriver(std::make_shared<sql::sim::TSimDriver>(root));
    const ScopeGuard releaseSqlClient([] { sql::SetDriver(nullptr); });

    sql::sim::TSimServer server(dataSource, root);
    sql::TADOConnection first;
    first.SetConnectionString(ConnectionString(dataSource));
    first.Open();
    first.Close();

    server.SetState(sql::sim::TServerState::Silent);
    answer.Server = server.Folder();
    sql::TADOConnection givenUp;
    givenUp.ConnectionTimeout = 60;
    givenUp.ConnectOptions = sql::TConnectOption::Asynchronous;
    givenUp.SetConnectionString(ConnectionString(dataSource));
    givenUp.Open();
    return 0;
}
