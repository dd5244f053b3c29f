// Whole batches on a simulated server, through a client connection as the administrative
// login: whatever the batch, the server answers with rows or with its error text. Batches
// change the server as they go, as on a real one.
#include "FuzzSupport.h"
#include "platform/core/Exceptions.h"
#include "platform/sql/Connection.h"
#include "support/platform/SimulatedServer.h"

using namespace tarnwick;

namespace {

// Connected while it is made, so the simulator's process-wide state, made by the first
// connect, outlives the connection at exit.
struct TFixture {
    test::SimulatedServer Server{1};
    sql::TADOConnection Connection;
    TFixture()
    {
        Connection.SetConnectionString(Server.ConnectionString("TaxAdmin", "master"));
        Connection.Open();
    }
};

sql::TADOConnection& Connection()
{
    static TFixture fixture;
    return fixture.Connection;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Connection();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        sql::TADOConnection& connection = Connection();
        if (!connection.Connected()) connection.Open();
        for (auto rows = connection.ExecuteRecordset(std::string(fuzz::AsText(data, size))); !rows->Eof();
             rows->MoveNext())
            for (std::size_t i = 0; i < rows->FieldCount(); ++i) rows->Fields(i).AsString();
    } catch (const Exception&) {
        // The server's error, or a value that is no text of its column's kind.
    }
    return 0;
}
