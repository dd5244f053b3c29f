#pragma once

#include "db/BasicNameValueSettings.h"
#include "suite/RunStatusResult.h"

#include <string>

namespace tarnwick {

// May a tool of the suite touch the data now? Check runs the suite's checks against the
// server, the share, the lock files and the version records and gives the verdict, with
// the reason in StatusMessage. Failures to reach the server become verdicts (the
// connection-failure window shown at once); other errors of the later checks escape.
class TRunStatus {
public:
    // appVersion: the program's version text (GetAppFileVersion).
    explicit TRunStatus(std::string appVersion);
    virtual ~TRunStatus();
    TRunStatus(const TRunStatus&) = delete;
    TRunStatus& operator=(const TRunStatus&) = delete;

    // MasterSettings in TaxMaster, over a connection of its own.
    TMasterBasicNameValueSettings Settings;
    const std::string AppVersion;
    // Why the last Check gave its verdict; "Unknown / Not Applicable" where it has no reason.
    std::string StatusMessage;

    // Starts afresh on every call.
    virtual TRunStatusResult Check();

    // The connection tests of the TaxSoft login to master, then to TaxMaster with its
    // flags: arUnknown (0) when they passed, else arSQLFailLogin, arIgnore or arCheckData.
    // Never raises. An automation client tests nothing.
    TRunStatusResult TestServerConnection();
    // "TableStructureOK", then "RestoreOK": a missing flag passes, one that is no Boolean
    // raises EConvertError, false fails with its message.
    bool MasterFlagsOK();
    // 0 when the data's DataBeta flag agrees with the program's pre-release flag, 2 for
    // beta data under a released program, 1 the other way round.
    int DataBetaMismatch();

protected:
    // A repair tool's check: no TaxMaster test in TestServerConnection, and an unreadable
    // DataBeta flag counts as agreement.
    virtual bool RepairsBrokenInstallation() const { return false; }
};

} // namespace tarnwick
