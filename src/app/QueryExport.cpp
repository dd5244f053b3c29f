#include "app/QueryExport.h"

#include "db/ConnectionQuery.h"
#include "db/TaxLogins.h"
#include "db/VexholmADOConnection.h"
#include "platform/os/FileService.h"

namespace tarnwick {

namespace {

// Appends the field trimmed and quoted, a double quote inside written twice, without a
// copy of the value: an export holds every field of every row.
void AppendField(std::string& text, std::size_t column, std::string_view value)
{
    std::size_t start = 0;
    std::size_t end = value.size();
    while (start < end && IsBlank(value[start])) ++start;
    while (end > start && IsBlank(value[end - 1])) --end;
    if (column > 0) text += ',';
    text += '"';
    for (std::size_t quote; (quote = value.find('"', start)) < end; start = quote + 1)
        text.append(value.substr(start, quote + 1 - start)).append(1, '"');
    text.append(value.substr(start, end - start));
    text += '"';
}

// The script opened as a query on the connection, against TaxMaster with the application's
// login.
std::unique_ptr<sql::TADOQuery> OpenExportQuery(TVexholmADOConnection& connection,
                                                const TStringList& scriptLines, const TTaxModule& module)
{
    connection.SetConnectionString(module.ConnectionStringFor("Taxmaster", TaxSoftUser, TaxSoftPassword));
    connection.Open();
    std::unique_ptr<sql::TADOQuery> query = RequireQuery(connection.NewQuery());
    query->SetSQL(scriptLines);
    query->Open();
    return query;
}

} // namespace

const ui::TSaveDialogOptions& ExportSaveDialogOptions()
{
    static const ui::TSaveDialogOptions options{"DataExtract", "Text file|*.csv", "csv"};
    return options;
}

std::string QueryResultText(sql::TADOQuery& query)
{
    std::string text;
    if (query.Eof()) return text;
    for (std::size_t i = 0; i < query.FieldCount(); ++i) AppendField(text, i, query.Fields(i).FieldName());
    text += CRLF;
    for (; !query.Eof(); query.Next()) {
        for (std::size_t i = 0; i < query.FieldCount(); ++i) AppendField(text, i, query.Fields(i).AsString());
        text += CRLF;
    }
    return text;
}

std::string ExportQueryText(const TStringList& scriptLines, const TTaxModule& module)
{
    TVexholmADOConnection connection;
    return QueryResultText(*OpenExportQuery(connection, scriptLines, module));
}

void ExportQueryToFile(const TStringList& scriptLines, const TTaxModule& module)
{
    // The rows are all read before the dialog; the query and its connection go only when the
    // export is over, saved, cancelled or failed.
    TVexholmADOConnection connection;
    const std::unique_ptr<sql::TADOQuery> query = OpenExportQuery(connection, scriptLines, module);
    const std::string text = QueryResultText(*query);
    const std::optional<std::string> path = ui::Toolkit().SaveFileDialog(ExportSaveDialogOptions());
    if (path) os::Files().WriteText(*path, text);
}

} // namespace tarnwick
