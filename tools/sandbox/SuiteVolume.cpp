/*
 * Fills the simulated suite's TaxData databases with the bulk of a large practice and writes the
 * per-dataset script. AddSuiteVolume adds the volume's own clients to each dataset through
 * AddClients, then shares the capital-gains documents out over the datasets and adds each client's
 * returns. Every insert goes through a TBulkInsert, which joins statements into transactions of
 * StatementsPerBatch. Documents are numbered by g across the whole suite, and a document's text
 * depends only on its client, period, g and the volume. DatasetScriptText stands apart and builds
 * its text from the batch count alone.
 */
#include "sandbox/SuiteVolume.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Strings.h"
#include "platform/sql/ValueConversion.h"
#include "platform/sql/sim/SimServer.h"
#include "sandbox/CapitalGainsText.h"

#include <iterator>

namespace tarnwick::sandbox {

namespace {

// The demo's own clients in every dataset; the volume has its own after them.
constexpr int DemoClients = 2;
// Statements per setup batch, each batch one transaction.
constexpr std::size_t StatementsPerBatch = 500;
// Documents cycle over Periods years counting down from LatestPeriod, so 17 periods reach back to
// 2025 - 16 = 2009.
constexpr int LatestPeriod = 2025;
constexpr int Periods = 17;

// Names and assets are picked by index modulo the array size, so any count of clients or disposals
// wraps round these lists.
const char* const Surnames[] = {"Ashworth", "Barlow",  "Cartwright", "Denholm", "Ellery",   "Fairbairn",
                                "Gresham",  "Hollins", "Ingleby",    "Jessop",  "Kendrick", "Lowther"};
const char* const FirstNames[] = {"Alice", "Brian", "Clare", "David", "Elaine", "Frank", "Grace"};
const char* const Assets[][2] = {
    {"Ordinary shares, Vexholm Holdings plc", "Shares"}, {"Units in the Dunmore Income Fund", "Shares"},
    {"Buy-to-let flat, Harbour Street", "Land"},         {"Agricultural land at Low Fell", "Land"},
    {"Oil painting, coastal scene", "Chattels"},         {"Delivery van", "Vehicle"},
    {"Goodwill of the retail business", "Goodwill"},
};

// A damaged sequence in one of the disposals' texts, one of the four kinds the repairs mend.
std::string Damage(int kind)
{
    // Taking kind modulo 4 means any integer picks one of the four kinds; AddSuiteVolume's
    // documents pass g / every, so damaged documents take the kinds in turn.
    switch (kind % 4) {
    case 0:
        return EuroInUtf8;
    case 1:
        return LostEuro;
    case 2:
        return LostBeforePound;
    default:
        return LostO;
    }
}

// Document number g of the whole suite: 1 to 12 disposals, the first one damaged when the
// document is one of the damaged share.
std::string Document(const std::string& client, int period, int g, const TSuiteVolume& volume)
{
    // Worked example: DamagedPerThousand 10 gives every = 100, so documents g = 50, 150, 250, …
    // are damaged, ten in each thousand. Zero, a negative value or anything above 1000 makes every
    // 0, and then no document is damaged.
    const int every = volume.DamagedPerThousand > 0 ? 1000 / volume.DamagedPerThousand : 0;
    const bool damaged = every > 0 && g % every == every / 2;
    std::string disposals;
    // The disposal count runs from 1 to 12; g = 1 gives 1 + 7 = 8 disposals, g = 2 gives 1 + 14 %
    // 12 = 3.
    const int count = 1 + (g * 7) % 12;
    for (int d = 0; d < count; ++d) {
        const auto& asset = Assets[static_cast<std::size_t>(g + d) % std::size(Assets)];
        // Worked example: g = 1, d = 0 gives 1000 + 37 × 1.25 = 1046.25.
        const std::string amount = FormatFixed(1000.0 + ((g * 37 + d * 113) % 90000) * 1.25, 2, true);
        // Only the first disposal of a damaged document is changed: there the damaged sequence
        // replaces the prefix that every other disposal's proceeds carry.
        const std::string proceeds = (damaged && d == 0) ? Damage(g / every) + amount : "\xA3" + amount;
        disposals += Disposal(Format("CG-%d-%d", {g, d + 1}), asset[0], asset[1], proceeds);
    }
    return CapitalGains(client, period, disposals);
}

// The amount on the return depends on the year modulo 7; 2025 % 7 = 2 gives 18000 + 2 × 1250 =
// 20500.
std::string Return(int year)
{
    return Format("<Return Year=\"%d\">\r\n  <Row type=\"bold\" align=\"centre\">Income</Row>\r\n"
                  "  <Row type=\"normal\" align=\"left\">Self-employment</Row>\r\n"
                  "  <Row type=\"normal\" align=\"right\">\xA3%s</Row>\r\n</Return>\r\n",
                  {year, FormatFixed(18000.0 + (year % 7) * 1250.0, 2, true)});
}

// Runs the statements in batches of one transaction each, with their parameters in order.
class TBulkInsert {
public:
    // The server is held by reference and must outlive the object. The destructor does not flush,
    // so statements still pending are dropped unless Flush is called.
    TBulkInsert(const sql::sim::TSimServer& server, std::string database)
        : server_(server), database_(std::move(database))
    {
    }
    ~TBulkInsert() = default;
    TBulkInsert(const TBulkInsert&) = delete;
    TBulkInsert& operator=(const TBulkInsert&) = delete;

