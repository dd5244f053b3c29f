// The export file of a query: every field written reads back as its value, trimmed. The
// input holds a flag byte (which fields are null), then three column names and three values
// separated by NULs; a driver of this file hands them over as one row.
#include "FuzzSupport.h"
#include "app/QueryExport.h"
#include "platform/core/Strings.h"
#include "platform/sql/Connection.h"
#include "platform/sql/Driver.h"
#include "platform/sql/Query.h"

#include <memory>

using namespace tarnwick;

namespace {

// A session whose every Execute returns the same shared row set, whatever the SQL and parameters;
// the transaction calls do nothing.
class TOneRowSession : public sql::ISession {
public:
    explicit TOneRowSession(std::shared_ptr<sql::TRowSet> rows) : rows_(std::move(rows)) {}
    sql::TBatchResult Execute(const std::string&, const std::vector<sql::TParameter>&, int) override
    {
        return {-1, *rows_};
    }
    void SetIsolationLevel(sql::TIsolationLevel) override {}
    void BeginTransaction() override {}
    void Commit() override {}
    void Rollback() override {}

private:
    std::shared_ptr<sql::TRowSet> rows_;
};

// Each Connect gives the new session the Rows pointer itself, so rows filled in before a query
// opens are the rows it returns.
class TOneRowDriver : public sql::IDriver {
public:
    std::shared_ptr<sql::TRowSet> Rows = std::make_shared<sql::TRowSet>();
    std::unique_ptr<sql::ISession> Connect(const sql::TConnectParams&) override
    {
        return std::make_unique<TOneRowSession>(Rows);
    }
};

// The fields of a CSV text whose every field is quoted, record by record.
std::vector<TStringList> ReadQuotedCsv(std::string_view text)
{
    std::vector<TStringList> records(1);
    std::size_t at = 0;
    while (at < text.size()) {
        fuzz::Require(text[at] == '"', "a field opens with a quote");
        std::string field;
        for (++at;; ++at) {
            fuzz::Require(at < text.size(), "a field closes");
            if (text[at] == '"') {
                // A doubled quote inside a field is one quote: "a""b" reads as a"b.
                if (at + 1 < text.size() && text[at + 1] == '"') {
                    field += '"';
                    ++at;
                    continue;
                }
                ++at;
                break;
            }
            field += text[at];
        }
        records.back().push_back(field);
        // At the end of the text substr gives an empty string, so the last field must be followed
        // by CR LF.
        if (text.substr(at, 1) == ",") {
            ++at;
        } else {
            fuzz::Require(text.substr(at, 2) == "\r\n", "a record ends in CR LF");
            at += 2;
            if (at < text.size()) records.emplace_back();
        }
    }
    return records;
}

std::shared_ptr<TOneRowDriver>& Driver()
{
    // One driver serves the whole run: it is installed once at initialisation and refilled by each
    // input.
    static auto driver = std::make_shared<TOneRowDriver>();
    return driver;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    sql::SetDriver(Driver());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const std::uint8_t nulls = data[0];
    const auto parts = fuzz::Parts(fuzz::AsText(data + 1, size - 1), 6);
    sql::TRowSet& rows = *Driver()->Rows;
    // Cleared on every input because the driver outlives each one.
    rows = {};
    rows.Rows.emplace_back();
    for (std::size_t i = 0; i < 3; ++i) {
        sql::TColumnInfo column;
        column.Name = parts[i];
        column.Type = sql::TDataType::Text;
        rows.Columns.push_back(column);
        // Bit i of the flag byte makes column i null; a flag of 5 gives nulls in the first and
        // third columns.
        rows.Rows.back().push_back((nulls >> i) & 1 ? sql::TValue() : sql::TValue(std::string(parts[3 + i])));
    }

    sql::TADOConnection connection;
    connection.SetConnectionString("Data Source=fuzz");
    sql::TADOQuery query(&connection);
    query.SetSQLText("SELECT");
    query.Open();
    const auto records = ReadQuotedCsv(QueryResultText(query));
    fuzz::Require(records.size() == 2, "a heading and one row");
    for (std::size_t i = 0; i < 3; ++i) {
        // Names and values come back trimmed, and a null field reads as an empty one.
        fuzz::Require(records[0].size() == 3 && records[0][i] == Trim(parts[i]), "a column name reads back");
        const std::string value = (nulls >> i) & 1 ? std::string() : Trim(parts[3 + i]);
        fuzz::Require(records[1].size() == 3 && records[1][i] == value, "a field reads back as its value");
    }
    return 0;
}
