#pragma once

#include "suite/RunStatus.h"

#include <string>

namespace tarnwick {

// The check of a maintenance tool: it also refuses while another tool runs (tested before
// the server is), while users are in the suite and while Vexholm Client Desk is connected.
class TToolRunStatus : public TRunStatus {
public:
    using TRunStatus::TRunStatus;

    // The list built by the last users check, empty when nobody was found.
    std::string UsersText;

    TRunStatusResult Check() override;
    // Whether suite applications are running (at most ten listed in UsersText).
    virtual bool UsersInSuite();
    // Whether Client Desk is connected to the tax databases (at most ten workstations).
    bool DirectConnectionsInUse();
};

// The check of a tool that repairs a broken installation: a wrong data version, missing
// databases or bad master flags do not stop it, but users in the suite still do. When the
// users cannot be listed the person decides whether the tool may start.
class TSpecialToolRunStatus : public TToolRunStatus {
public:
    using TToolRunStatus::TToolRunStatus;

    TRunStatusResult Check() override;
    bool UsersInSuite() override;

protected:
    bool RepairsBrokenInstallation() const override { return true; }
};

} // namespace tarnwick
