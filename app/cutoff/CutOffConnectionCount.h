#pragma once

#include "vpn/ConnectionCutOff.h"

class CutOffManager;

// The connection manager's count of dials over the cut-off manager. Install it once at launch:
// AppManager::shared().setCutOff(&CutOffConnectionCount::shared()).
class CutOffConnectionCount final : public ConnectionCutOff {
public:
    explicit CutOffConnectionCount(CutOffManager& manager);
    // Over CutOffManager::shared().
    static CutOffConnectionCount& shared();

    bool incrementConnectionCount() override;
    std::optional<QDateTime> preCutOffDate() const override;
    bool isInPreCutOffPeriod() const override;

private:
    CutOffManager& m_manager;
};