    // Parameters are appended in statement order, so the ? placeholders of the joined batch meet
    // their values in order.
    void Add(const std::string& statement, std::vector<sql::TParameter> params)
    {
        sql_ += statement + "\r\n";
        for (auto& param : params) params_.push_back(std::move(param));
        // The 500th statement sends the batch at once; whatever remains waits for the caller's
        // Flush.
        if (++statements_ == StatementsPerBatch) Flush();
    }
    void Flush()
    {
        // With nothing pending, no empty transaction is sent.
        if (statements_ == 0) return;
        server_.Execute(database_, "BEGIN TRANSACTION\r\n" + sql_ + "COMMIT TRANSACTION\r\n", params_);
        sql_.clear();
        params_.clear();
        statements_ = 0;
    }

private:
    const sql::sim::TSimServer& server_;
    std::string database_;
    std::string sql_;
    std::vector<sql::TParameter> params_;
    std::size_t statements_ = 0;
};

struct TVolumeClient {
    long long Number = 0;
    std::string Code;
};

std::vector<TVolumeClient> AddClients(const sql::sim::TSimServer& server, const std::string& database,
                                      int count)
{
    // The highest client number is read before the insert, so only rows numbered above it are read
    // back afterwards as the new clients. An empty KQ01 yields NULL, which counts as 0.
    const auto before = server.Execute(database, "SELECT MAX(ClientNumber) FROM KQ01");
    const sql::TValue& most = before.Sets.at(0).Rows.at(0).at(0);
    const long long last = sql::IsNull(most) ? 0 : sql::ValueToInt64(most);
    TBulkInsert insert(server, database);
    for (int k = 1; k <= count; ++k) {
        // Worked example: k = 1 gives Surnames[1], "Barlow", with the code "BAR0001" and the name
        // "Barlow, Alice". The first name moves on every 12 clients, so k = 12 gets "Brian".
        const std::string surname = Surnames[static_cast<std::size_t>(k) % std::size(Surnames)];
        const std::string name =
            surname + ", " + FirstNames[static_cast<std::size_t>(k / 12) % std::size(FirstNames)];
        insert.Add("INSERT INTO KQ01 (ClientCode, ClientName) VALUES (?, ?)",
                   {{sql::TParamType::Text, UpperCase(surname.substr(0, 3)) + Format("%.4d", {k})},
                    {sql::TParamType::Text, name}});
    }
    insert.Flush();
    std::vector<TVolumeClient> clients;
    const auto rows = server.Execute(
        database,
        Format("SELECT ClientNumber, ClientCode FROM KQ01 WHERE ClientNumber > %d ORDER BY ClientNumber",
               {last}));
    for (const auto& row : rows.Sets.at(0).Rows)
        clients.push_back({sql::ValueToInt64(row[0]), sql::ValueToString(row[1])});
    return clients;
}

} // namespace

TSuiteVolume LargeSuiteVolume()
{
    return {.ClientsPerDataset = 50,
            .CapitalGainsDocuments = 50000,
            .DamagedPerThousand = 10,
            .ReturnsPerClient = 1,
            .ScriptBatches = 20};
}

void AddSuiteVolume(const sql::sim::TSimServer& server, const std::vector<int>& datasets,
                    const TSuiteVolume& volume)
{
    // ClientsPerDataset includes the demo's two clients, so 50 adds 48. With no datasets or no
    // clients to add, nothing is added (returns neither), and documents would have no client to
    // belong to.
    const int clientCount = volume.ClientsPerDataset - DemoClients;
    if (datasets.empty() || clientCount <= 0) {
        if (volume.CapitalGainsDocuments > 0)
            throw Exception("Capital-gains documents need more than two clients in each dataset.");
        return;
    }
    // g is not reset per dataset, so document numbers, and with them which documents are damaged,
    // run across the whole suite.
    const int datasetCount = static_cast<int>(datasets.size());
    int g = 0;
    for (int i = 0; i < datasetCount; ++i) {
        const std::string database = Format("TaxData%d", {datasets[static_cast<std::size_t>(i)]});
        const std::vector<TVolumeClient> clients = AddClients(server, database, clientCount);
        const auto clientsHere = static_cast<int>(clients.size());
        TBulkInsert insert(server, database);
        // The remainder goes one apiece to the first datasets. For example, 10 documents over 3
        // datasets gives 4, 3 and 3, and 50000 over 200 gives 250 each.
        const int documents = volume.CapitalGainsDocuments / datasetCount +
                              (i < volume.CapitalGainsDocuments % datasetCount ? 1 : 0);
        for (int j = 0; j < documents; ++j, ++g) {
            const TVolumeClient& client = clients[static_cast<std::size_t>(j % clientsHere)];
            // Each round through all the clients steps one period back. With 48 clients, j = 0–47
            // fall in 2025 and j = 48–95 in 2024, and after 17 rounds the periods start again at
            // 2025.
            const int period = LatestPeriod - (j / clientsHere) % Periods;
            insert.Add("INSERT INTO KQ07 (ClientNumber, PeriodId, DataType, Memo1, ReadyForProcessing) "
                       "VALUES (?, ?, 169, ?, 1)",
                       {{sql::TParamType::Integer, client.Number},
                        {sql::TParamType::Integer, static_cast<long long>(period)},
                        {sql::TParamType::LargeText, Document(client.Code, period, g, volume)}});
        }
        for (const TVolumeClient& client : clients)
            for (int r = 0; r < volume.ReturnsPerClient; ++r) {
                const std::string data = Return(LatestPeriod - r);
                insert.Add("INSERT INTO TaxReturns (ClientNumber, TaxYear, ReturnData) VALUES (?, ?, ?)",
                           {{sql::TParamType::Integer, client.Number},
                            {sql::TParamType::Integer, static_cast<long long>(LatestPeriod - r)},
                            {sql::TParamType::Bytes, sql::TBytes(data.begin(), data.end())}});
            }
        // Each dataset has its own TBulkInsert, so its batch must be sent before the loop moves to
        // the next database.
        insert.Flush();
    }
}

// Step k chooses its statement by k % 4. For example, k = 1 clears ReadyForProcessing for period
// 2024, and k = 4 counts the returns of 2025 - 4 % 7 = 2021. Zero batches leaves only the three
// header lines.
std::string DatasetScriptText(int batches)
{
    std::string text = "PRINT '[TITLE] Vexholm Taxation - Dataset maintenance'\r\n"
                       "PRINT '[DESC] This update tidies the client data of every dataset.'\r\n"
                       "PRINT '[RUN_AGAINST_DATASETS]=ALL'\r\n";
    for (int k = 1; k <= batches; ++k) {
        // Step 1 follows the header's PRINT lines directly, so only later steps get a "Step k of
        // n" line.
        if (k > 1) text += Format("PRINT 'Step %d of %d'\r\n", {k, batches});
        switch (k % 4) {
        case 1:
            text +=
                Format("UPDATE KQ07 SET ReadyForProcessing = 0 WHERE DataType = 169 AND PeriodId = %d\r\n",
                       {LatestPeriod - k % Periods});
            break;
        case 2:
            text +=
                Format("DELETE FROM DatasetSettings WHERE Name = 'MaintenanceStep%d'\r\n"
                       "INSERT INTO DatasetSettings (Name, Value) VALUES ('MaintenanceStep%d', 'Done')\r\n",
                       {k, k});
            break;
        case 3:
            text += "UPDATE KQ01 SET ClientName = LTRIM(RTRIM(ClientName)) WHERE ClientNumber > 0\r\n";
            break;
        default:
            text += Format("SELECT COUNT(*) FROM TaxReturns WHERE TaxYear = %d\r\n", {LatestPeriod - k % 7});
        }
        text += "GO\r\n";
    }
    return text;
}

} // namespace tarnwick::sandbox
