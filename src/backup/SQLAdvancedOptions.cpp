/*
 * Changes SQL Server configuration options through sp_configure for a limited scope and puts them
 * back afterwards. TSQLAdvancedOptions shows the advanced options when it is made.
 * TSQLAdvancedOptionTempEnable holds one of these and then sets its own option over the same
 * connection. Restore or the destructor undoes the changes, and restored_ stops the undo from
 * running twice.
 */
#include "backup/SQLAdvancedOptions.h"

#include "db/ConnectionQuery.h"
#include "diag/CrashReportHandOff.h"
#include "platform/core/Format.h"

namespace tarnwick {

namespace {

constexpr std::string_view ShowAdvancedOptions = "show advanced options";

} // namespace

TSQLAdvancedOptions::TSQLAdvancedOptions(TVexholmADOConnection& connection) : connection_(connection)
{
    // An option the server does not list reads as -1; then nothing is set, and Restore sets
    // nothing later.
    SavedShowAdvanced = ReplaceOption(ShowAdvancedOptions, 1);
}

TSQLAdvancedOptions::~TSQLAdvancedOptions()
{
    if (restored_) return;
    try {
        Restore();
    } catch (...) {
        ReportCurrentException(false);
    }
}

int TSQLAdvancedOptions::ReadOption(std::string_view name)
{
    const std::unique_ptr<sql::TADOQuery> query = OpenReadOnlyQuery(connection_, "EXEC sp_configure");
    // The whole sp_configure list is scanned, and names are compared exactly, case included.
    for (; !query->Eof(); query->Next())
        if (query->FieldByName("name").AsString() == name)
            return query->FieldByName("config_value").AsInteger();
    return -1;
}

void TSQLAdvancedOptions::SetOption(std::string_view name, int value)
{
    // -1 marks an option that was never read, so there is no value to put back.
    if (value == -1) return;
    connection_.ExecSQL(Format("EXEC sp_configure '%s',%d; RECONFIGURE", {name, value}));
}

int TSQLAdvancedOptions::ReplaceOption(std::string_view name, int value)
{
    const int old = ReadOption(name);
    if (old != -1) SetOption(name, value);
    return old;
}

void TSQLAdvancedOptions::Restore()
{
    // This is set before the call, so the destructor does not retry a Restore that raised.
    restored_ = true;
    SetOption(ShowAdvancedOptions, SavedShowAdvanced);
}

TSQLAdvancedOptionTempEnable::TSQLAdvancedOptionTempEnable(std::string optionName,
                                                           TVexholmADOConnection& connection, int value)
    : options_(connection), optionName_(std::move(optionName))
{
    // options_ is built first, in member order, so the advanced options are already shown when
    // this option changes.
    SavedValue = options_.ReplaceOption(optionName_, value);
}

TSQLAdvancedOptionTempEnable::~TSQLAdvancedOptionTempEnable()
{
    if (restored_) return;
    // The option goes back here, and then the options_ member's own destructor restores "show
    // advanced options", keeping the order.
    restored_ = true;
    try {
        options_.SetOption(optionName_, SavedValue);
    } catch (...) {
        ReportCurrentException(false);
    }
}

void TSQLAdvancedOptionTempEnable::Restore()
{
    restored_ = true;
    // The option goes back while the advanced options are still shown, because advanced options
    // such as xp_cmdshell can only be changed then.
    options_.SetOption(optionName_, SavedValue);
    options_.Restore();
}

} // namespace tarnwick
