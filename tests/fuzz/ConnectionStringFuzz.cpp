// The OLE DB connection-string reader.
#include "FuzzSupport.h"
#include "platform/sql/ConnectionString.h"

using namespace tarnwick;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const sql::TConnectionString keys(fuzz::AsText(data, size));
    const sql::TConnectParams params = keys.ConnectParams(15);
    // The server must be exactly the value of the Data Source key.
    fuzz::Require(params.Server == keys.Value("Data Source"), "the server is the Data Source key");
    // Looked up only so that reading this key runs on every input; its result is not checked.
    keys.Value("Persist Security Info");
    return 0;
}
