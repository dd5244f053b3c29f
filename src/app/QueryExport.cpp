#include "app/QueryExport.h"

#include "db/TaxLogins.h"
#include "db/VexholmADOConnection.h"
#include "platform/core/Exceptions.h"
#include "platform/os/FileService.h"

namespace tarnwick {

namespace {

void AppendField(std::string& text, std::size_t column, std::string_view value)
{
    if (column > 0) text += ',';
    text += '"';
    text += ReplaceAll(Trim(value), "\"", "\"\"");
    text += '"';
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
    connection.SetConnectionString(module.ConnectionStringFor("Taxmaster", TaxSoftUser, TaxSoftPassword));
    connection.Open();
    const std::unique_ptr<sql::TADOQuery> query = connection.NewQuery();
    if (!query) throw EDatabaseError("No query could be made for the connection");
    query->SetSQL(scriptLines);
    query->Open();
    return QueryResultText(*query);
}

void ExportQueryToFile(const TStringList& scriptLines, const TTaxModule& module)
{
    // No session stays open on the server while the person chooses the file.
    const std::string text = ExportQueryText(scriptLines, module);
    const std::optional<std::string> path = ui::Toolkit().SaveFileDialog(ExportSaveDialogOptions());
    if (path) os::Files().WriteText(*path, text);
}

} // namespace tarnwick
