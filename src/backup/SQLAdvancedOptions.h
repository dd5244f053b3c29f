#pragma once

#include "db/VexholmADOConnection.h"

#include <string>
#include <string_view>

namespace tarnwick {

// Reads and sets the server's configuration options through sp_configure. Made, it shows
// the advanced options (saving the earlier setting); released, it puts that setting back.
class TSQLAdvancedOptions {
public:
    explicit TSQLAdvancedOptions(TVexholmADOConnection& connection);
    // Puts "show advanced options" back when Restore has not; a failure here is handed to
    // the error reporter silently, as an error may already be on its way.
    ~TSQLAdvancedOptions();
    TSQLAdvancedOptions(const TSQLAdvancedOptions&) = delete;
    TSQLAdvancedOptions& operator=(const TSQLAdvancedOptions&) = delete;

    // The value "show advanced options" had before, -1 when the server did not list it.
    int SavedShowAdvanced = -1;

    // The config_value of the option (its name matched exactly), -1 when it is not listed.
    int ReadOption(std::string_view name);
    // "EXEC sp_configure '<name>',<value>; RECONFIGURE"; nothing for -1.
    void SetOption(std::string_view name, int value);
    // Sets a listed option and returns its old value; an unlisted one is left alone (-1).
    int ReplaceOption(std::string_view name, int value);

    // Puts "show advanced options" back now; raises when the server refuses.
    void Restore();

private:
    TVexholmADOConnection& connection_;
    bool restored_ = false;
};

// One option set for as long as the object lives, with the advanced options shown. The
// option goes back first, then "show advanced options".
class TSQLAdvancedOptionTempEnable {
public:
    TSQLAdvancedOptionTempEnable(std::string optionName, TVexholmADOConnection& connection, int value);
    // Restores what Restore has not; failures are handed to the error reporter silently.
    ~TSQLAdvancedOptionTempEnable();
    TSQLAdvancedOptionTempEnable(const TSQLAdvancedOptionTempEnable&) = delete;
    TSQLAdvancedOptionTempEnable& operator=(const TSQLAdvancedOptionTempEnable&) = delete;

    // The option's value before the change, -1 when the server did not list it.
    int SavedValue = -1;

    // Puts both options back now; raises when the server refuses.
    void Restore();

private:
    TSQLAdvancedOptions options_;
    std::string optionName_;
    bool restored_ = false;
};

} // namespace tarnwick
